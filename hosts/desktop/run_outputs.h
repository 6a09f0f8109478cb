// RunOutputs: what a scripted run writes after each tick, in a window or headless: the trace
// line (--trace), the scene dumps (--dump-scene) and the pictures of the frame target
// (--screenshot headless, --window-screenshot in a window).
//
// Every file is written whole through the checked writer (engine/files/checked_write.h): a
// picture or a dump replaces the file of its name only once all of it is on disk. The trace is
// written tick by tick into a temporary beside its file (".NAME.partial-XXXXXX"), where a run
// that dies keeps what led there, and takes the file's name when the run ends.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/files/checked_write.h"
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
    // Closes the trace as close() does; a failure is logged.
    ~RunOutputs();

    // Opens the trace file. kExitOk, or kExitBadInput with the message in `error`.
    ExitCode open(std::string& error);
    // Whether any tick is drawn for a picture.
    bool takesPictures() const { return !m_pictures.empty(); }
    // Whether tick `tick` must be drawn for a picture.
    bool picturesAt(std::uint64_t tick) const;
    // After frame `tick` ran (and drew into `target` when picturesAt(tick)): writes its trace
    // line, dumps and pictures. kExitOk, or kExitBadInput with the message in `error`.
    ExitCode writeAfter(std::uint64_t tick, stage::HostRuntime& runtime,
                        stage::SdlRenderer* target, std::string& error);
    // The run is over: the trace replaces the file of its name. kExitOk, or kExitBadInput with
    // the message in `error`.
    ExitCode close(std::string& error);

  private:
    const HostOptions& m_options;
    std::vector<TickOutput> m_pictures;
    std::string m_pictureOption;
    std::optional<stage::FileReplacement> m_trace;
};

}  // namespace wingbeat
