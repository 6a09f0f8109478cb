/*
 * Checks the node tree: the order of children, transforms between a node and the world, entering
 * and leaving the running scene, and what becomes of a node's timers and actions when it is
 * removed or destroyed. Nodes come from the fixture's running scene or are built apart and added
 * later, since being in that scene is what makes them run. A created node lives on its creation
 * reference until the end of the tick, so tests that go on using a removed node hold it in a
 * RefPtr.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/ref_ptr.h"
#include "engine/core/actions.h"
#include "engine/core/layer.h"
#include "tests/core/engine_fixture.h"

namespace stage {
namespace {

using NodeTest = testing::EngineFixture;

// The tolerance takes up the rounding from the sines and cosines in rotated transforms.
void expectNear(Vec2 actual, Vec2 expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3f);
    EXPECT_NEAR(actual.y, expected.y, 1e-3f);
}

std::vector<std::string> names(const Node* parent) {
    std::vector<std::string> out;
    for (const Node* child : parent->children()) out.push_back(child->name());
    return out;
}

Node* named(const char* name) {
    Node* node = Node::create();
    node->setName(name);
    return node;
}

TEST_F(NodeTest, ChildrenDrawInZOrderWithTiesInInsertionOrder) {
    Node* parent = addNode();
    parent->addChild(named("a"), 5);
    parent->addChild(named("b"), 1);
    parent->addChild(named("c"), 5);
    parent->addChild(named("d"), -2);
    parent->addChild(named("e"), 1);
    // Order -2 comes first, then b and e tied at 1, then a and c tied at 5, with the ties in the
    // order they were added.
    EXPECT_EQ(names(parent), (std::vector<std::string>{"d", "b", "e", "a", "c"}));
    // Changing the order of a child already in the tree has to sort it anew: at 9 it moves from
    // first to last.
    parent->childByName("d")->setZOrder(9);
    EXPECT_EQ(names(parent), (std::vector<std::string>{"b", "e", "a", "c", "d"}));
}

TEST_F(NodeTest, AnchorSitsAtThePositionAndRotationTurnsAroundIt) {
    Node* node = addNode();
    node->setSize({100, 50});
    node->setAnchor({0.5f, 0.5f});
    node->setPosition(200, 300);
    // Half of 100 by 50 is (50, 25), the anchor point, so it lands on the position. The corner
    // lies 50 to the left and 25 below it.
    expectNear(node->toWorld({50, 25}), {200, 300});
    expectNear(node->toWorld({0, 0}), {150, 275});
    node->setRotation(90);  // clockwise: the node's +y now points to +x on screen
    // The point is 10 above the anchor; after the clockwise quarter turn it is 10 to the right, at
    // x 210.
    expectNear(node->toWorld({50, 35}), {210, 300});
    node->setScaleX(2);
    node->setRotation(0);
    // The right edge is 50 from the anchor, doubled to 100 by the scale, so x is 200 + 100.
    expectNear(node->toWorld({100, 25}), {300, 300});
}

// The outer node's unequal scales skew the rotated inner one, so the way back cannot be had from
// summed angles and multiplied scales; it needs the inverse of the whole transform.
TEST_F(NodeTest, NestedTransformsComposeAndWorldToNodeInvertsThem) {
    Node* outer = addNode();
    outer->setPosition(100, 100);
    outer->setRotation(30);
    outer->setScaleX(1.5f);
    outer->setScaleY(0.5f);
    Node* inner = Node::create();
    inner->setPosition(10, 20);
    inner->setRotation(-75);
    inner->setScale(2);
    inner->setSize({8, 8});
    inner->setAnchor({0.25f, 0.75f});
    outer->addChild(inner);
    const Vec2 local{3, 5};
    const Vec2 world = inner->toWorld(local);
    expectNear(world, outer->toWorld(inner->toParentTransform().apply(local)));
    expectNear(inner->toLocal(world), local);
}

TEST_F(NodeTest, EnterAndExitReachTheWholeSubtree) {
    Node* parent = Node::create();
    Node* child = Node::create();
    // A child added to a parent outside the scene is not running yet; it starts when the parent
    // enters.
    parent->addChild(child);
    EXPECT_FALSE(child->isRunning());
    scene->addChild(parent);
    EXPECT_TRUE(parent->isRunning());
    EXPECT_TRUE(child->isRunning());
    // Without this reference the removal could destroy the parent and its child before the last
    // check reads it.
    RefPtr<Node> kept(parent);
    parent->removeFromParent();
    EXPECT_FALSE(child->isRunning());
}

TEST_F(NodeTest, RemovalWithCleanupStopsActionsAndTimersOfTheSubtree) {
    Node* parent = addNode();
    Node* child = Node::create();
    parent->addChild(child);
    child->runAction(act::moveBy(1, {10, 0}));
    int fired = 0;
    child->schedule(
        "t", [&](float) { ++fired; }, 0);
    RefPtr<Node> kept(parent);
    parent->removeFromParent(Cleanup::Yes);
    EXPECT_EQ(child->actionCount(), 0);
    EXPECT_FALSE(child->isScheduled("t"));
    // Back in the running scene, an action or timer that had survived the cleanup would move the
    // child or raise the count.
    scene->addChild(parent);
    ticks(3);
    EXPECT_EQ(fired, 0);
    EXPECT_EQ(child->position(), Vec2(0, 0));
}

TEST_F(NodeTest, RemovalWithoutCleanupKeepsThemForWhenTheNodeReturns) {
    Node* node = addNode();
    node->runAction(act::moveBy(1, {60, 0}));
    int fired = 0;
    node->schedule(
        "t", [&](float) { ++fired; }, 0);
    RefPtr<Node> kept(node);
    node->removeFromParent(Cleanup::No);
    ticks(5);  // not running: frozen
    EXPECT_EQ(fired, 0);
    scene->addChild(node);
    ticks(2);
    EXPECT_EQ(fired, 2);
    // The move makes 1 point a tick and goes on from where it stood: two ticks give 2, the five
    // outside the scene give nothing.
    EXPECT_NEAR(node->position().x, 2.0f, 1e-4f);
}

TEST_F(NodeTest, DestroyedNodeLeavesNoTimerOrActionBehind) {
    Node* node = addNode();
    node->schedule(
        "t", [](float) {}, 0);
    node->runAction(act::delay(5));
    ticks(1);                             // the creation reference leaves with the frame pool
    node->removeFromParent(Cleanup::No);  // last reference gone: destroyed
    // Cleanup::No left the timer and the action in place, so it is the node's destruction that
    // takes them out.
    EXPECT_EQ(Engine::shared().scheduler().timerCount(), 0);
    EXPECT_EQ(Engine::shared().actionRunner().runningCount(), 0);
    // An entry left behind would be run here on a node that no longer exists.
    ticks(2);
}

TEST_F(NodeTest, AddingAChildThatHasAParentIsRefused) {
    Node* a = addNode();
    Node* b = addNode();
    Node* child = Node::create();
    a->addChild(child);
    b->addChild(child);
    // The second addChild changes neither parent; to move a child, remove it from the first one
    // before adding it to the other.
    EXPECT_EQ(child->parent(), a);
    EXPECT_TRUE(b->children().empty());
}

TEST_F(NodeTest, LayerCoversTheCanvasFromItsLowerLeftCorner) {
    Layer* layer = Layer::create();
    EXPECT_EQ(layer->size(), Size(640, 1136));
    EXPECT_EQ(layer->anchor(), Vec2(0, 0));
    // The fourth component becomes the node's opacity and the other three its color, so this layer
    // starts out transparent.
    ColorLayer* flash = ColorLayer::create({255, 255, 255, 0});
    EXPECT_EQ(flash->opacity(), 0);
    EXPECT_EQ(flash->color(), (Color3{255, 255, 255}));
}

}  // namespace
}  // namespace stage
