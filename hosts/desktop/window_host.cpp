#include "hosts/desktop/window_host.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <optional>

#include "engine/app/wall_clock.h"
#include "engine/core/engine.h"
#include "engine/render/draw_tree.h"
#include "engine/render/sdl_renderer.h"
#include "hosts/desktop/default_window_size.h"
#include "hosts/desktop/host_session.h"
#include "hosts/desktop/input_recorder.h"
#include "hosts/desktop/letterbox.h"
#include "hosts/desktop/live_reload.h"
#include "hosts/desktop/pause_overlay.h"
#include "hosts/desktop/run_outputs.h"
#include "hosts/desktop/script_player.h"
#include "hosts/desktop/stop_signals.h"
#include "hosts/desktop/window_bands.h"
#include "hosts/desktop/window_events.h"
#include "hosts/desktop/window_icon.h"

namespace wingbeat {
namespace {

// Shorter waits than this are not worth a sleep, seconds.
constexpr double kShortestSleepSec = 0.001;
// While paused the standing picture is drawn again this often, in ticks (a quarter second), so
// a window uncovered or resized shows it again without a full frame rate of redraws.
constexpr std::uint64_t kPausedRedrawTicks = 15;

int fail(ExitCode code, const std::string& message) {
    std::fprintf(stderr, "wingbeat: %s\n", message.c_str());
    return code;
}

struct SdlVideo {
    bool ok = SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) == 0;
    ~SdlVideo() {
        if (ok)
            SDL_Quit();
    }
};

struct WindowDeleter {
    void operator()(SDL_Window* window) const { SDL_DestroyWindow(window); }
};
using WindowHandle = std::unique_ptr<SDL_Window, WindowDeleter>;

// The window's events, forwarded to the runtime.
class RuntimeEventTarget final : public WindowEventTarget {
  public:
    explicit RuntimeEventTarget(stage::HostRuntime& runtime) : m_runtime(runtime) {}
    void touch(int fingerId, stage::TouchPhase phase, stage::Vec2 designPoint) override {
        m_runtime.touch(fingerId, phase, designPoint);
    }
    void background() override { m_runtime.background(); }
    void foreground() override { m_runtime.foreground(); }
    void resized(stage::Size areaPx) override { m_runtime.resizeFrame(areaPx); }
    // Where no switch is shown (the start screen, a dialog over the HUD) M does nothing.
    bool switchSound() override { return m_runtime.press(kSoundSwitchCommand); }

  private:
    stage::HostRuntime& m_runtime;
};

}  // namespace

class WindowRun::Loop {
  public:
    Loop(const HostOptions& options, std::function<void(DesktopHostOptions&)> adaptHostServices)
        : m_options(options),
          m_adaptHostServices(std::move(adaptHostServices)),
          m_sessionOptions(options),
          m_outputs(options, options.windowScreenshots, "--window-screenshot") {}

    int start() {
        if (!m_video.ok)
            return fail(kExitFailed, std::string("SDL cannot start its video: ") + SDL_GetError());
        std::string problem;
        std::vector<ScriptEvent> script;
        if (!m_options.inputPath.empty()) {
            auto loaded = loadInputScript(m_options.inputPath, problem);
            if (!loaded)
                return fail(kExitBadInput, problem);
            script = std::move(*loaded);
        }
        if (const ExitCode code = m_outputs.open(problem); code != kExitOk)
            return fail(code, problem);

        const stage::Size size = m_options.windowSizePx.value_or(
            defaultWindowSizePx(stage::Engine::shared().designSize()));
        m_window.reset(SDL_CreateWindow("Wingbeat", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                        static_cast<int>(size.width), static_cast<int>(size.height),
                                        SDL_WINDOW_RESIZABLE));
        if (!m_window)
            return fail(kExitFailed,
                        std::string("the window could not be made: ") + SDL_GetError());
        setWindowIcon(m_window.get());
        m_renderer = stage::SdlRenderer::createForWindow(
            m_window.get(), m_options.renderBackend.value_or(stage::chosenRenderBackend()));
        if (!m_renderer)
            return fail(kExitFailed, "no renderer for the window");

        // A script, a trace or a recording makes the run reproducible: the same ticks as
        // headless, and a store that answers by itself instead of a message box nobody is there
        // to click. A recording keeps the clock it started from, for its replay.
        const bool scripted = isScriptedWindowRun(m_options);
        if (!m_options.recordPath.empty() && !m_sessionOptions.clockSec)
            m_sessionOptions.clockSec = std::floor(stage::wallClockSec());
        if (m_options.liveReload) {
            m_liveReload.emplace();
            if (!m_liveReload->start(m_options.resourceRoot, problem))
                return fail(kExitFailed, problem);
            m_sessionOptions.resourceRoot = m_liveReload->liveRoot();
        }
        SessionSetup setup;
        setup.framePx =
            Letterbox::fit(stage::Engine::shared().designSize(), windowSize()).area().size;
        setup.frameTarget = m_renderer.get();
        setup.sound = stage::SoundOutput::Device;
        setup.store = scripted ? StoreAnswers::Automatic : StoreAnswers::AskThePlayer;
        setup.scripted = scripted;
        setup.presentsInMessageBoxes = true;
        // A scripted run starts no program, as a headless one does.
        setup.opensLinks = !scripted;
        setup.adaptHostServices = m_adaptHostServices;
        if (const ExitCode code = m_session.start(m_sessionOptions, setup); code != kExitOk)
            return fail(code, m_session.error());

        m_player.emplace(std::move(script), m_options.inputPath, m_session);
        m_runtimeTarget.emplace(m_session.runtime());
        if (!m_options.recordPath.empty()) {
            m_recorder.emplace(m_options.recordPath, *m_sessionOptions.clockSec,
                               *m_runtimeTarget, m_tick);
            if (!m_recorder->good())
                return fail(kExitBadInput,
                            "--record " + m_options.recordPath + ": cannot be written");
        }
        m_events.emplace(m_window.get(),
                         m_recorder ? static_cast<WindowEventTarget&>(*m_recorder)
                                    : *m_runtimeTarget,
                         scripted ? FocusPauses::No : FocusPauses::Yes);
        if (m_options.fullscreen)
            m_events->switchFullScreen();
        m_overlay.emplace(stage::Engine::shared().designSize());
        m_lastCount = SDL_GetPerformanceCounter();
        m_owedSec = stage::Engine::shared().frameIntervalSec();  // the first step ticks at once
        return kExitOk;
    }

