// RunOutputs: what a scripted run writes after each tick, in a window or headless: the trace
// line (--trace), the scene dumps (--dump-scene) and the pictures of the frame target
// (--screenshot headless, --window-screenshot in a window).
#pragma once

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "hosts/desktop/host_options.h"

namespace stage {
class HostRuntime;
class SdlRenderer;
}  // namespace stage

namespace wingbeat {

class RunOutputs {
  public:
    // `pictures` are taken of the frame target; `pictureOption` names them in messages.
    RunOutputs(const HostOptions& options, std::vector<TickOutput> pictures,
               std::string pictureOption);

    // Opens the trace file. kExitOk, or kExitBadInput with the message in `error`.
    ExitCode open(std::string& error);
    // Whether any tick is drawn for a picture.
    bool takesPictures() const { return !m_pictures.empty(); }
    // Whether tick `tick` must be drawn for a picture.
    bool picturesAt(std::uint64_t tick) const;
    // After frame `tick` ran (and drew into `target` when picturesAt(tick)): writes its trace
    // line, dumps and pictures. kExitOk, or kExitBadInput with the message in `error`.
    ExitCode writeAfter(std::uint64_t tick, stage::HostRuntime& runtime,
                        const stage::SdlRenderer* target, std::string& error);

  private:
    const HostOptions& m_options;
    std::vector<TickOutput> m_pictures;
    std::string m_pictureOption;
    std::ofstream m_trace;
};

}  // namespace wingbeat
