// The player's own window: the typical frame (typical_frame.h) as the desktop host draws it —
// the canvas in its letterboxed game area, the bands beside it, then presented — in the window
// the game opens by default (80 % of the display's height, so scaled) and in a full-screen one,
// each timed in turn with a 1:1 window (640×1136, one pixel a point) in the same run. Under a
// display (e.g. `Xvfb :74 -screen 0 1280x1280x24`); skipped without one:
//   DISPLAY=:74 bench_player_window --benchmark_repetitions=5
//   --benchmark_report_aggregates_only=true
// Counters per frame: "window_ms" and "one_to_one_ms" in wall time, "window_cpu_ms" and
// "one_to_one_cpu_ms" in the process's CPU time over all its threads (an accelerated renderer on
// a CPU rasteriser draws with several), and "ratio" = window_ms / one_to_one_ms.
// StillFrame draws the same unchanged frame again and again in the default window: what an idle
// screen (the game-over panel waiting for a tap) costs per tick.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <SDL.h>

#include <chrono>
#include <memory>

#include "bench/render/typical_frame.h"
#include "engine/base/autorelease_pool.h"
#include "engine/base/ref_ptr.h"
#include "engine/core/layer.h"
#include "engine/render/draw_tree.h"
#include "engine/render/sdl_renderer.h"
#include "hosts/desktop/default_window_size.h"
#include "hosts/desktop/letterbox.h"
#include "hosts/desktop/window_bands.h"

namespace benchframe {
namespace {

const stage::Size kCanvas{static_cast<float>(kCanvasW), static_cast<float>(kCanvasH)};

double wallSeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}
double processCpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    auto seconds = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1e-6;
    };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

enum WindowKind { kDefaultWindow, kFullScreen };

struct WindowDeleter {
    void operator()(SDL_Window* window) const { SDL_DestroyWindow(window); }
};

// A window and our renderer for it, drawing the frame as the window host does.
class PlayerWindow {
  public:
    PlayerWindow(stage::Size sizePx, Uint32 flags, stage::RenderBackend backend)
        : m_window(SDL_CreateWindow("bench", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                                    static_cast<int>(sizePx.width), static_cast<int>(sizePx.height),
                                    flags)),
          m_renderer(m_window ? stage::SdlRenderer::createForWindow(m_window.get(), backend)
                              : nullptr) {}
    bool ok() const { return m_renderer != nullptr; }

    void drawFrame(stage::Scene* scene) {
        stage::SdlRenderer& renderer = *m_renderer;
        renderer.setCanvasArea(wingbeat::Letterbox::fit(kCanvas, renderer.outputSizePx()).area());
        renderer.beginFrame();
        stage::drawTree(renderer, scene);
        if (renderer.endFrame())
            wingbeat::drawWindowBands(renderer.sdlRenderer(), renderer.outputSizePx(),
                                      *renderer.canvasArea());
        renderer.present();
    }

  private:
    std::unique_ptr<SDL_Window, WindowDeleter> m_window;
    std::unique_ptr<stage::SdlRenderer> m_renderer;
};

struct Video {
    bool ok = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    ~Video() {
        if (ok)
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
};

stage::Size sizeOf(WindowKind kind) {
    if (kind == kDefaultWindow)
        return wingbeat::defaultWindowSizePx(kCanvas);
    SDL_Rect display{};
    SDL_GetDisplayBounds(0, &display);
    return {static_cast<float>(display.w), static_cast<float>(display.h)};
}

// Args: the window (WindowKind) and the renderer (stage::RenderBackend).
void PlayerWindowFrame(benchmark::State& state) {
    Video video;
    if (!video.ok) {
        state.SkipWithError("no display (run under Xvfb)");
        return;
    }
    const auto kind = static_cast<WindowKind>(state.range(0));
    const auto backend = static_cast<stage::RenderBackend>(state.range(1));
    {
        PlayerWindow window(sizeOf(kind), kind == kFullScreen ? SDL_WINDOW_BORDERLESS : 0, backend);
        PlayerWindow oneToOne(kCanvas, 0, backend);
        if (!window.ok() || !oneToOne.ok()) {
            state.SkipWithError("no window renderer");
            return;
        }
        loadContent(BENCH_PACKAGE_DIR);
        stage::AutoreleasePool pool;
        // Two scenes of the same frame, so that neither window sees an unchanged frame.
        stage::RefPtr<stage::Scene> scenes[2] = {buildScene(1), buildScene(1)};
        window.drawFrame(scenes[0].get());  // the first frame makes the textures' copies
        oneToOne.drawFrame(scenes[1].get());
        double windowSec = 0, oneSec = 0, windowCpu = 0, oneCpu = 0;
        int frame = 0;
        for (auto _ : state) {
            // The frame changes every time, as it does while the game is played: the veil
            // layer (the last child) flickers between two strengths.
            for (auto& scene : scenes) scene->children().back()->setOpacity(frame % 2 ? 255 : 254);
            ++frame;
            const double w0 = wallSeconds(), c0 = processCpuSeconds();
            window.drawFrame(scenes[0].get());
            const double w1 = wallSeconds(), c1 = processCpuSeconds();
            oneToOne.drawFrame(scenes[1].get());
            const double w2 = wallSeconds(), c2 = processCpuSeconds();
            windowSec += w1 - w0;
            oneSec += w2 - w1;
            windowCpu += c1 - c0;
            oneCpu += c2 - c1;
        }
        const double frames = static_cast<double>(state.iterations());
        state.counters["window_ms"] = windowSec / frames * 1e3;
        state.counters["one_to_one_ms"] = oneSec / frames * 1e3;
        state.counters["window_cpu_ms"] = windowCpu / frames * 1e3;
        state.counters["one_to_one_cpu_ms"] = oneCpu / frames * 1e3;
        state.counters["ratio"] = windowSec / oneSec;
        const stage::Size size = sizeOf(kind);
        state.SetLabel(std::to_string(static_cast<int>(size.width)) + "x" +
                       std::to_string(static_cast<int>(size.height)) +
                       (backend == stage::RenderBackend::Software ? " software" : " accelerated"));
    }
}
BENCHMARK(PlayerWindowFrame)
    ->ArgsProduct({{kDefaultWindow, kFullScreen},
                   {static_cast<int>(stage::RenderBackend::Software),
                    static_cast<int>(stage::RenderBackend::Accelerated)}})
    ->Unit(benchmark::kMillisecond);

void StillFrame(benchmark::State& state) {
    Video video;
    if (!video.ok) {
        state.SkipWithError("no display (run under Xvfb)");
        return;
    }
    PlayerWindow window(sizeOf(kDefaultWindow), 0, stage::chosenRenderBackend());
    if (!window.ok()) {
        state.SkipWithError("no window renderer");
        return;
    }
    loadContent(BENCH_PACKAGE_DIR);
    stage::AutoreleasePool pool;
    stage::RefPtr<stage::Scene> scene = buildScene(1);
    window.drawFrame(scene.get());
    const double c0 = processCpuSeconds();
    for (auto _ : state) window.drawFrame(scene.get());
    state.counters["cpu_ms"] =
        (processCpuSeconds() - c0) / static_cast<double>(state.iterations()) * 1e3;
}
BENCHMARK(StillFrame)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace benchframe
