#include "hosts/desktop/window_host.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>

#include "engine/app/application.h"
#include "engine/app/wall_clock.h"
#include "engine/core/engine.h"
#include "engine/input/touch_dispatcher.h"
#include "engine/render/draw_tree.h"
#include "engine/render/sdl_renderer.h"
#include "hosts/desktop/host_session.h"
#include "hosts/desktop/script_player.h"

namespace wingbeat {
namespace {

constexpr double kTickSec = 1.0 / 60.0;
constexpr float kCanvasAspect = 640.0f / 1136.0f;  // width / height
constexpr float kShareOfDisplayHeight = 0.8f;
constexpr int kFallbackWindowHeightPx = 900;
// Touch ids: the mouse is finger 0, the space bar its own finger, touch screens from 1 up.
constexpr int kMouseFingerId = 0;
constexpr int kSpaceBarFingerId = -1;

void fail(const std::string& message) {
    std::fprintf(stderr, "wingbeat: %s\n", message.c_str());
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

stage::Size defaultWindowSize() {
    SDL_Rect usable{};
    int heightPx = kFallbackWindowHeightPx;
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.h > 0) {
        heightPx = static_cast<int>(std::lround(usable.h * kShareOfDisplayHeight));
    }
    return {std::round(heightPx * kCanvasAspect), static_cast<float>(heightPx)};
}

class WindowRun {
  public:
    explicit WindowRun(const HostOptions& options) : m_options(options) {}

    int run() {
        if (!m_video.ok) {
            fail(std::string("SDL cannot start its video: ") + SDL_GetError());
            return kExitFailed;
        }
        std::vector<ScriptEvent> script;
        if (!m_options.inputPath.empty()) {
            std::string problem;
            auto loaded = loadInputScript(m_options.inputPath, problem);
            if (!loaded) {
                fail(problem);
                return kExitBadInput;
            }
            script = std::move(*loaded);
        }
        if (m_options.clockSec)
            stage::useScriptedWallClock(*m_options.clockSec);
        const stage::Size size = m_options.windowSizePx.value_or(defaultWindowSize());
        Uint32 flags = SDL_WINDOW_RESIZABLE;
        if (m_options.fullscreen)
            flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
        m_window.reset(SDL_CreateWindow("Wingbeat", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                        static_cast<int>(size.width), static_cast<int>(size.height),
                                        flags));
        if (!m_window) {
            fail(std::string("the window could not be made: ") + SDL_GetError());
            return kExitFailed;
        }
        m_renderer = stage::SdlRenderer::createForWindow(
            m_window.get(), m_options.renderBackend.value_or(stage::chosenRenderBackend()));
        if (!m_renderer) {
            fail("no renderer for the window");
            return kExitFailed;
        }
        const ExitCode started = m_session.start(m_options, windowSize(), HostMode::Window);
        if (started != kExitOk) {
            fail(m_session.error());
            return started;
        }
        ScriptPlayer player(std::move(script), m_options.inputPath, m_session);
        return loop(player);
    }

  private:
    stage::Size windowSize() const {
        int width = 0, height = 0;
        SDL_GetWindowSize(m_window.get(), &width, &height);
        return {static_cast<float>(width), static_cast<float>(height)};
    }

    // A window position (points of the window, y down) as a design point.
    stage::Vec2 toDesign(float windowX, float windowY) const {
        stage::View* view = stage::Engine::shared().view();
        return view ? view->frameToDesign({windowX, windowY}) : stage::Vec2(windowX, windowY);
    }

    void touch(int id, stage::TouchPhase phase, stage::Vec2 at) {
        stage::TouchDispatcher::shared().queueTouch({id, phase, at});
    }

    // False when the window was closed.
    bool handleEvents() {
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
            switch (event.type) {
                case SDL_QUIT:
                    return false;
                case SDL_WINDOWEVENT:
                    handleWindowEvent(event.window);
                    break;
                case SDL_MOUSEBUTTONDOWN:
                case SDL_MOUSEBUTTONUP:
                    // Touch screens also send mouse events; their finger events count instead.
                    if (event.button.which == SDL_TOUCH_MOUSEID ||
                        event.button.button != SDL_BUTTON_LEFT)
                        break;
                    m_mouseDown = event.type == SDL_MOUSEBUTTONDOWN;
                    touch(kMouseFingerId,
                          m_mouseDown ? stage::TouchPhase::Began : stage::TouchPhase::Ended,
                          toDesign(static_cast<float>(event.button.x),
                                   static_cast<float>(event.button.y)));
                    break;
                case SDL_MOUSEMOTION:
                    if (event.motion.which == SDL_TOUCH_MOUSEID || !m_mouseDown)
                        break;
                    touch(kMouseFingerId, stage::TouchPhase::Moved,
                          toDesign(static_cast<float>(event.motion.x),
                                   static_cast<float>(event.motion.y)));
                    break;
                case SDL_FINGERDOWN:
                case SDL_FINGERMOTION:
                case SDL_FINGERUP:
                    handleFinger(event.type, event.tfinger);
                    break;
                case SDL_KEYDOWN:
                case SDL_KEYUP:
                    handleKey(event.type == SDL_KEYDOWN, event.key);
                    break;
                default:
                    break;
            }
        }
        return true;
    }

