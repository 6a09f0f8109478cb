/*
 * Checks 2D affine maps and rectangles against points worked out by hand, with a tolerance where a
 * map is applied to a point and exactly elsewhere.
 */
#include <gtest/gtest.h>

#include "engine/base/geometry.h"

namespace stage {
namespace {

// Sines and cosines in floating point do not land exactly on 0 or 1, so each axis may be off by
// 1e-4.
void expectNear(Vec2 actual, Vec2 expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f);
    EXPECT_NEAR(actual.y, expected.y, 1e-4f);
}

TEST(GeometryTest, ClockwiseRotationTurnsUpTowardsRight) {
    struct Case {
        float degrees;
        Vec2 in, out;
    };
    const Case cases[] = {
        {90, {0, 1}, {1, 0}},   {90, {1, 0}, {0, -1}}, {180, {1, 2}, {-1, -2}},
        {-90, {0, 1}, {-1, 0}}, {0, {3, 4}, {3, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.degrees);
        expectNear(Affine::rotationClockwise(c.degrees).apply(c.in), c.out);
    }
}

TEST(GeometryTest, ComposedMapRunsRightOperandFirst) {
    Affine moveThenScale = Affine::scaling(2, 3) * Affine::translation(1, 1);
    // The origin moves to (1, 1) and is then scaled to (2, 3); in the other order it would end at
    // (1, 1).
    expectNear(moveThenScale.apply({0, 0}), {2, 3});
    Affine scaleThenMove = Affine::translation(1, 1) * Affine::scaling(2, 3);
    expectNear(scaleThenMove.apply({1, 1}), {3, 4});
}

TEST(GeometryTest, InverseUndoesAMixedTransform) {
    Affine m =
        Affine::translation(10, -4) * Affine::rotationClockwise(30) * Affine::scaling(2, 0.5f);
    const Vec2 p{7, 9};
    expectNear(m.inverse().apply(m.apply(p)), p);
}

TEST(GeometryTest, SingularInverseIsIdentity) {
    // A scale of 0 on x makes the determinant 0, so no inverse exists and the identity is given in
    // its place.
    EXPECT_EQ(Affine::scaling(0, 1).inverse(), Affine::identity());
}

TEST(GeometryTest, RectContainsItsEdges) {
    Rect r(0, 0, 10, 5);
    EXPECT_TRUE(r.contains({10, 5}));
    EXPECT_TRUE(r.contains({0, 0}));
    EXPECT_FALSE(r.contains({10.01f, 2}));
    // The two share only the corner (10, 5), and that is enough to intersect.
    EXPECT_TRUE(r.intersects(Rect(10, 5, 1, 1)));
    EXPECT_FALSE(r.intersects(Rect(11, 0, 1, 1)));
}

}  // namespace
}  // namespace stage
