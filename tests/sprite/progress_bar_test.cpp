/*
 * Checks which part of a sprite a ProgressBar shows and draws. The tests wrap a 200 by 20 sprite
 * in a bar, set midpoint, rate and percent, and compare either the computed rectangle or the quads
 * that a recording renderer received. The last test lets an action drive the percent over engine
 * ticks.
 */
#include <gtest/gtest.h>

#include "engine/core/actions.h"
#include "engine/resources/texture_cache.h"
#include "engine/sprite/progress_bar.h"
#include "tests/core/engine_fixture.h"
#include "tests/render/recording_renderer.h"
#include "tests/render/render_test_support.h"

namespace stage {
namespace {

// The frame starts at the texture's origin and its original size equals its rectangle, so no
// trimming offset enters the expected numbers. The texture is 200 by 20 whatever `size` says, so
// `size` should stay within that.
Sprite* barSprite(Size size) {
    SpriteFrameLayout layout;
    layout.rectPx = Rect({0, 0}, size);
    layout.originalSizePx = size;
    return Sprite::fromFrame(
        SpriteFrame::create(Texture::create(Image::filled(200, 20, {255, 255, 255, 255})), layout));
}

// `midpoint` is the point the bar grows from, as a fraction of the size, and `rate` says how far
// each axis follows the percent; an axis with rate 0 stays at full length.
struct ShownCase {
    const char* what;
    Vec2 midpoint;
    Vec2 rate;
    float percent;
    Rect shown;
};

TEST(ProgressBar, ShowsTheShareOfTheSpriteThatMidpointRateAndPercentSay) {
    // From the right at 25 %: the width is 200 * 0.25 = 50 and x is 1 * (200 - 50) = 150. From the
    // centre at 50 %: 100 by 10, starting at 0.5 * 100 = 50 and 0.5 * 10 = 5.
    const ShownCase cases[] = {
        {"from the left at 40 %", {0, 0}, {1, 0}, 40, {0, 0, 80, 20}},
        {"from the left at 0 % shows nothing", {0, 0}, {1, 0}, 0, {0, 0, 0, 20}},
        {"from the left at 100 %", {0, 0}, {1, 0}, 100, {0, 0, 200, 20}},
        {"from the right at 25 %", {1, 0}, {1, 0}, 25, {150, 0, 50, 20}},
        {"from the bottom at 50 %", {0, 0}, {0, 1}, 50, {0, 0, 200, 10}},
        {"from the centre on both axes at 50 %", {0.5f, 0.5f}, {1, 1}, 50, {50, 5, 100, 10}},
        {"above 100 is held at 100", {0, 0}, {1, 0}, 250, {0, 0, 200, 20}},
        {"below 0 is held at 0", {0, 0}, {1, 0}, -5, {0, 0, 0, 20}},
    };
    AutoreleasePool pool;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ProgressBar* bar = ProgressBar::create(barSprite({200, 20}));
        bar->setMidpoint(c.midpoint);
        bar->setBarChangeRate(c.rate);
        bar->setPercent(c.percent);
        EXPECT_EQ(bar->shownRect(), c.shown);
    }
}

TEST(ProgressBar, TakesItsSpritesSizeStartsEmptyAndFillsFromTheLeft) {
    AutoreleasePool pool;
    ProgressBar* bar = ProgressBar::create(barSprite({200, 20}));
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->size(), Size(200, 20));
    EXPECT_EQ(bar->anchor(), Vec2(0.5f, 0.5f));
    EXPECT_EQ(bar->percent(), 0);
    EXPECT_EQ(bar->midpoint(), Vec2(0, 0));
    EXPECT_EQ(bar->barChangeRate(), Vec2(1, 0));
    EXPECT_EQ(ProgressBar::create(nullptr), nullptr);
}

TEST(ProgressBar, DrawsOnlyTheShownPartOfThePicture) {
    AutoreleasePool pool;
    Sprite* sprite = barSprite({200, 20});
    // The colour is set on the sprite and not on the bar, so the tint checked below must come from
    // the wrapped sprite.
    sprite->setColor({255, 0, 0});
    ProgressBar* bar = ProgressBar::create(sprite);
    bar->setPercent(40);
    testing::RecordingRenderer renderer;
    bar->draw(renderer, Affine::identity(), 1);
    ASSERT_EQ(renderer.quads.size(), 1u);
    EXPECT_EQ(renderer.quads[0].quad.quad, Rect(0, 0, 80, 20));
    // Picture and quad must be cut alike; cutting the quad alone would squeeze the whole picture
    // into 80 units.
    EXPECT_EQ(renderer.quads[0].quad.sourcePx, Rect(0, 0, 80, 20));
    EXPECT_EQ(renderer.quads[0].quad.tint, (Color3{255, 0, 0}));

    bar->setPercent(0);
    // The recorder keeps adding to its list, so the first draw's quad has to go before emptiness
    // means anything.
    renderer.quads.clear();
    bar->draw(renderer, Affine::identity(), 1);
    EXPECT_TRUE(renderer.quads.empty());
}

class ProgressBarAction : public testing::EngineFixture {};

TEST_F(ProgressBarAction, ProgressToAnimatesThePercent) {
    ProgressBar* bar = ProgressBar::create(barSprite({200, 20}));
    scene->addChild(bar);
    bar->runAction(act::progressTo(0.5, 80));  // 30 ticks
    ticks(15);
    // 15 of 30 ticks give half of 80. One tick is worth about 2.7, so the tolerance of 0.5 still
    // catches an animation that is a tick off.
    EXPECT_NEAR(bar->percent(), 40, 0.5);
    ticks(15);
    EXPECT_FLOAT_EQ(bar->percent(), 80);
}

}  // namespace
}  // namespace stage