    void handleWindowEvent(const SDL_WindowEvent& event) {
        stage::Application* app = m_session.application();
        switch (event.event) {
            case SDL_WINDOWEVENT_SIZE_CHANGED:
                if (stage::View* view = stage::Engine::shared().view())
                    view->setFrameSize(windowSize());
                break;
            case SDL_WINDOWEVENT_FOCUS_LOST:
                if (app && !m_inBackground)
                    app->enteredBackground();
                m_inBackground = true;
                break;
            case SDL_WINDOWEVENT_FOCUS_GAINED:
                if (app && m_inBackground)
                    app->willEnterForeground();
                m_inBackground = false;
                break;
            default:
                break;
        }
    }

    void handleFinger(Uint32 type, const SDL_TouchFingerEvent& finger) {
        const stage::Size size = windowSize();
        // Finger ids are per device and may be large; the low bits keep them apart in practice.
        const int id = 1 + static_cast<int>(static_cast<std::uint64_t>(finger.fingerId) & 0xffff);
        const stage::Vec2 at = toDesign(finger.x * size.width, finger.y * size.height);
        const stage::TouchPhase phase = type == SDL_FINGERDOWN ? stage::TouchPhase::Began
                                        : type == SDL_FINGERUP ? stage::TouchPhase::Ended
                                                               : stage::TouchPhase::Moved;
        touch(id, phase, at);
    }

    void handleKey(bool down, const SDL_KeyboardEvent& key) {
        if (key.repeat)
            return;
        if (key.keysym.sym == SDLK_SPACE) {
            const stage::Size canvas = stage::Engine::shared().designSize();
            touch(kSpaceBarFingerId, down ? stage::TouchPhase::Began : stage::TouchPhase::Ended,
                  {canvas.width / 2, canvas.height / 2});
        } else if (key.keysym.sym == SDLK_F11 && down) {
            const bool full = SDL_GetWindowFlags(m_window.get()) & SDL_WINDOW_FULLSCREEN_DESKTOP;
            SDL_SetWindowFullscreen(m_window.get(), full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
        }
    }

    // Draws the running scene; writes the window screenshots asked for `tick`. False when one
    // cannot be written.
    bool drawFrame(std::uint64_t tick) {
        m_renderer->beginFrame();
        if (stage::Scene* scene = stage::Engine::shared().runningScene())
            stage::drawTree(*m_renderer, scene);
        for (const TickOutput& shot : m_options.windowScreenshots) {
            if (shot.tick != tick)
                continue;
            if (!m_renderer->saveScreenshot(shot.path)) {
                fail("--window-screenshot " + std::to_string(tick) + ":" + shot.path +
                     ": cannot be written");
                return false;
            }
        }
        m_renderer->present();
        return true;
    }

    bool wantsWindowScreenshot(std::uint64_t tick) const {
        for (const TickOutput& shot : m_options.windowScreenshots) {
            if (shot.tick == tick)
                return true;
        }
        return false;
    }

    int loop(ScriptPlayer& player) {
        const Uint64 countsPerSec = SDL_GetPerformanceFrequency();
        Uint64 last = SDL_GetPerformanceCounter();
        double owedSec = kTickSec;  // the first frame ticks at once
        std::uint64_t tick = 0;
        while (handleEvents()) {
            const Uint64 now = SDL_GetPerformanceCounter();
            owedSec += static_cast<double>(now - last) / static_cast<double>(countsPerSec);
            last = now;
            int ran = 0;
            bool ticked = false;
            while (owedSec >= kTickSec && ran < kMaxCatchUpTicks) {
                if (const ExitCode code = player.deliverBefore(tick); code != kExitOk)
                    return code;
                stage::Engine::shared().tick();
                stage::advanceWallClock(kTickSec);
                owedSec -= kTickSec;
                ++ran;
                ++tick;
                ticked = true;
                // A window screenshot shows the frame of its own tick, so draw before going on.
                if (wantsWindowScreenshot(tick - 1) ||
                    (m_options.ticks && tick >= *m_options.ticks))
                    break;
            }
            // Too far behind (a stall, a debugger): carry on from now rather than rushing.
            if (ran == kMaxCatchUpTicks)
                owedSec = std::min(owedSec, kTickSec);
            if (ticked) {
                if (!drawFrame(tick - 1))
                    return kExitBadInput;
            }
            if (m_options.ticks && tick >= *m_options.ticks)
                break;
            const double waitSec = kTickSec - owedSec;
            if (waitSec > 0.001)
                SDL_Delay(static_cast<Uint32>(waitSec * 1000));
        }
        return m_session.finish();
    }

    const HostOptions& m_options;
    SdlVideo m_video;       // first: SDL stays up until every member below is gone
    WindowHandle m_window;  // declared before the renderer: destroyed after it
    std::unique_ptr<stage::SdlRenderer> m_renderer;
    HostSession m_session;
    bool m_mouseDown = false;
    bool m_inBackground = false;
};

}  // namespace

int runWindow(const HostOptions& options) {
    return WindowRun(options).run();
}

}  // namespace wingbeat
