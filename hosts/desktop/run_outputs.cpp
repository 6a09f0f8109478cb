/*
 * Writes the files a scripted run asks for, tick by tick. open() has to come before the first tick
 * if a trace is wanted; writeAfter() then follows each tick and writes the trace line, the
 * pictures and the scene dumps in that order. The first failure ends the call with a message
 * naming the option and the path, so later outputs of that tick are not written. The options are
 * kept by reference and must outlive this object.
 */
#include "hosts/desktop/run_outputs.h"

#include <optional>

#include "engine/app/host_runtime.h"
#include "engine/core/engine.h"
#include "engine/render/image.h"
#include "engine/render/sdl_renderer.h"
#include "hosts/desktop/scene_dump.h"

namespace wingbeat {

RunOutputs::RunOutputs(const HostOptions& options, std::vector<TickOutput> pictures,
                       std::string pictureOption)
    : m_options(options),
      m_pictures(std::move(pictures)),
      m_pictureOption(std::move(pictureOption)) {}

ExitCode RunOutputs::open(std::string& error) {
    if (m_options.tracePath.empty())
        return kExitOk;
    m_trace.open(m_options.tracePath, std::ios::out | std::ios::trunc);
    if (!m_trace) {
        error = "--trace " + m_options.tracePath + ": cannot be written";
        return kExitBadInput;
    }
    return kExitOk;
}

bool RunOutputs::picturesAt(std::uint64_t tick) const {
    for (const TickOutput& picture : m_pictures) {
        if (picture.tick == tick)
            return true;
    }
    return false;
}

ExitCode RunOutputs::writeAfter(std::uint64_t tick, stage::HostRuntime& runtime,
                                const stage::SdlRenderer* target, std::string& error) {
    if (m_trace.is_open()) {
        m_trace << runtime.takeTraceLine() << '\n';
        // Flushing every tick brings a write error to the check below in the tick that caused it.
        m_trace.flush();
        if (!m_trace) {
            error = "--trace " + m_options.tracePath + ": writing failed";
            return kExitBadInput;
        }
    }
    for (const TickOutput& picture : m_pictures) {
        // The loop goes on after a match, so one tick may have several pictures, each with its own
        // path.
        if (picture.tick != tick)
            continue;
        const std::optional<stage::Image> frame =
            target ? target->capture() : std::optional<stage::Image>();
        // Stays the reason when there is no target or the capture is empty, since writePng is then
        // not called.
        std::string problem = "the frame could not be read";
        if (!frame || !stage::writePng(*frame, picture.path, &problem)) {
            error = m_pictureOption + " " + std::to_string(tick) + ":" + picture.path +
                    ": cannot be written (" + problem + ")";
            return kExitBadInput;
        }
    }
    const stage::Scene* scene = stage::Engine::shared().runningScene();
    for (const TickOutput& dump : m_options.sceneDumps) {
        if (dump.tick != tick)
            continue;
        std::ofstream file(dump.path, std::ios::out | std::ios::trunc);
        file << sceneDumpJson(scene, tick) << '\n';
        // The stream's buffer reaches the file only here: a full disk shows at the close.
        file.close();
        if (!file) {
            error =
                "--dump-scene " + std::to_string(tick) + ":" + dump.path + ": cannot be written";
            return kExitBadInput;
        }
    }
    return kExitOk;
}

}  // namespace wingbeat
