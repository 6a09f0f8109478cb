/*
 * Checks how a Sprite takes its size, texture and name from a sprite frame or a whole image, and
 * what it hands to the renderer. Sprites are looked up by name through the shared frame and
 * texture caches, which the fixture fills from a test resource tree and empties again after each
 * test. Drawing is checked on the quads a recording renderer collects.
 */
#include <gtest/gtest.h>

#include "engine/base/autorelease_pool.h"
#include "engine/resources/sprite_frame_cache.h"
#include "engine/resources/texture_cache.h"
#include "engine/sprite/sprite.h"
#include "tests/render/recording_renderer.h"
#include "tests/render/render_test_support.h"

namespace stage {
namespace {

class SpriteTest : public testing::ResourceTreeFixture {
  protected:
    void SetUp() override {
        // The base class goes first because the sheet is read from the resource tree it provides.
        // If the sheet does not load, the fatal assertion keeps the test body from running.
        ResourceTreeFixture::SetUp();
        ASSERT_TRUE(SpriteFrameCache::shared().addSheet("sheets/sheet.plist"));
    }
    void TearDown() override {
        // Both caches are shared by the whole process, so entries left here would be found by the
        // next test. They are emptied before the base class takes its tree down.
        SpriteFrameCache::shared().removeAll();
        TextureCache::shared().removeAll();
        ResourceTreeFixture::TearDown();
    }
    // As a member, the pool outlasts TearDown: it is destroyed with the fixture object, after the
    // caches have been emptied.
    AutoreleasePool pool;
};

TEST_F(SpriteTest, AFrameSpriteHasTheOriginalSizeAndIsAnchoredAtItsCentre) {
    Sprite* sprite = Sprite::fromFrameName("trimmed.png");
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->size(), Size(16, 16));
    EXPECT_EQ(sprite->anchor(), Vec2(0.5f, 0.5f));
    sprite->setPosition(100, 100);
    // The anchor 0.5 of a 16 by 16 sprite is the local point (8, 8), which must land on the
    // position.
    EXPECT_EQ(sprite->toWorld({8, 8}), Vec2(100, 100));
}

TEST_F(SpriteTest, AnImageSpriteShowsTheWholeImage) {
    Sprite* sprite = Sprite::fromImage("fonts/digits.png");
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->size(), Size(256, 32));
    EXPECT_EQ(sprite->frame()->texture(), TextureCache::shared().find("fonts/digits.png"));
    EXPECT_EQ(sprite->frame()->name(), "fonts/digits.png");
}

TEST_F(SpriteTest, MissingFramesAndImagesGiveNullAndOneLogLine) {
    EXPECT_EQ(Sprite::fromFrameName("nope.png"), nullptr);
    EXPECT_EQ(logLines.size(), 1u);
    EXPECT_EQ(Sprite::fromImage("nope.png"), nullptr);
    // The count is a running total: one line for the frame name, a second for the image.
    EXPECT_EQ(logLines.size(), 2u);
    EXPECT_EQ(Sprite::fromFrame(nullptr), nullptr);
}

TEST_F(SpriteTest, ChangingTheFrameTakesItsSizeAndAMissingNameChangesNothing) {
    Sprite* sprite = Sprite::fromFrameName("trimmed.png");
    ASSERT_TRUE(sprite->setFrame("arrow.png"));
    EXPECT_EQ(sprite->size(), Size(12, 8));
    EXPECT_EQ(sprite->frame()->name(), "arrow.png");
    EXPECT_FALSE(sprite->setFrame("nope.png"));
    // Compares the frame object itself, so a failed change may not even swap in an equal copy.
    EXPECT_EQ(sprite->frame(), SpriteFrameCache::shared().frame("arrow.png"));
    EXPECT_EQ(logLines.size(), 1u);
}

TEST_F(SpriteTest, DrawsTheTrimmedPartAtItsPlaceTintedWithTheNodeColour) {
    Sprite* sprite = Sprite::fromFrameName("trimmed.png");
    sprite->setColor({10, 20, 30});
    testing::RecordingRenderer renderer;
    sprite->draw(renderer, Affine::identity(), 0.5f);
    ASSERT_EQ(renderer.quads.size(), 1u);
    const auto& drawn = renderer.quads[0];
    // The picture is 8 by 8 inside an original of 16 by 16. Centred, it would start at (16 - 8) /
    // 2 = 4; this frame sits 2 further along both axes, hence 6.
    EXPECT_EQ(drawn.quad.quad, Rect(6, 6, 8, 8));
    EXPECT_EQ(drawn.quad.sourcePx, Rect(32, 0, 8, 8));
    EXPECT_EQ(drawn.quad.tint, (Color3{10, 20, 30}));
    EXPECT_EQ(drawn.quad.texture, TextureCache::shared().find("sheets/sheet.png"));
    EXPECT_FLOAT_EQ(drawn.opacity, 0.5f);
}

TEST_F(SpriteTest, ASpriteWithoutFrameOrTextureDrawsNothing) {
    testing::RecordingRenderer renderer;
    Sprite::create()->draw(renderer, Affine::identity(), 1);
    // The layout has a real size, so it is the missing texture and not an empty rectangle that
    // keeps the second sprite from drawing.
    SpriteFrameLayout layout;
    layout.rectPx = Rect(0, 0, 4, 4);
    layout.originalSizePx = Size(4, 4);
    Sprite::fromFrame(SpriteFrame::create(nullptr, layout))->draw(renderer, Affine::identity(), 1);
    EXPECT_TRUE(renderer.quads.empty());
}

}  // namespace
}  // namespace stage