    std::optional<double> step() {
        if (m_exitCode || !ticksLeft() || m_stopSignals.stopRequested() || !m_events->pump())
            return std::nullopt;
        const double tickSec = stage::Engine::shared().frameIntervalSec();
        const Uint64 now = SDL_GetPerformanceCounter();
        m_owedSec += static_cast<double>(now - m_lastCount) /
                     static_cast<double>(SDL_GetPerformanceFrequency());
        m_lastCount = now;
        if (const int code = runOwedTicks(*m_player, *m_events, m_owedSec); code != kExitOk) {
            m_exitCode = code;
            return std::nullopt;
        }
        // Too far behind (a stall, a debugger): carry on from now rather than rushing.
        m_owedSec = std::min(m_owedSec, kMaxCatchUpTicks * tickSec);
        return std::max(0.0, tickSec - m_owedSec);
    }

    int finish() {
        if (m_exitCode)
            return *m_exitCode;
        std::string problem;
        if (const ExitCode code = m_outputs.close(problem); code != kExitOk)
            return fail(code, problem);
        return m_stopSignals.exitCode(m_session.stop());
    }

    WindowEvents& events() { return *m_events; }

  private:
    stage::Size windowSize() const {
        int width = 0, height = 0;
        SDL_GetWindowSize(m_window.get(), &width, &height);
        return {static_cast<float>(width), static_cast<float>(height)};
    }

    bool ticksLeft() const { return !m_options.ticks || m_tick < *m_options.ticks; }

    // Runs the ticks owed, at most kMaxCatchUpTicks, and draws and shows the last one. A tick
    // whose window screenshot is due ends the batch, so the picture shows its own frame.
    // The canvas keeps its shape: the renderer draws it into the centred game area.
    void placeCanvas() {
        m_renderer->setCanvasArea(
            Letterbox::fit(stage::Engine::shared().designSize(), m_renderer->outputSizePx())
                .area());
    }

    // What the host adds to a drawn frame: the pause overlay over the game, the bands beside it.
    void decorateFrame(const WindowEvents& events) {
        if (events.isPaused())
            m_overlay->draw(*m_renderer);
        // A frame that shows nothing new leaves the window as it is, bands and all.
        if (!m_renderer->endFrame())
            return;
        const std::optional<stage::Rect> area = m_renderer->canvasArea();
        drawWindowBands(m_renderer->sdlRenderer(), m_renderer->outputSizePx(),
                        area.value_or(stage::Rect{0, 0, 0, 0}));
    }

    // The first paused frame, a new window size, and then every kPausedRedrawTicks.
    bool pausedFrameDue(std::uint64_t tick) const {
        return !m_pausedFrameAt || tick >= *m_pausedFrameAt + kPausedRedrawTicks ||
               m_renderer->outputSizePx() != m_pausedFrameSizePx;
    }

