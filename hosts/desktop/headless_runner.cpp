/*
 * Plays the application for a set number of ticks without a window. The input script is loaded
 * first, then the output files are opened, an offscreen renderer is made if pictures are wanted,
 * and the session starts. Each tick then delivers its input, runs a frame and writes its outputs.
 * The first step that fails ends the run with its exit code.
 */
#include "hosts/desktop/headless_runner.h"

#include <cstdio>
#include <memory>

#include "engine/core/engine.h"
#include "engine/render/sdl_renderer.h"
#include "hosts/desktop/host_session.h"
#include "hosts/desktop/run_outputs.h"
#include "hosts/desktop/script_player.h"
#include "hosts/desktop/stop_signals.h"

namespace wingbeat {
namespace {

int fail(ExitCode code, const std::string& message) {
    std::fprintf(stderr, "wingbeat: %s\n", message.c_str());
    return code;
}

}  // namespace

int runHeadless(const HostOptions& options) {
    const StopSignals stopSignals;
    std::string problem;
    std::vector<ScriptEvent> script;
    if (!options.inputPath.empty()) {
        auto loaded = loadInputScript(options.inputPath, problem);
        if (!loaded)
            return fail(kExitBadInput, problem);
        script = std::move(*loaded);
    }
    RunOutputs outputs(options, options.screenshots, "--screenshot");
    if (const ExitCode code = outputs.open(problem); code != kExitOk)
        return fail(code, problem);

    // A run that keeps no picture has no renderer: with none alive, the texture cache reads
    // only the images' headers and never decodes their pixels.
    const stage::Size canvas = stage::Engine::shared().designSize();
    // Declared before the session and so destroyed after it: the session is given only a bare
    // pointer to this renderer.
    std::unique_ptr<stage::SdlRenderer> target;
    if (outputs.takesPictures()) {
        target = stage::SdlRenderer::createOffscreen(static_cast<int>(canvas.width),
                                                     static_cast<int>(canvas.height));
        if (!target)
            return fail(kExitFailed, "the offscreen renderer could not be made");
    }

    HostSession session;
    SessionSetup setup;
    setup.framePx = canvas;
    setup.frameTarget = target.get();
    setup.scripted = true;
    if (const ExitCode code = session.start(options, setup); code != kExitOk)
        return fail(code, session.error());

    stage::HostRuntime& runtime = session.runtime();
    ScriptPlayer player(std::move(script), options.inputPath, session);
    const std::uint64_t ticks = options.ticks.value_or(kDefaultHeadlessTicks);
    // With 3 ticks the loop runs 0, 1 and 2. A stop request is looked at between ticks, so the
    // current tick's outputs are finished and the files are still closed below.
    for (std::uint64_t tick = 0; tick < ticks && !stopSignals.stopRequested(); ++tick) {
        if (const ExitCode code = player.deliverBefore(tick); code != kExitOk)
            return code;
        // Drawing costs far more than a tick: only the frames a screenshot keeps are drawn.
        runtime.frame(outputs.picturesAt(tick) ? stage::FrameDrawing::Draw
                                               : stage::FrameDrawing::Skip);
        if (const ExitCode code = outputs.writeAfter(tick, runtime, target.get(), problem);
            code != kExitOk)
            return fail(code, problem);
    }
    // Closing can fail as well, and its exit code then takes the place of the one the session
    // would give.
    if (const ExitCode code = outputs.close(problem); code != kExitOk)
        return fail(code, problem);
    return stopSignals.exitCode(session.stop());
}

}  // namespace wingbeat
