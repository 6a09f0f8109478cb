// A window renderer's frames: a scaled window shows the canvas drawn one pixel a point and
// scaled once, and a frame that shows nothing new is neither drawn nor shown.
#include <gtest/gtest.h>

#include <SDL.h>

#include <ostream>

#include "engine/base/autorelease_pool.h"
#include "engine/base/ref_ptr.h"
#include "engine/core/layer.h"
#include "engine/render/draw_tree.h"
#include "engine/render/sdl_renderer.h"
#include "engine/render/texture.h"
#include "engine/resources/sprite_frame.h"
#include "engine/sprite/sprite.h"
#include "tests/render/dummy_window.h"
#include "tests/render/render_test_support.h"

namespace stage {
namespace {

constexpr int kCanvasW = 640, kCanvasH = 1136;
constexpr Color4 kMarker{250, 0, 250, 255};

// A scene with a picture that has soft edges, turned, and a translucent layer over it: what
// blends, scales and turns differently when drawn some other way.
Node* buildScene(float birdDegrees) {
    Image picture = Image::filled(96, 64, testing::kBlue);
    for (int x = 0; x < 96; ++x) {
        for (int y = 0; y < 64; ++y) {
            if (x < 8 || y < 8)
                picture.setPixel(x, y, {240, 220, 40, static_cast<std::uint8_t>(x * 2 + y)});
        }
    }
    Node* root = ColorLayer::create({30, 90, 140, 255});
    Sprite* sprite = Sprite::fromFrame(SpriteFrame::createWhole(Texture::create(picture)));
    sprite->setPosition({200, 700});
    sprite->setScale(2.5f);
    sprite->setRotation(birdDegrees);
    root->addChild(sprite);
    root->addChild(ColorLayer::create({255, 255, 255, 60}));
    return root;
}

// The 1:1 frame, drawn offscreen.
Image oneToOneFrame(Node* scene) {
    auto offscreen = SdlRenderer::createOffscreen(kCanvasW, kCanvasH);
    offscreen->beginFrame();
    drawTree(*offscreen, scene);
    return *offscreen->capture();
}

// `image` scaled to `widthPx` × `heightPx` by SDL's own scaled copy.
Image scaledOnce(Image image, int widthPx, int heightPx) {
    SDL_Surface* from =
        SDL_CreateRGBSurfaceWithFormatFrom(image.rgba.data(), image.widthPx, image.heightPx, 32,
                                           image.widthPx * 4, SDL_PIXELFORMAT_RGBA32);
    SDL_Surface* to =
        SDL_CreateRGBSurfaceWithFormat(0, widthPx, heightPx, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_SetSurfaceBlendMode(from, SDL_BLENDMODE_NONE);
    EXPECT_EQ(SDL_BlitScaled(from, nullptr, to, nullptr), 0) << SDL_GetError();
    Image scaled = Image::filled(widthPx, heightPx, {});
    for (int y = 0; y < heightPx; ++y) {
        const auto* row = static_cast<const std::uint8_t*>(to->pixels) + y * to->pitch;
        std::copy(row, row + widthPx * 4, scaled.rgba.begin() + y * widthPx * 4);
    }
    SDL_FreeSurface(to);
    SDL_FreeSurface(from);
    return scaled;
}

int differingPixels(const Image& a, const Image& b) {
    int differing = 0;
    for (std::size_t i = 0; i < a.rgba.size(); i += 4) {
        // The window has no alpha channel: compare colours.
        differing += a.rgba[i] != b.rgba[i] || a.rgba[i + 1] != b.rgba[i + 1] ||
                     a.rgba[i + 2] != b.rgba[i + 2];
    }
    return differing;
}

struct WindowSize {
    int widthPx, heightPx;
    friend void PrintTo(const WindowSize& size, std::ostream* out) {
        *out << size.widthPx << "x" << size.heightPx;
    }
};

class ScaledWindowTest : public testing::DummyWindowTest,
                         public ::testing::WithParamInterface<WindowSize> {};

TEST_P(ScaledWindowTest, TheWindowShowsTheOneToOneFrameScaledOnce) {
    const WindowSize size = GetParam();
    openWindow(size.widthPx, size.heightPx);
    auto renderer = SdlRenderer::createForWindow(window, RenderBackend::Software);
    ASSERT_TRUE(renderer);
    AutoreleasePool pool;
    RefPtr<Node> scene(buildScene(25));
    renderer->beginFrame();
    drawTree(*renderer, scene.get());
    const std::optional<Image> shown = renderer->capture();
    ASSERT_TRUE(shown);
    ASSERT_EQ(shown->widthPx, size.widthPx);
    const Image expected = scaledOnce(oneToOneFrame(scene.get()), size.widthPx, size.heightPx);
    EXPECT_EQ(differingPixels(*shown, expected), 0);
}

// 1:1; the player's default window on a display 1280 pixels high; full screen on a 1080p
// display's height (letterboxed: the area is the whole output here).
INSTANTIATE_TEST_SUITE_P(Sizes, ScaledWindowTest,
                         ::testing::Values(WindowSize{640, 1136}, WindowSize{577, 1024},
                                           WindowSize{608, 1080}, WindowSize{720, 1280}));

class UnchangedFrameTest : public testing::DummyWindowTest {
  protected:
    // The player's default window on a display 1280 pixels high.
    void SetUp() override {
        openWindow(577, 1024);
        renderer = SdlRenderer::createForWindow(window, RenderBackend::Software);
        ASSERT_TRUE(renderer);
    }
    // Draws `scene` as a host does; true when the output was drawn anew.
    bool drawFrame(Node* scene) {
        renderer->beginFrame();
        drawTree(*renderer, scene);
        const bool drawn = renderer->endFrame();
        renderer->present();
        return drawn;
    }
    // Paints the output's top-left pixel behind the renderer's back.
    void mark() {
        const SDL_Rect pixel{0, 0, 1, 1};
        SDL_SetRenderDrawColor(renderer->sdlRenderer(), kMarker.r, kMarker.g, kMarker.b, 255);
        SDL_RenderFillRect(renderer->sdlRenderer(), &pixel);
    }
    bool marked() { return renderer->capture()->pixel(0, 0) == kMarker; }

    std::unique_ptr<SdlRenderer> renderer;
};

TEST_F(UnchangedFrameTest, AFrameThatShowsNothingNewIsNeitherDrawnNorShown) {
    AutoreleasePool pool;
    RefPtr<Node> scene(buildScene(25));
    EXPECT_TRUE(drawFrame(scene.get()));
    mark();
    EXPECT_FALSE(drawFrame(scene.get()));
    EXPECT_TRUE(marked()) << "the same frame was drawn again";

    // Anything that changes the picture draws it: a turn, a new size of the canvas's area.
    scene->children()[0]->setRotation(26);
    EXPECT_TRUE(drawFrame(scene.get()));
    EXPECT_FALSE(marked());
    mark();
    renderer->setCanvasArea(Rect{0, 0, 576, 1024});
    EXPECT_TRUE(drawFrame(scene.get()));
    EXPECT_FALSE(marked());
}

// A 1:1 window and the player's scaled one.
class MovedPictureTest : public UnchangedFrameTest,
                         public ::testing::WithParamInterface<WindowSize> {
  protected:
    void SetUp() override {
        openWindow(GetParam().widthPx, GetParam().heightPx);
        renderer = SdlRenderer::createForWindow(window, RenderBackend::Software);
        ASSERT_TRUE(renderer);
    }
};

TEST_P(MovedPictureTest, AMoveWithinAPixelDrawsNothingAndAMoveDrawsWhereItChanged) {
    AutoreleasePool pool;
    RefPtr<Node> scene(buildScene(0));
    Node* sprite = scene->children()[0];
    sprite->setScale(1);
    EXPECT_TRUE(drawFrame(scene.get()));
    // Unturned and unscaled copies land on whole pixels: a tenth of a point moves nothing.
    sprite->setPosition(sprite->position() + Vec2{0.1f, 0});
    EXPECT_FALSE(drawFrame(scene.get()));

    // A real move redraws the pixels it left and the ones it reached, as the whole frame would
    // draw them. In a 1:1 window what lies elsewhere is left alone; a scaled one shows its
    // canvas picture again, redrawn where it changed.
    sprite->setPosition({300, 500});
    mark();
    EXPECT_TRUE(drawFrame(scene.get()));
    const bool oneToOne = GetParam().widthPx == kCanvasW;
    EXPECT_EQ(marked(), oneToOne);
    const Image moved = *renderer->capture();
    renderer.reset();
    auto fresh = SdlRenderer::createForWindow(window, RenderBackend::Software);
    fresh->beginFrame();
    drawTree(*fresh, scene.get());
    Image whole = *fresh->capture();
    whole.setPixel(0, 0, moved.pixel(0, 0));
    EXPECT_EQ(differingPixels(moved, whole), 0);
}

INSTANTIATE_TEST_SUITE_P(Sizes, MovedPictureTest,
                         ::testing::Values(WindowSize{640, 1136}, WindowSize{577, 1024}));

TEST_F(UnchangedFrameTest, AnUncoveredWindowIsDrawnAgain) {
    AutoreleasePool pool;
    RefPtr<Node> scene(buildScene(25));
    EXPECT_TRUE(drawFrame(scene.get()));
    mark();
    SDL_Event exposed{};
    exposed.type = SDL_WINDOWEVENT;
    exposed.window.event = SDL_WINDOWEVENT_EXPOSED;
    exposed.window.windowID = SDL_GetWindowID(window);
    SDL_PushEvent(&exposed);
    EXPECT_TRUE(drawFrame(scene.get()));
    EXPECT_FALSE(marked());
}

}  // namespace
}  // namespace stage
