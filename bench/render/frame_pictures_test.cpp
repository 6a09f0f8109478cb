// The render benchmarks compare like with like: the scene graph, the naive and the tuned plain
// SDL2 programs draw the typical frame (and the sweep's frames) to the same pixels.
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "bench/render/direct_frame.h"
#include "bench/render/typical_frame.h"
#include "engine/base/autorelease_pool.h"
#include "engine/base/ref_ptr.h"
#include "engine/core/layer.h"
#include "engine/render/draw_tree.h"
#include "engine/render/sdl_renderer.h"

namespace benchframe {
namespace {

using Pixels = std::vector<Uint8>;  // RGBA, rows top to bottom

Pixels readBack(SDL_Renderer* renderer) {
    Pixels pixels(static_cast<std::size_t>(kCanvasW) * kCanvasH * 4);
    EXPECT_EQ(SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_RGBA32, pixels.data(),
                                   kCanvasW * 4),
              0);
    return pixels;
}

Pixels drawnByGraph(int sets) {
    auto renderer = stage::SdlRenderer::createOffscreen(kCanvasW, kCanvasH);
    stage::AutoreleasePool pool;
    stage::RefPtr<stage::Scene> scene = buildScene(sets);
    renderer->beginFrame();
    stage::drawTree(*renderer, scene.get());
    return readBack(renderer->sdlRenderer());
}

Pixels drawnDirectly(int sets, DirectStyle style) {
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormat(0, kCanvasW, kCanvasH, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    Pixels pixels;
    {
        DirectFrame frame(renderer, surface->format->format, sets, style);
        frame.draw();
        pixels = readBack(renderer);
    }
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
    return pixels;
}

// The pixels where two pictures differ by more than `tolerance` in some channel.
int differingPixels(const Pixels& a, const Pixels& b, int tolerance) {
    int differing = 0;
    for (std::size_t i = 0; i < a.size(); i += 4) {
        for (std::size_t c = 0; c < 4; ++c) {
            if (std::abs(int{a[i + c]} - int{b[i + c]}) > tolerance) {
                ++differing;
                break;
            }
        }
    }
    return differing;
}

// Pixels of the frame that are neither black nor the veil over black: what was drawn.
int drawnPixels(const Pixels& picture) {
    int drawn = 0;
    for (std::size_t i = 0; i < picture.size(); i += 4)
        drawn += picture[i] > 60 || picture[i + 1] > 60 || picture[i + 2] > 60;
    return drawn;
}

// How far the naive program's channels may lie from the others', in steps of 1/255. SDL blends
// its images (kept in the order read, red first) in a generic blitter and its veil as a blended
// fill; each rounds differently from the blend of pictures in the target's own order, by up to
// one step a blend, and the frame's pixels see up to four blends (skies, pillar or glyph, veil).
constexpr int kNaiveRounding = 4;

class FramePictures : public testing::TestWithParam<int> {
  protected:
    static void SetUpTestSuite() { loadContent(BENCH_PACKAGE_DIR); }
};

TEST_P(FramePictures, EverySideDrawsTheSamePixels) {
    const int sets = GetParam();
    const Pixels graph = drawnByGraph(sets);
    ASSERT_EQ(graph.size(), static_cast<std::size_t>(kCanvasW) * kCanvasH * 4);
    // The skies cover the canvas: a frame that lost its pictures would compare equal to another
    // that lost them too.
    EXPECT_GT(drawnPixels(graph), kCanvasW * kCanvasH * 9 / 10);
    EXPECT_EQ(differingPixels(graph, drawnDirectly(sets, DirectStyle::Tuned), 0), 0);
    EXPECT_EQ(differingPixels(graph, drawnDirectly(sets, DirectStyle::Naive), kNaiveRounding), 0);
}

INSTANTIATE_TEST_SUITE_P(TypicalFrameAndSweep, FramePictures, testing::Values(1, 10));

}  // namespace
}  // namespace benchframe
