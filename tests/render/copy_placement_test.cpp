// The copy placement checked against SDL's own description of a copy: the source's corners go
// to the destination's corners (swapped by the flips), then turn clockwise about its centre.
#include "engine/render/copy_placement.h"

#include <gtest/gtest.h>

#include <cmath>

namespace stage {
namespace {

// Where SDL's copy puts the texture corner (u, v) of the source (each 0 or 1).
Vec2 copiedCorner(const CopyPlacement& p, float u, float v) {
    const Rect& d = p.destinationPx;
    const float x = (p.flipHorizontal ? 1 - u : u) * d.size.width - d.size.width / 2;
    const float y = (p.flipVertical ? 1 - v : v) * d.size.height - d.size.height / 2;
    const double radians = p.angleDegrees * 3.14159265358979323846 / 180.0;
    const float cs = static_cast<float>(std::cos(radians)),
                sn = static_cast<float>(std::sin(radians));
    const float midX = d.minX() + d.size.width / 2, midY = d.minY() + d.size.height / 2;
    return {midX + cs * x - sn * y, midY + sn * x + cs * y};
}

// Where the quad's own drawing puts the texture corner (u, v): the picture's corner that the
// texture corner holds, mapped by the quad's map (renderer.h: upright, u is the picture's x
// and v its y downwards; stored turned clockwise, u is its y upwards and v its x).
Vec2 quadCorner(const Affine& m, const Rect& quad, bool turned, bool mirrorX, bool mirrorY, float u,
                float v) {
    float px = turned ? v : u;
    float py = turned ? u : 1 - v;
    if (mirrorX)
        px = 1 - px;
    if (mirrorY)
        py = 1 - py;
    return m.apply({quad.minX() + px * quad.size.width, quad.minY() + py * quad.size.height});
}

struct Case {
    const char* name;
    Affine map;
    bool turned, mirrorX, mirrorY;
};

TEST(CopyPlacement, PutsEverySourceCornerWhereTheQuadsMapPutsIt) {
    // Canvas to pixels of a 640×1136 output (y flips), times each node map.
    const Affine toPixels{1, 0, 0, -1, 0, 1136};
    const Case cases[] = {
        {"translation", Affine::translation(100, 200), false, false, false},
        {"scale", Affine::translation(50, 60) * Affine::scaling(2, 3), false, false, false},
        {"mirrored by a negative scale", Affine::scaling(-1, 1), false, false, false},
        {"mirrored in x", Affine::translation(10, 10), false, true, false},
        {"mirrored in y", Affine::translation(10, 10), false, false, true},
        {"mirrored both ways", Affine::identity(), false, true, true},
        {"a quarter turn", Affine::rotationClockwise(90), false, false, false},
        {"a half turn", Affine::rotationClockwise(180), false, false, false},
        {"turned 30 degrees", Affine::rotationClockwise(30), false, false, false},
        {"turned -25 degrees, scaled", Affine::rotationClockwise(-25) * Affine::scaling(1.5f, 1.5f),
         false, false, false},
        {"stored turned", Affine::translation(300, 300), true, false, false},
        {"stored turned, mirrored", Affine::identity(), true, true, false},
        {"stored turned, turned 45", Affine::rotationClockwise(45), true, false, true},
        {"scaled unevenly, quarter turn", Affine::rotationClockwise(90) * Affine::scaling(2, 1),
         false, false, false},
    };
    const Rect quad(3, 4, 40, 20);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Affine m = toPixels * c.map;
        const std::optional<CopyPlacement> placement =
            copyPlacementFor(m, quad, c.turned, c.mirrorX, c.mirrorY);
        ASSERT_TRUE(placement);
        EXPECT_GE(placement->angleDegrees, -90);
        EXPECT_LE(placement->angleDegrees, 90);
        for (float u : {0.0f, 1.0f}) {
            for (float v : {0.0f, 1.0f}) {
                const Vec2 copied = copiedCorner(*placement, u, v);
                const Vec2 wanted = quadCorner(m, quad, c.turned, c.mirrorX, c.mirrorY, u, v);
                EXPECT_NEAR(copied.x, wanted.x, 1e-3) << "corner " << u << "," << v;
                EXPECT_NEAR(copied.y, wanted.y, 1e-3) << "corner " << u << "," << v;
            }
        }
    }
}

TEST(CopyPlacement, UnturnedAndMirroredQuadsKeepAnAngleOfZero) {
    const Affine toPixels{1, 0, 0, -1, 0, 1136};
    for (const Affine& map : {Affine::identity(), Affine::scaling(-1, 1), Affine::scaling(1, -1),
                              Affine::rotationClockwise(180)}) {
        const auto placement =
            copyPlacementFor(toPixels * map, Rect(0, 0, 10, 10), false, false, false);
        ASSERT_TRUE(placement);
        EXPECT_EQ(placement->angleDegrees, 0);
    }
}

TEST(CopyPlacement, SkewAndUnevenScaleUnderATurnAreLeftToTheTriangles) {
    const Affine skew{1, 0, 0.5f, 1, 0, 0};
    const Affine unevenThenTurned = Affine::scaling(2, 1) * Affine::rotationClockwise(30);
    const Affine collapsed = Affine::scaling(0, 1);
    for (const Affine& map : {skew, unevenThenTurned, collapsed}) {
        EXPECT_FALSE(copyPlacementFor(map, Rect(0, 0, 10, 10), false, false, false));
    }
}

}  // namespace
}  // namespace stage
