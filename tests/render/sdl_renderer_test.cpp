/*
 * Draws small node trees with the SDL renderer, reads the pixels back and compares them with
 * colours worked out by hand. Most tests share a 64×64 offscreen fixture: a test hangs sprites or
 * layers under its root, the frame goes through beginFrame and drawTree, and the captured image is
 * probed in design points, whose y runs upwards. The remaining tests check how the canvas
 * stretches to other output sizes, how the backend is chosen from the environment, a window
 * renderer on SDL's dummy video driver, and the refusal of a null window or an empty size.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include <SDL.h>

#include "engine/base/autorelease_pool.h"
#include "engine/core/layer.h"
#include "engine/files/file_utils.h"
#include "engine/render/draw_tree.h"
#include "engine/render/sdl_renderer.h"
#include "engine/sprite/sprite.h"
#include "tests/render/dummy_window.h"
#include "tests/render/render_test_support.h"

namespace stage {
namespace {

using testing::kBlue;
using testing::kClear;
using testing::kGreen;
using testing::kMagenta;
using testing::kRed;
using testing::kYellow;

::testing::AssertionResult near(Color4 actual, Color4 expected, int tolerance = 3) {
    // The largest difference of the three colour channels decides. Alpha is left out, so an
    // expected kClear matches the black that beginFrame painted.
    const int d = std::max({std::abs(actual.r - expected.r), std::abs(actual.g - expected.g),
                            std::abs(actual.b - expected.b)});
    if (d <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got (" << int(actual.r) << "," << int(actual.g) << ","
                                         << int(actual.b) << ") wanted (" << int(expected.r) << ","
                                         << int(expected.g) << "," << int(expected.b) << ")";
}

// A 64×64 target showing a 64×64 canvas, so one design point is one pixel (y flipped).
class OffscreenTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The canvas size has to be set as well: a new renderer starts with a 640×1136 canvas,
        // which would be squeezed into the 64 pixels and break the one-point-one-pixel rule that
        // the probes rely on.
        renderer = SdlRenderer::createOffscreen(64, 64);
        ASSERT_TRUE(renderer);
        renderer->setCanvasSize({64, 64});
        sheet = Texture::create(testing::makeSheetImage());
        root = Node::create();
    }
    // The rectangle keeps the picture's upright size even when `rotated` is set. The turned arrow
    // is given as 12×8 at (16, 0), although its pixels fill 8 columns and 12 rows of the sheet.
    SpriteFrame* frame(Rect rect, bool rotated, Vec2 offset, Size original) {
        SpriteFrameLayout layout;
        layout.rectPx = rect;
        layout.rotated = rotated;
        layout.offsetPx = offset;
        layout.originalSizePx = original;
        return SpriteFrame::create(sheet.get(), layout);
    }
    SpriteFrame* upright() { return frame({0, 0, 12, 8}, false, {0, 0}, {12, 8}); }
    SpriteFrame* turned() { return frame({16, 0, 12, 8}, true, {0, 0}, {12, 8}); }
    Sprite* addSprite(SpriteFrame* f, Vec2 at, float scale) {
        Sprite* sprite = Sprite::fromFrame(f);
        sprite->setPosition(at);
        sprite->setScale(scale);
        root->addChild(sprite);
        return sprite;
    }
    // Renders the current tree as one complete frame and returns its pixels. A failed capture is
    // reported with EXPECT, because ASSERT cannot be used in a function that returns a value; the
    // caller then gets an empty image.
    Image drawn() {
        renderer->beginFrame({0, 0, 0, 255});
        drawTree(*renderer, root);
        renderer->present();
        std::optional<Image> image = renderer->capture();
        EXPECT_TRUE(image);
        return image ? *image : Image();
    }
    // The pixel under design point (x, y).
    static Color4 at(const Image& image, int x, int y) { return image.pixel(x, 63 - y); }

    // Declared first so that it exists before SetUp creates the nodes and is destroyed after the
    // renderer and the sheet reference. `root` is a plain pointer and holds no reference itself.
    AutoreleasePool pool;
    std::unique_ptr<SdlRenderer> renderer;
    RefPtr<Texture> sheet;
    Node* root = nullptr;
};

struct OrientationCase {
    const char* what;
    bool turnedInSheet;
    bool flipX, flipY;
    float rotation;
    Color4 topLeft, topRight, bottomLeft, bottomRight;
};

TEST_F(OffscreenTest, SpritesShowTheirPictureUprightTurnedMirroredAndRotated) {
    const OrientationCase cases[] = {
        {"upright", false, false, false, 0, kRed, kGreen, kBlue, kYellow},
        {"stored turned in the sheet", true, false, false, 0, kRed, kGreen, kBlue, kYellow},
        {"mirrored left-right", false, true, false, 0, kGreen, kRed, kYellow, kBlue},
        {"turned and mirrored top-bottom", true, false, true, 0, kBlue, kYellow, kRed, kGreen},
        {"a quarter turn clockwise", false, false, false, 90, kBlue, kRed, kYellow, kGreen},
        {"turned in the sheet, a quarter turn back", true, false, false, -90, kGreen, kYellow, kRed,
         kBlue},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        root->removeAllChildren();
        // At scale 4 the 12×8 picture covers x 8..56 and y 16..48; after a quarter turn it covers
        // x 16..48 and y 8..56. The four probes at 24 and 40 fall inside separate quadrants in
        // both cases, so one set of points serves every row of the table.
        Sprite* sprite = addSprite(c.turnedInSheet ? turned() : upright(), {32, 32}, 4);
        sprite->setFlipX(c.flipX);
        sprite->setFlipY(c.flipY);
        sprite->setRotation(c.rotation);
        const Image image = drawn();
        EXPECT_TRUE(near(at(image, 24, 40), c.topLeft));
        EXPECT_TRUE(near(at(image, 40, 40), c.topRight));
        EXPECT_TRUE(near(at(image, 24, 24), c.bottomLeft));
        EXPECT_TRUE(near(at(image, 40, 24), c.bottomRight));
    }
}

TEST_F(OffscreenTest, ATrimmedFrameDrawsWhereItSatBeforeTrimming) {
    // 16×16 original at scale 2 covers 16..48; the 8×8 part sits at 6..14, so 28..44.
    Sprite* sprite = addSprite(frame({32, 0, 8, 8}, false, {2, 2}, {16, 16}), {32, 32}, 2);
    // The sprite reports the untrimmed size, which is also what its position is centred on.
    EXPECT_EQ(sprite->size(), Size(16, 16));
    const Image image = drawn();
    EXPECT_TRUE(near(at(image, 36, 36), kMagenta));
    // One pixel inside the top-left corner of 28..44. The probes at x = 26 and y = 45 lie just
    // outside that square but still within the original's 16..48, so a part stretched over the
    // whole original would fail.
    EXPECT_TRUE(near(at(image, 29, 43), kMagenta));
    EXPECT_TRUE(near(at(image, 26, 36), kClear));
    EXPECT_TRUE(near(at(image, 36, 45), kClear));
    EXPECT_TRUE(near(at(image, 20, 20), kClear));
}

TEST_F(OffscreenTest, TintAndOpacityMultiplyIntoTheTexture) {
    RefPtr<Texture> white = Texture::create(Image::filled(4, 4, {255, 255, 255, 255}));
    Sprite* sprite = addSprite(SpriteFrame::createWhole(white.get()), {32, 32}, 8);
    sprite->setColor({255, 0, 0});
    sprite->setOpacity(128);
    // White times the red tint is (255, 0, 0); at 128/255 over black that leaves 128 in red.
    EXPECT_TRUE(near(at(drawn(), 32, 32), {128, 0, 0, 255}));
}

TEST_F(OffscreenTest, AHalfOpaqueColourLayerBlendsOverWhatIsThere) {
    root->addChild(ColorLayer::create({0, 0, 255, 255}, Size(64, 64)));
    // The veil covers only the lower half, y 0..32. There white at 128/255 over blue lifts red and
    // green to 128 and leaves blue at 255, while the probe at y = 50 sees the plain blue layer.
    ColorLayer* veil = ColorLayer::create({255, 255, 255, 255}, Size(64, 32));
    veil->setOpacity(128);
    root->addChild(veil);
    const Image image = drawn();
    EXPECT_TRUE(near(at(image, 10, 10), {128, 128, 255, 255}));
    EXPECT_TRUE(near(at(image, 10, 50), {0, 0, 255, 255}));
}

TEST_F(OffscreenTest, OpaquePartsAtAnOpacityBlendAndTransparentPartsStayClear) {
    // Green, opaque but for a transparent top-left quarter (rows 0-3 are the picture's top).
    Image picture = Image::filled(8, 8, kGreen);
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x) picture.setPixel(x, y, kClear);
    }
    RefPtr<Texture> texture = Texture::create(std::move(picture));
    root->addChild(ColorLayer::create(kBlue, Size(64, 64)));
    // Covers x 0..32 and y 16..48, so the transparent quarter is x 0..16, y 32..48. The second
    // sprite starts at x = 32; the two never overlap and each blends with the blue layer alone.
    Sprite* whole = addSprite(SpriteFrame::createWhole(texture.get()), {16, 32}, 4);
    whole->setOpacity(128);
    SpriteFrameLayout opaqueHalf;
    // Rows 4 to 7 hold no transparent pixel, so this frame is opaque throughout although its
    // texture is not.
    opaqueHalf.rectPx = Rect(0, 4, 8, 4);
    opaqueHalf.originalSizePx = Size(8, 4);
    Sprite* bottom = addSprite(SpriteFrame::create(texture.get(), opaqueHalf), {48, 32}, 4);
    bottom->setOpacity(128);
    const Image image = drawn();
    const Color4 halfGreenOverBlue{40, 140, 145, 255};        // kGreen and kBlue half and half
    EXPECT_TRUE(near(at(image, 8, 40), kBlue));               // the transparent quarter
    EXPECT_TRUE(near(at(image, 24, 40), halfGreenOverBlue));  // its opaque neighbour
    EXPECT_TRUE(near(at(image, 8, 24), halfGreenOverBlue));
    EXPECT_TRUE(near(at(image, 48, 32), halfGreenOverBlue));  // the opaque half on its own
}

TEST_F(OffscreenTest, ASourceReachingOutsideTheTextureIsClippedToIt) {
    RefPtr<Texture> small = Texture::create(Image::filled(8, 8, {255, 255, 255, 255}));
    TexturedQuad quad;
    quad.texture = small.get();
    // The 16 source pixels spread over 32 points, two points each. The texture's part is the right
    // half and the lower half of the quad, x 16..32 and y 0..16, and the rest must stay background
    // instead of repeating or stretching edge pixels.
    quad.sourcePx = Rect(-8, -8, 16, 16);  // only its lower-right quarter is in the texture
    quad.quad = Rect(0, 0, 32, 32);
    renderer->beginFrame({0, 0, 0, 255});
    renderer->drawTexturedQuad(Affine::identity(), quad, 1);
    const Image image = *renderer->capture();
    EXPECT_TRUE(near(at(image, 24, 8), {255, 255, 255, 255}));
    EXPECT_TRUE(near(at(image, 8, 24), kClear));
    EXPECT_TRUE(near(at(image, 24, 24), kClear));
}

TEST_F(OffscreenTest, ATextureOutlivesTheRendererThatDrewIt) {
    addSprite(upright(), {32, 32}, 4);
    EXPECT_TRUE(near(at(drawn(), 24, 40), kRed));
    // The new renderer is created before the assignment destroys the old one. The same texture
    // must then draw again through a renderer that has never seen it.
    renderer = SdlRenderer::createOffscreen(64, 64);
    renderer->setCanvasSize({64, 64});
    EXPECT_TRUE(near(at(drawn(), 24, 40), kRed));
    // The order is the point of the test: the renderer goes first, then the fixture's reference to
    // the sheet, then the sprite that still uses it. Nothing is asserted afterwards; releasing the
    // texture simply must not need a renderer.
    renderer.reset();
    sheet.reset();
    root->removeAllChildren();  // the last reference goes with no renderer left
}

TEST_F(OffscreenTest, AScreenshotIsAPngOfTheFrame) {
    addSprite(upright(), {32, 32}, 4);
    drawn();
    const std::string file = (std::filesystem::temp_directory_path() /
                              ("wingbeat-shot-" + std::to_string(::getpid()) + ".png"))
                                 .string();
    ASSERT_TRUE(renderer->saveScreenshot(file));
    std::optional<std::string> bytes = FileUtils::readPath(file);
    // Removed before the checks that follow, so a failure in them leaves no file behind.
    std::filesystem::remove(file);
    ASSERT_TRUE(bytes);
    std::optional<Image> image = decodeImage(*bytes, file);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->widthPx, 64);
    EXPECT_TRUE(near(at(*image, 24, 40), kRed));
}

struct FitCase {
    int widthPx, heightPx;
};

TEST(ExactFit, TheCanvasStretchesToAnyOutputOnBothAxes) {
    // The sizes scale the two axes differently, apart from the first, which is 1:1. For example,
    // 320×284 halves the width but quarters the height.
    const FitCase cases[] = {{640, 1136}, {320, 284}, {1000, 500}, {90, 1600}};
    AutoreleasePool pool;
    Node* root = Node::create();
    root->addChild(
        ColorLayer::create({255, 0, 0, 255}, Size(320, 568)));  // the canvas's lower-left quarter
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.widthPx) + "x" + std::to_string(c.heightPx));
        auto renderer = SdlRenderer::createOffscreen(c.widthPx, c.heightPx);
        ASSERT_TRUE(renderer);
        EXPECT_EQ(renderer->outputSizePx(), Size(c.widthPx, c.heightPx));
        renderer->beginFrame({0, 0, 0, 255});
        drawTree(*renderer, root);
        const Image image = *renderer->capture();
        const int w = c.widthPx, h = c.heightPx;
        // Image rows count from the top here, so 3h/4 lies in the lower half. The probes two
        // pixels either side of w/2, and two above h/2, pin the layer's edges to the middle of the
        // output on both axes.
        EXPECT_TRUE(near(image.pixel(w / 4, 3 * h / 4), {255, 0, 0, 255}));
        EXPECT_TRUE(near(image.pixel(w / 2 - 2, h - 2), {255, 0, 0, 255}));
        EXPECT_TRUE(near(image.pixel(w / 2 + 2, h - 2), {0, 0, 0, 255}));
        EXPECT_TRUE(near(image.pixel(w / 4, h / 2 - 2), {0, 0, 0, 255}));
        EXPECT_TRUE(near(image.pixel(3 * w / 4, h / 4), {0, 0, 0, 255}));
    }
}

TEST(RenderBackendChoice, SoftwareUnlessThePlayerAsksOtherwise) {
    EXPECT_EQ(parseRenderBackend("software"), RenderBackend::Software);
    EXPECT_EQ(parseRenderBackend("accelerated"), RenderBackend::Accelerated);
    EXPECT_FALSE(parseRenderBackend("opengl"));
    ::unsetenv("WINGBEAT_RENDERER");
    // The variable is read at each call, so every change below takes effect at once. An unknown
    // value falls back to software just as an unset one does.
    EXPECT_EQ(chosenRenderBackend(), RenderBackend::Software);
    ::setenv("WINGBEAT_RENDERER", "accelerated", 1);
    EXPECT_EQ(chosenRenderBackend(), RenderBackend::Accelerated);
    ::setenv("WINGBEAT_RENDERER", "fast please", 1);
    EXPECT_EQ(chosenRenderBackend(), RenderBackend::Software);
    ::unsetenv("WINGBEAT_RENDERER");
}

using testing::DummyWindowTest;

TEST_F(DummyWindowTest, AWindowRendererStretchesTheCanvasToTheWindow) {
    openWindow(320, 284);
    auto renderer = SdlRenderer::createForWindow(window, RenderBackend::Software);
    ASSERT_TRUE(renderer);
    EXPECT_EQ(renderer->outputSizePx(), Size(320, 284));
    AutoreleasePool pool;
    Node* root = Node::create();
    root->addChild(ColorLayer::create({255, 0, 0, 255}, Size(320, 568)));
    renderer->beginFrame({0, 0, 0, 255});
    drawTree(*renderer, root);
    // Captured before present, since SDL does not promise what the back buffer holds afterwards.
    std::optional<Image> frame = renderer->capture();
    renderer->present();
    ASSERT_TRUE(frame);
    // The layer fills the left 160 columns and the lower 142 rows; (80, 213) is the middle of that
    // part and (240, 71) the middle of the opposite quarter.
    EXPECT_EQ(frame->pixel(80, 213), (Color4{255, 0, 0, 255}));
    EXPECT_EQ(frame->pixel(240, 71), (Color4{0, 0, 0, 255}));
}

TEST(WindowRenderer, NoWindowGivesNoRendererAndOneLogLine) {
    int lines = 0;
    setLogSink([&](LogLevel, std::string_view) { ++lines; });
    EXPECT_FALSE(SdlRenderer::createForWindow(nullptr, RenderBackend::Software));
    EXPECT_FALSE(SdlRenderer::createOffscreen(0, 10));
    // The sink refers to the local `lines`, so it has to be taken out before the test returns. The
    // checks above use EXPECT, which lets a failing test still reach this step.
    setLogSink({});
    EXPECT_EQ(lines, 2);
}

}  // namespace
}  // namespace stage
