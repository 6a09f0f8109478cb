/*
 * Walks small node trees with drawTree and reads back what a RecordingRenderer was asked to draw,
 * so order, opacity and transforms are checked as values and not as pixels. Each test builds its
 * tree inside a live AutoreleasePool, draws it once, then inspects the recorded fills.
 */
#include <gtest/gtest.h>

#include "engine/base/autorelease_pool.h"
#include "engine/core/layer.h"
#include "engine/render/draw_tree.h"
#include "tests/render/recording_renderer.h"

namespace stage {
namespace {

// The red channel doubles as the layer's identity: redsDrawn reads the drawing order back from it,
// so each fill in a tree needs its own value.
ColorLayer* addFill(Node* parent, std::uint8_t red, int z = 0) {
    ColorLayer* layer = ColorLayer::create({red, 0, 0, 255}, Size(10, 10));
    parent->addChild(layer, z);
    return layer;
}

std::vector<int> redsDrawn(const testing::RecordingRenderer& renderer) {
    std::vector<int> reds;
    for (const Color4& c : renderer.order) reds.push_back(c.r);
    return reds;
}

TEST(DrawTree, NegativeZDrawsBehindTheParentTheRestInZThenArrivalOrder) {
    AutoreleasePool pool;
    Node* root = Node::create();
    ColorLayer* parent = addFill(root, 1);
    addFill(parent, 2, 5);
    addFill(parent, 3, -1);
    addFill(parent, 4, 0);
    addFill(parent, 5, 5);
    testing::RecordingRenderer renderer;
    drawTree(renderer, root);
    // Layer 3 has z -1 and comes before its parent 1; then z 0 gives 4, and the tie at z 5 keeps
    // arrival order, 2 before 5.
    EXPECT_EQ(redsDrawn(renderer), (std::vector<int>{3, 1, 4, 2, 5}));
}

TEST(DrawTree, OpacityMultipliesDownAndInvisibleHidesTheSubtree) {
    AutoreleasePool pool;
    Node* root = Node::create();
    Node* half = Node::create();
    half->setOpacity(128);
    root->addChild(half);
    ColorLayer* child = addFill(half, 1);
    child->setOpacity(128);
    Node* hidden = Node::create();
    hidden->setVisible(false);
    root->addChild(hidden);
    // This layer is itself visible and opaque, so only its hidden parent can keep it out of the
    // single recorded fill.
    addFill(hidden, 2);

    testing::RecordingRenderer renderer;
    drawTree(renderer, root);
    ASSERT_EQ(renderer.fills.size(), 1u);
    EXPECT_EQ(renderer.fills[0].color.a, 64);  // 255 × 128/255 × 128/255
}

TEST(DrawTree, EachNodeDrawsWithItsParentsTransformTimesItsOwn) {
    AutoreleasePool pool;
    Node* root = Node::create();
    Node* moved = Node::create();
    moved->setPosition(100, 50);
    moved->setScale(2);
    root->addChild(moved);
    ColorLayer* fill = addFill(moved, 1);
    fill->setPosition(5, 5);
    fill->setRotation(90);

    testing::RecordingRenderer renderer;
    drawTree(renderer, root);
    ASSERT_EQ(renderer.fills.size(), 1u);
    const Affine& m = renderer.fills[0].toCanvas;
    // The fill's origin (5, 5) doubles to (10, 10) and moves by (100, 50) to (110, 60). The point
    // (10, 0) turns to (0, -10), shifts to (5, -5), doubles to (10, -10) and lands at (110, 40).
    const Vec2 origin = m.apply({0, 0});
    const Vec2 alongX = m.apply({10, 0});
    EXPECT_FLOAT_EQ(origin.x, 110);
    EXPECT_FLOAT_EQ(origin.y, 60);
    // A quarter turn clockwise takes +x to -y (y up), and the parent doubles it.
    EXPECT_NEAR(alongX.x, 110, 1e-4);
    EXPECT_NEAR(alongX.y, 40, 1e-4);
}

}  // namespace
}  // namespace stage
