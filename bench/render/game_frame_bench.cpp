// The game's typical frame (typical_frame.h) drawn three ways in the same run, frame after frame
// in turn so that the machine's drift falls on all alike:
//   graph  — our nodes, drawTree and SdlRenderer;
//   naive  — the obvious plain SDL2 program (direct_frame.h);
//   tuned  — the plain SDL2 program an expert writes (direct_frame.h).
// All three draw the same pixels (test_bench_frames compares them). Each benchmark reports the
// sides' times per frame and the ratios graph / naive and graph / tuned as counters:
//   bench_render --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
// Offscreen frames are timed in this thread's CPU time; window frames (under a display, e.g.
// Xvfb; skipped without one) in wall time, since presenting hands the pixels to the X server.
// The sweep draws the sprites (pillars, bird, glyphs) 1, 10 and 100 times over one background.
// bench_player_window measures the player's own (scaled) window.
#include <benchmark/benchmark.h>
#include <time.h>

#include <SDL.h>

#include <chrono>
#include <memory>

#include "bench/render/direct_frame.h"
#include "bench/render/typical_frame.h"
#include "engine/base/autorelease_pool.h"
#include "engine/base/ref_ptr.h"
#include "engine/core/layer.h"
#include "engine/render/draw_tree.h"
#include "engine/render/sdl_renderer.h"

namespace benchframe {
namespace {

double threadCpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}
double wallSeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

struct DirectTarget {
    SDL_Renderer* renderer;
    Uint32 format;
};

// Draws `sets` sprite sets three ways, one frame of each per iteration, and reports per frame
// "graph_ms", "naive_ms", "tuned_ms" and the ratios "graph_naive", "graph_tuned".
void frameTurns(benchmark::State& state, stage::SdlRenderer& ours, DirectTarget naiveTarget,
                DirectTarget tunedTarget, int sets, double (*clock)()) {
    loadContent(BENCH_PACKAGE_DIR);
    stage::AutoreleasePool pool;
    stage::RefPtr<stage::Scene> scene = buildScene(sets);
    DirectFrame naive(naiveTarget.renderer, naiveTarget.format, sets, DirectStyle::Naive);
    DirectFrame tuned(tunedTarget.renderer, tunedTarget.format, sets, DirectStyle::Tuned);
    auto drawOurs = [&] {
        ours.beginFrame();
        stage::drawTree(ours, scene.get());
        ours.present();
    };
    auto drawDirect = [](DirectFrame& frame, SDL_Renderer* renderer) {
        frame.draw();
        SDL_RenderPresent(renderer);
    };
    // The first frame makes the textures' copies; no side counts its upload.
    drawOurs();
    drawDirect(naive, naiveTarget.renderer);
    drawDirect(tuned, tunedTarget.renderer);
    double graphSec = 0, naiveSec = 0, tunedSec = 0;
    int frame = 0;
    for (auto _ : state) {
        // A window renderer neither draws nor shows a frame that shows nothing new; a game
        // frame changes every tick, so this one does too: the veil (the scene's last child)
        // moves between two neighbouring strengths.
        scene->children().back()->setOpacity(++frame % 2 ? 255 : 254);
        const double t0 = clock();
        drawOurs();
        const double t1 = clock();
        drawDirect(naive, naiveTarget.renderer);
        const double t2 = clock();
        drawDirect(tuned, tunedTarget.renderer);
        const double t3 = clock();
        graphSec += t1 - t0;
        naiveSec += t2 - t1;
        tunedSec += t3 - t2;
    }
    const double frames = static_cast<double>(state.iterations());
    state.counters["graph_ms"] = graphSec / frames * 1e3;
    state.counters["naive_ms"] = naiveSec / frames * 1e3;
    state.counters["tuned_ms"] = tunedSec / frames * 1e3;
    state.counters["graph_naive"] = graphSec / naiveSec;
    state.counters["graph_tuned"] = graphSec / tunedSec;
}

// An offscreen software target of the canvas's size, as the headless runner draws into.
struct OffscreenTarget {
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormat(0, kCanvasW, kCanvasH, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    ~OffscreenTarget() {
        SDL_DestroyRenderer(renderer);
        SDL_FreeSurface(surface);
    }
    DirectTarget target() const { return {renderer, surface->format->format}; }
};

void OffscreenFrame(benchmark::State& state) {
    auto ours = stage::SdlRenderer::createOffscreen(kCanvasW, kCanvasH);
    OffscreenTarget naive, tuned;
    frameTurns(state, *ours, naive.target(), tuned.target(), static_cast<int>(state.range(0)),
               threadCpuSeconds);
}
// Arg: sprite sets. 1 is the typical frame; 10 and 100 the sweep.
BENCHMARK(OffscreenFrame)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond);

// A 1:1 software window each, as the desktop host makes it.
void WindowFrame(benchmark::State& state) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        state.SkipWithError("no display (run under Xvfb)");
        return;
    }
    struct Window {
        explicit Window(const char* title)
            : window(SDL_CreateWindow(title, SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                                      kCanvasW, kCanvasH, 0)) {}
        ~Window() { SDL_DestroyWindow(window); }
        DirectTarget softwareTarget() {
            // The same hint our renderer sets, so every window presents the same way.
            SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
            renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
            return {renderer, SDL_GetWindowPixelFormat(window)};
        }
        SDL_Window* window;
        SDL_Renderer* renderer = nullptr;
    };
    {
        Window oursWindow("scene graph"), naiveWindow("naive"), tunedWindow("tuned");
        auto ours =
            stage::SdlRenderer::createForWindow(oursWindow.window, stage::RenderBackend::Software);
        const DirectTarget naive = naiveWindow.softwareTarget();
        const DirectTarget tuned = tunedWindow.softwareTarget();
        if (!ours || !naive.renderer || !tuned.renderer)
            state.SkipWithError("no software window renderer");
        else
            frameTurns(state, *ours, naive, tuned, 1, wallSeconds);
        SDL_DestroyRenderer(naive.renderer);
        SDL_DestroyRenderer(tuned.renderer);
    }
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}
BENCHMARK(WindowFrame)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace benchframe