    // While paused nothing ticks, so the host draws the standing picture itself.
    void drawPausedFrame(const WindowEvents& events) {
        m_pausedFrameAt = m_tick;
        m_pausedFrameSizePx = m_renderer->outputSizePx();
        m_renderer->beginFrame();
        if (stage::Scene* scene = stage::Engine::shared().runningScene())
            stage::drawTree(*m_renderer, scene);
        decorateFrame(events);
    }

    int runOwedTicks(ScriptPlayer& player, WindowEvents& events, double& owedSec) {
        stage::HostRuntime& runtime = m_session.runtime();
        const double tickSec = stage::Engine::shared().frameIntervalSec();
        for (int ran = 0; owedSec >= tickSec && ran < kMaxCatchUpTicks && ticksLeft(); ++ran) {
            const std::uint64_t tick = m_tick;
            const bool last = owedSec < 2 * tickSec || ran + 1 == kMaxCatchUpTicks ||
                              m_outputs.picturesAt(tick) ||
                              (m_options.ticks && tick + 1 == *m_options.ticks);
            if (const ExitCode code = player.deliverBefore(tick); code != kExitOk)
                return code;
            placeCanvas();
            const bool ticked =
                runtime.frame(last ? stage::FrameDrawing::Draw : stage::FrameDrawing::Skip);
            const bool paused = events.isPaused() && !ticked;
            if (!paused)
                m_pausedFrameAt.reset();
            if (ticked && last)
                decorateFrame(events);
            else if (paused && (m_outputs.picturesAt(tick) || (last && pausedFrameDue(tick))))
                drawPausedFrame(events);
            std::string problem;
            if (const ExitCode code =
                    m_outputs.writeAfter(tick, runtime, m_renderer.get(), problem);
                code != kExitOk)
                return fail(code, problem);
            owedSec -= tickSec;
            if (m_liveReload)
                m_liveReload->afterTick(tick);
            ++m_tick;
            if (last) {
                // In a background the host did not pause (a script's) nothing was drawn: the
                // window keeps its last frame.
                if (ticked || (paused && m_pausedFrameAt == tick))
                    m_renderer->present();
                break;
            }
        }
        return kExitOk;
    }

    const HostOptions& m_options;
    std::function<void(DesktopHostOptions&)> m_adaptHostServices;
    // The options the session starts with: the clock a recording starts from, the live copy of
    // the content.
    HostOptions m_sessionOptions;
    std::optional<LiveReload> m_liveReload;  // the copy outlives the session that reads it
    StopSignals m_stopSignals;               // before SDL starts: SDL then keeps its hands off
    SdlVideo m_video;                        // first: SDL stays up until every member below is gone
    WindowHandle m_window;                   // declared before the renderer: destroyed after it
    std::unique_ptr<stage::SdlRenderer> m_renderer;
    RunOutputs m_outputs;
    HostSession m_session;  // after the renderer it draws into: stopped before it goes
    std::optional<PauseOverlay> m_overlay;  // made once the game has set its resource paths
    std::optional<ScriptPlayer> m_player;
    std::optional<RuntimeEventTarget> m_runtimeTarget;
    std::optional<InputRecorder> m_recorder;
    std::optional<WindowEvents> m_events;  // last: it feeds the recorder or the runtime target
    Uint64 m_lastCount = 0;                // the performance counter at the last step
    double m_owedSec = 0;                  // time the ticks are behind, seconds
    std::optional<int> m_exitCode;         // a failure that ended the run
    std::uint64_t m_tick = 0;
    // The tick and output size of the last standing picture drawn while paused; none while
    // the game runs.
    std::optional<std::uint64_t> m_pausedFrameAt;
    stage::Size m_pausedFrameSizePx;
};

bool isScriptedWindowRun(const HostOptions& options) {
    return !options.inputPath.empty() || !options.tracePath.empty() || !options.recordPath.empty();
}

WindowRun::WindowRun(const HostOptions& options,
                     std::function<void(DesktopHostOptions&)> adaptHostServices)
    : m_loop(std::make_unique<Loop>(options, std::move(adaptHostServices))) {}

WindowRun::~WindowRun() = default;

int WindowRun::start() {
    return m_loop->start();
}

std::optional<double> WindowRun::step() {
    return m_loop->step();
}

int WindowRun::finish() {
    return m_loop->finish();
}

WindowEvents& WindowRun::events() {
    return m_loop->events();
}

int runWindow(const HostOptions& options) {
    WindowRun run(options);
    if (const int code = run.start(); code != kExitOk)
        return code;
    while (const std::optional<double> waitSec = run.step()) {
        if (*waitSec > kShortestSleepSec)
            SDL_Delay(static_cast<Uint32>(*waitSec * 1000));
    }
    return run.finish();
}

}  // namespace wingbeat
