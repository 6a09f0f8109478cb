#include "engine/render/opaque_runs.h"

#include <gtest/gtest.h>

namespace stage {
namespace {

TEST(OpaqueRuns, ARectangleIsOpaqueOnlyWhenEveryPixelInItIs) {
    // 10×6: opaque but for a translucent pixel at (6, 2) and a transparent column at x = 9.
    Image image = Image::filled(10, 6, {10, 20, 30, 255});
    image.setPixel(6, 2, {10, 20, 30, 254});
    for (int y = 0; y < 6; ++y) image.setPixel(9, y, {0, 0, 0, 0});
    const OpaqueRuns runs(image);
    struct Case {
        int x, y, w, h;
        bool opaque;
    };
    const Case cases[] = {
        {0, 0, 6, 6, true},    // left of the translucent pixel
        {7, 0, 2, 6, true},    // between it and the transparent column
        {0, 3, 9, 3, true},    // below it
        {0, 0, 7, 3, false},   // holds it
        {6, 2, 1, 1, false},   // is it
        {0, 0, 10, 1, false},  // reaches the transparent column
        {0, 0, 9, 7, false},   // reaches below the image
        {-1, 0, 2, 2, false},  // reaches left of it
        {0, 0, 0, 3, false},   // empty
    };
    for (const Case& c : cases) {
        EXPECT_EQ(runs.covers(c.x, c.y, c.w, c.h), c.opaque)
            << c.x << "," << c.y << " " << c.w << "x" << c.h;
    }
}

TEST(OpaqueRuns, NothingIsOpaqueInAnEmptyRecord) {
    EXPECT_FALSE(OpaqueRuns().covers(0, 0, 1, 1));
}

}  // namespace
}  // namespace stage
