/*
 * Renders one composed scene offscreen and compares the frame with a stored reference image, pixel
 * by pixel. The fixture prepares a temporary resource tree and loads the sprite sheet, buildScene
 * assembles the nodes, and the test draws, captures and counts differing pixels. An environment
 * variable makes the test rewrite the reference before comparing. The sprite, texture and font
 * caches are shared between tests, so they are emptied after each run.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/base/autorelease_pool.h"
#include "engine/core/layer.h"
#include "engine/render/draw_tree.h"
#include "engine/render/sdl_renderer.h"
#include "engine/resources/sprite_frame_cache.h"
#include "engine/resources/texture_cache.h"
#include "engine/sprite/progress_bar.h"
#include "engine/sprite/sprite.h"
#include "engine/text/label.h"
#include "tests/render/render_test_support.h"

namespace stage {
namespace {

// Two pixels differ when a channel is off by more than this; rasterisers may round edges
// differently, so a few such pixels are allowed.
constexpr int kChannelTolerance = 24;
// For the 320×568 frame this is 0.002 × 181760 = 363.52, cut down to 363 pixels.
constexpr double kAllowedDifferingShare = 0.002;

class ScreenshotTest : public testing::ResourceTreeFixture {
  protected:
    void SetUp() override {
        // The base class creates the temporary root and the sheet texture, so it has to run before
        // bar.png is written there and the sheet is loaded.
        ResourceTreeFixture::SetUp();
        Image bar(Image::filled(100, 16, {0, 0, 0, 255}));
        // Rows 0-1 and 14-15 stay black as a border, and the red channel varies by column, so a
        // bar that is cropped or stretched wrongly changes the picture.
        for (int x = 0; x < 100; ++x) {
            for (int y = 2; y < 14; ++y)
                bar.setPixel(x, y, {static_cast<std::uint8_t>(60 + 2 * x), 200, 80, 255});
        }
        ASSERT_TRUE(writePng(bar, path("bar.png")));
        ASSERT_TRUE(SpriteFrameCache::shared().addSheet("sheets/sheet.plist"));
    }
    void TearDown() override {
        // Caches go first, the folder their files came from last; entries left behind would carry
        // over into the next test's fresh tree.
        SpriteFrameCache::shared().removeAll();
        TextureCache::shared().removeAll();
        forgetBitmapFonts();
        ResourceTreeFixture::TearDown();
    }

    // The scene: nested turned and stretched sprites, a trimmed sprite, a half-opaque colour
    // layer over them, a label and a progress bar at 40 %.
    Scene* buildScene() {
        // Nodes are handed around as plain pointers, so the caller keeps an AutoreleasePool open
        // while it builds and draws the scene.
        Scene* scene = Scene::create();
        scene->addChild(ColorLayer::create({30, 40, 70, 255}));

        Node* arm = Node::create();
        arm->setPosition(180, 840);
        arm->setRotation(30);
        // Unequal scales on a turned parent shear its turned children. The hand and finger
        // therefore come out right only if whole matrices are multiplied, not if angles and scales
        // are added up separately.
        arm->setScaleX(8);
        arm->setScaleY(5);
        scene->addChild(arm);
        Sprite* hand = Sprite::fromFrameName("arrow.png");
        hand->setPosition(20, 10);
        hand->setRotation(45);
        hand->setScaleX(1.5f);
        arm->addChild(hand);
        // The same picture as the hand, but from the frame stored turned in the sheet, which adds
        // the sheet's own quarter turn to the nested transforms.
        Sprite* finger = Sprite::fromFrameName("arrow_turned.png");
        finger->setPosition(12, 8);
        finger->setRotation(-60);
        finger->setScale(0.75f);
        hand->addChild(finger);

        Sprite* trimmed = Sprite::fromFrameName("trimmed.png");
        trimmed->setPosition(480, 820);
        trimmed->setScale(6);
        scene->addChild(trimmed);
        Sprite* stretched = Sprite::fromFrameName("arrow_turned.png");
        stretched->setPosition(460, 560);
        stretched->setScaleX(8);
        stretched->setScaleY(5);
        stretched->setRotation(15);
        scene->addChild(stretched);

        // Covers y 420 to 720 across the full width, over the stretched sprite at y 560 and below
        // the trimmed one at 820. It is added after the sprites so that it blends over them.
        ColorLayer* veil = ColorLayer::create({255, 255, 255, 255}, Size(640, 300));
        veil->setPosition(0, 420);
        veil->setOpacity(128);
        scene->addChild(veil);

        Label* label = Label::create("fonts/digits.fnt", "40%");
        label->setPosition(320, 300);
        label->setScale(3);
        label->setColor({255, 230, 120});
        scene->addChild(label);

        // The trough is the bar's own picture, tinted dark and placed identically, so it shows
        // wherever the progress bar does not reach.
        Sprite* trough = Sprite::fromImage("bar.png");
        trough->setPosition(320, 150);
        trough->setScale(4);
        trough->setColor({90, 90, 90});
        scene->addChild(trough);
        ProgressBar* bar = ProgressBar::create(Sprite::fromImage("bar.png"));
        // The bar grows along x only, from its left end. At scale 4 it is 400 wide, from x 120 to
        // 520, so 40 % ends at 280.
        bar->setMidpoint({0, 0});
        bar->setBarChangeRate({1, 0});
        bar->setPercent(40);
        bar->setPosition(320, 150);
        bar->setScale(4);
        scene->addChild(bar);
        return scene;
    }
};

TEST_F(ScreenshotTest, ASmallSceneMatchesItsReferenceImage) {
    AutoreleasePool pool;
    // Half the canvas's 640×1136 on each axis, so one pixel spans two design points each way.
    auto renderer = SdlRenderer::createOffscreen(320, 568);
    ASSERT_TRUE(renderer);
    renderer->beginFrame();
    drawTree(*renderer, buildScene());
    renderer->present();
    std::optional<Image> frame = renderer->capture();
    ASSERT_TRUE(frame);

    // Points into the fixture folder itself, not the temporary copy, so an update outlives the
    // test.
    const std::string reference = std::string(WINGBEAT_RENDER_FIXTURES) + "/scene_reference.png";
    // With the variable set, the comparison below reads the frame just written and so says nothing
    // about earlier output.
    if (std::getenv("WINGBEAT_UPDATE_REFERENCE")) {
        ASSERT_TRUE(writePng(*frame, reference));
    }
    std::optional<std::string> bytes = FileUtils::readPath(reference);
    ASSERT_TRUE(bytes) << "no reference image at " << reference;
    std::optional<Image> expected = decodeImage(*bytes, reference);
    ASSERT_TRUE(expected);
    // Sizes must agree before the loop, which uses the frame's bounds to read both images.
    ASSERT_EQ(expected->widthPx, frame->widthPx);
    ASSERT_EQ(expected->heightPx, frame->heightPx);

    int differing = 0;
    for (int y = 0; y < frame->heightPx; ++y) {
        for (int x = 0; x < frame->widthPx; ++x) {
            const Color4 a = frame->pixel(x, y), b = expected->pixel(x, y);
            // Channels widen to int before subtraction, so a difference can be negative and needs
            // abs. Alpha is left out of the comparison.
            if (std::abs(a.r - b.r) > kChannelTolerance ||
                std::abs(a.g - b.g) > kChannelTolerance ||
                std::abs(a.b - b.b) > kChannelTolerance) {
                ++differing;
            }
        }
    }
    const int allowed = static_cast<int>(kAllowedDifferingShare * frame->widthPx * frame->heightPx);
    if (differing > allowed)
        writePng(*frame, "scene_actual.png");  // next to the test, for a look
    EXPECT_LE(differing, allowed) << "the frame was written to scene_actual.png";
    // Loading and drawing must not log either; the capture has run since the end of the base
    // SetUp.
    EXPECT_TRUE(logLines.empty());
}

}  // namespace
}  // namespace stage
