/*
 * Checks how a sprite frame turns a clip of the untrimmed picture into a quad to draw and the
 * texture pixels that fill it. Each case builds a frame from a layout alone, calls quadFor and
 * compares both rectangles and the flags. No image or renderer is needed, because the result
 * depends only on the layout, the clip and the mirroring.
 */
#include <gtest/gtest.h>

#include "engine/base/autorelease_pool.h"
#include "engine/resources/sprite_frame.h"

namespace stage {
namespace {

SpriteFrameLayout layout(Rect rect, bool rotated, Vec2 offset, Size original) {
    SpriteFrameLayout l;
    l.rectPx = rect;
    l.rotated = rotated;
    l.offsetPx = offset;
    l.originalSizePx = original;
    return l;
}

// clip and expectedQuad lie in the untrimmed picture with y upwards, while expectedSource lies in
// the texture with y downwards. That is why the bottom half of a picture 8 high reads from row 4.
struct QuadCase {
    const char* what;
    SpriteFrameLayout frame;
    Rect clip;
    bool mirrorX;
    Rect expectedQuad;
    Rect expectedSource;
};

TEST(SpriteFrameQuad, TrimTurnClipAndMirrorPickTheRightPixels) {
    const SpriteFrameLayout upright = layout({0, 0, 12, 8}, false, {0, 0}, {12, 8});
    const SpriteFrameLayout turned = layout({16, 0, 12, 8}, true, {0, 0}, {12, 8});
    const SpriteFrameLayout trimmed = layout({32, 0, 8, 8}, false, {2, 2}, {16, 16});
    // The trimmed pixels start at (16 - 8) / 2 + 2 = 6, so a left half ending at 8 shows 2
    // columns. Mirrored, they start at 16 - 6 - 8 = 2 and the same clip shows 6, read from the far
    // end: 32 + 8 - 6 = 34.
    const QuadCase cases[] = {
        {"upright whole", upright, {0, 0, 12, 8}, false, {0, 0, 12, 8}, {0, 0, 12, 8}},
        {"upright left quarter", upright, {0, 0, 3, 8}, false, {0, 0, 3, 8}, {0, 0, 3, 8}},
        {"upright bottom half is the lower rows",
         upright,
         {0, 0, 12, 4},
         false,
         {0, 0, 12, 4},
         {0, 4, 12, 4}},
        {"turned whole is stored 8 wide",
         turned,
         {0, 0, 12, 8},
         false,
         {0, 0, 12, 8},
         {16, 0, 8, 12}},
        {"turned left quarter runs down the texture",
         turned,
         {0, 0, 3, 8},
         false,
         {0, 0, 3, 8},
         {16, 0, 8, 3}},
        {"turned bottom half runs along the texture",
         turned,
         {0, 0, 12, 4},
         false,
         {0, 0, 12, 4},
         {16, 0, 4, 12}},
        {"trimmed sits at its offset", trimmed, {0, 0, 16, 16}, false, {6, 6, 8, 8}, {32, 0, 8, 8}},
        {"trimmed left half", trimmed, {0, 0, 8, 16}, false, {6, 6, 2, 8}, {32, 0, 2, 8}},
        {"trimmed mirrored moves across the centre",
         trimmed,
         {0, 0, 16, 16},
         true,
         {2, 6, 8, 8},
         {32, 0, 8, 8}},
        {"trimmed mirrored left half shows its right part",
         trimmed,
         {0, 0, 8, 16},
         true,
         {2, 6, 6, 8},
         {34, 0, 6, 8}},
    };
    AutoreleasePool pool;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SpriteFrame* frame = SpriteFrame::create(nullptr, c.frame);
        const TexturedQuad quad = frame->quadFor(c.clip, c.mirrorX, false);
        EXPECT_EQ(quad.quad, c.expectedQuad);
        EXPECT_EQ(quad.sourcePx, c.expectedSource);
        EXPECT_EQ(quad.rotatedInSheet, c.frame.rotated);
        EXPECT_EQ(quad.mirrorX, c.mirrorX);
    }
}

TEST(SpriteFrameQuad, AClipOutsideThePictureHasNoArea) {
    AutoreleasePool pool;
    SpriteFrame* frame =
        SpriteFrame::create(nullptr, layout({32, 0, 8, 8}, false, {2, 2}, {16, 16}));
    // The clip ends at x = 5 and the pixels start at 6, so the overlap would be -1 wide and has to
    // become an empty size.
    const TexturedQuad quad = frame->quadFor({0, 0, 5, 16}, false, false);
    EXPECT_EQ(quad.quad.size, Size(0, 0));
}

}  // namespace
}  // namespace stage
