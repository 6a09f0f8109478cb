/*
 * Carries a run's output settings and the open trace through one sequence: open() before the first
 * tick, writeAfter() once per tick, close() at the end. Whether a trace is being written is told
 * by `m_trace` alone, so without --trace, or after a failure dropped it, the later calls pass over
 * it.
 */
#include "hosts/desktop/run_outputs.h"

#include <optional>

#include "engine/app/host_runtime.h"
#include "engine/base/log.h"
#include "engine/core/engine.h"
#include "engine/render/image.h"
#include "engine/render/sdl_renderer.h"
#include "hosts/desktop/scene_dump.h"

namespace wingbeat {

// Only a reference to `options` is kept, so it must outlive this object, its destructor included.
RunOutputs::RunOutputs(const HostOptions& options, std::vector<TickOutput> pictures,
                       std::string pictureOption)
    : m_options(options),
      m_pictures(std::move(pictures)),
      m_pictureOption(std::move(pictureOption)) {}

RunOutputs::~RunOutputs() {
    // After an explicit close() the trace is already gone, so this second call returns kExitOk and
    // logs nothing.
    if (std::string error; close(error) != kExitOk)
        stage::logError("%s", error.c_str());
}

ExitCode RunOutputs::open(std::string& error) {
    if (m_options.tracePath.empty())
        return kExitOk;
    m_trace.emplace(m_options.tracePath);
    if (!m_trace->ok()) {
        error = "--trace " + m_options.tracePath + ": " + m_trace->error();
        // The message is taken before the reset, since it belongs to the object being destroyed.
        m_trace.reset();
        return kExitBadInput;
    }
    return kExitOk;
}

ExitCode RunOutputs::close(std::string& error) {
    if (!m_trace)
        return kExitOk;
    // The trace is dropped whether or not the commit worked, so it is never tried a second time.
    const bool committed = m_trace->commit(error);
    m_trace.reset();
    if (committed)
        return kExitOk;
    error = "--trace " + m_options.tracePath + ": " + error;
    return kExitBadInput;
}

bool RunOutputs::picturesAt(std::uint64_t tick) const {
    for (const TickOutput& picture : m_pictures) {
        if (picture.tick == tick)
            return true;
    }
    return false;
}

ExitCode RunOutputs::writeAfter(std::uint64_t tick, stage::HostRuntime& runtime,
                                stage::SdlRenderer* target, std::string& error) {
    if (m_trace) {
        m_trace->append(runtime.takeTraceLine());
        if (!m_trace->append("\n") || !m_trace->flush()) {
            error = "--trace " + m_options.tracePath + ": " + m_trace->error();
            m_trace.reset();
            return kExitBadInput;
        }
    }
    // The loop goes on after a match, so two pictures asked for at the same tick are both written.
    for (const TickOutput& picture : m_pictures) {
        if (picture.tick != tick)
            continue;
        const std::optional<stage::Image> frame =
            target ? target->capture() : std::optional<stage::Image>();
        // This text stands when there is no target or the capture gave nothing; otherwise
        // writePng() is handed the string for its own reason.
        std::string problem = "cannot be written (the frame could not be read)";
        if (!frame || !stage::writePng(*frame, picture.path, &problem)) {
            error = m_pictureOption + " " + std::to_string(tick) + ":" + picture.path +
                    ": " + problem;
            return kExitBadInput;
        }
    }
    const stage::Scene* scene = stage::Engine::shared().runningScene();
    for (const TickOutput& dump : m_options.sceneDumps) {
        if (dump.tick != tick)
            continue;
        if (std::string problem; !stage::replaceFile(dump.path, sceneDumpJson(scene, tick) + "\n", problem)) {
            error = "--dump-scene " + std::to_string(tick) + ":" + dump.path + ": " + problem;
            return kExitBadInput;
        }
    }
    return kExitOk;
}

}  // namespace wingbeat
