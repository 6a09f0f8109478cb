// A canvas area: the canvas is drawn into one rectangle of the output, and only there.
#include <gtest/gtest.h>

#include "engine/base/ref_ptr.h"
#include "engine/core/layer.h"
#include "engine/render/draw_tree.h"
#include "engine/render/sdl_renderer.h"

namespace stage {
namespace {

constexpr Color4 kClear{10, 20, 30, 255};
constexpr Color4 kGreen{0, 200, 0, 255};

TEST(CanvasAreaTest, TheCanvasFillsItsAreaAndNothingOfItLeaksPastTheEdges) {
    auto renderer = SdlRenderer::createOffscreen(1000, 700);
    ASSERT_TRUE(renderer);
    const Rect area{303, 0, 394, 700};
    renderer->setCanvasArea(area);
    // A layer twice the canvas's size from its centre: what lies beyond the canvas must not show.
    RefPtr<Node> root(ColorLayer::create(kGreen, {1280, 2272}));
    root->setPosition({-320, -568});
    renderer->beginFrame(kClear);
    drawTree(*renderer, root.get());
    const std::optional<Image> frame = renderer->capture();
    ASSERT_TRUE(frame);
    auto at = [&](int x, int y) { return frame->pixel(x, y); };
    for (const auto& [x, y] : {std::pair{303, 0}, {696, 699}, {500, 350}})
        EXPECT_EQ(at(x, y).g, kGreen.g) << x << "," << y;
    for (const auto& [x, y] : {std::pair{302, 350}, {697, 350}, {0, 0}, {999, 699}})
        EXPECT_EQ(at(x, y).b, kClear.b) << x << "," << y;
}

TEST(CanvasAreaTest, DesignPointsMapIntoTheAreaWithYUp) {
    auto renderer = SdlRenderer::createOffscreen(1000, 700);
    ASSERT_TRUE(renderer);
    renderer->setCanvasArea(Rect{303, 0, 394, 700});
    // A 64-point square at the canvas's lower-left corner lands at the area's lower-left.
    RefPtr<Node> square(ColorLayer::create(kGreen, {64, 64}));
    renderer->beginFrame(kClear);
    drawTree(*renderer, square.get());
    const std::optional<Image> frame = renderer->capture();
    ASSERT_TRUE(frame);
    const float side = 64 * 394.0f / 640;  // ≈ 39 pixels
    EXPECT_EQ(frame->pixel(304, 698).g, kGreen.g);
    EXPECT_EQ(frame->pixel(303 + static_cast<int>(side) - 2, 700 - static_cast<int>(side) + 2).g,
              kGreen.g);
    EXPECT_NE(frame->pixel(303 + static_cast<int>(side) + 2, 698).g, kGreen.g);
    EXPECT_NE(frame->pixel(304, 700 - static_cast<int>(side) - 2).g, kGreen.g);
    // Without an area the canvas is the whole output again.
    renderer->setCanvasArea(std::nullopt);
    EXPECT_FALSE(renderer->canvasArea());
}

}  // namespace
}  // namespace stage
