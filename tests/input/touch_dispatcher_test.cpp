/*
 * Drives the shared TouchDispatcher with made-up touches and compares the order in which listeners
 * hear them. Each test hangs nodes in the fixture's scene, attaches listeners that write to one
 * common log, and then either calls dispatch directly or queues a touch and runs a tick. A began
 * touch is offered from the topmost node down, and the listeners that claim it hear that finger's
 * later phases. The remaining tests change listeners or nodes in the middle of this, to pin down
 * who is still called and when a node is freed.
 */
#include "engine/input/touch_dispatcher.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/layer.h"
#include "tests/core/engine_fixture.h"

namespace stage {
namespace {

// The logging listeners never look at the position, so one point serves every test that is not
// about hit areas.
constexpr Vec2 kAnywhere{320, 568};

// The id stands for the finger. With the default, successive touches belong to the same finger, so
// a began, a moved and an ended made this way form one gesture.
Touch began(Vec2 at, int id = 1) {
    return {id, TouchPhase::Began, at};
}
Touch moved(Vec2 at, int id = 1) {
    return {id, TouchPhase::Moved, at};
}
Touch ended(Vec2 at, int id = 1) {
    return {id, TouchPhase::Ended, at};
}

class TouchDispatcherTest : public testing::EngineFixture {
  protected:
    // The dispatcher outlives each test, so listeners, claims and queued touches from the last one
    // must go first. The input phase is installed after the base set-up has run; the ticks deliver
    // queued touches through it.
    void SetUp() override {
        EngineFixture::SetUp();
        TouchDispatcher::shared().reset();
        TouchDispatcher::shared().installInputPhase();
    }
    void TearDown() override {
        // Listeners hold their nodes, so they are let go before the engine is taken down.
        TouchDispatcher::shared().reset();
        EngineFixture::TearDown();
    }

    // A node whose listener logs every phase it hears as "NAME:phase".
    TouchListener* listen(Node* node, const std::string& name, bool swallows, bool claims) {
        TouchListener* listener = TouchListener::create();
        // Swallowing has an effect only together with a claim: a swallowing listener whose onBegan
        // returns false lets the touch go on to the nodes below.
        listener->setSwallowsTouches(swallows);
        // The name is captured by value because the handler runs long after this call has
        // returned. Several tests replace onBegan afterwards; the other three handlers then go on
        // logging.
        listener->onBegan = [this, name, claims](const Touch&) {
            heard.push_back(name + ":began");
            return claims;
        };
        listener->onMoved = [this, name](const Touch&) { heard.push_back(name + ":moved"); };
        listener->onEnded = [this, name](const Touch&) { heard.push_back(name + ":ended"); };
        listener->onCancelled = [this, name](const Touch&) {
            heard.push_back(name + ":cancelled");
        };
        TouchDispatcher::shared().addListener(listener, node);
        return listener;
    }

    // One log for all listeners, so that the order between different nodes can be compared, not
    // just what each one heard.
    std::vector<std::string> heard;
};

// One node of a priority case: its parent ("" = the scene), z order, look and listener.
struct NodeCase {
    const char* name;
    // A parent must stand earlier in the list than its children, because the test looks it up by
    // name among the nodes already made and map::at throws if it is not there.
    const char* parent;
    int z;
    bool visible;
    bool swallows;
    bool claims;
};

struct PriorityCase {
    const char* what;
    std::vector<NodeCase> nodes;
    std::vector<std::string> heard;  // began calls, in the order the listeners were asked
};

// GoogleTest finds this by argument-dependent lookup and prints the case's description when a test
// fails, in place of the raw bytes of the struct.
void PrintTo(const PriorityCase& c, std::ostream* os) {
    *os << c.what;
}

class TouchPriorityTest : public TouchDispatcherTest,
                          public ::testing::WithParamInterface<PriorityCase> {};

// Nodes are added in the order listed, which is what decides between siblings of equal z. A single
// began touch is then dispatched, so the log is exactly the list of listeners asked.
TEST_P(TouchPriorityTest, AsksTheTopmostListenerFirstAndStopsAtASwallowingClaim) {
    std::map<std::string, Node*> made;
    for (const NodeCase& placed : GetParam().nodes) {
        Node* node = Node::create();
        node->setVisible(placed.visible);
        // Tests the first character, so an empty parent name selects the scene.
        Node* parent = *placed.parent ? made.at(placed.parent) : scene;
        parent->addChild(node, placed.z);
        made[placed.name] = node;
        listen(node, placed.name, placed.swallows, placed.claims);
    }
    TouchDispatcher::shared().dispatch(began(kAnywhere));
    EXPECT_EQ(heard, GetParam().heard) << GetParam().what;
}

// Listeners are asked in the reverse of the drawing order. A z value counts only among siblings:
// with front at 2, back at 1 and backChild at 99 under back, drawing goes back, backChild, front,
// so front is asked first. In the modal case dialogButton is on top but declines, shade then
// claims and swallows, and neither dialog nor gameButton is asked.
INSTANTIATE_TEST_SUITE_P(
    Cases, TouchPriorityTest,
    ::testing::Values(
        PriorityCase{"higher z first",
                     {{"low", "", 1, true, false, false}, {"high", "", 5, true, false, false}},
                     {"high:began", "low:began"}},
        PriorityCase{"equal z: the later sibling is drawn on top",
                     {{"first", "", 0, true, false, false}, {"second", "", 0, true, false, false}},
                     {"second:began", "first:began"}},
        PriorityCase{
            "a child is drawn over its parent",
            {{"parent", "", 0, true, false, false}, {"child", "parent", 0, true, false, false}},
            {"child:began", "parent:began"}},
        PriorityCase{
            "a child with a negative z is drawn behind its parent",
            {{"parent", "", 0, true, false, false}, {"child", "parent", -3, true, false, false}},
            {"parent:began", "child:began"}},
        PriorityCase{"a parent's z outranks its children against the parent's siblings",
                     {{"front", "", 2, true, false, false},
                      {"back", "", 1, true, false, false},
                      {"backChild", "back", 99, true, false, false}},
                     {"front:began", "backChild:began", "back:began"}},
        PriorityCase{"a swallowing claim hides the touch from everything below",
                     {{"below", "", 0, true, true, true}, {"shade", "", 1, true, true, true}},
                     {"shade:began"}},
        PriorityCase{"a claim without swallowing lets the touch go on",
                     {{"below", "", 0, true, true, true}, {"above", "", 1, true, false, true}},
                     {"above:began", "below:began"}},
        PriorityCase{"a swallowing listener that declines lets the touch go on",
                     {{"below", "", 0, true, false, true}, {"above", "", 1, true, true, false}},
                     {"above:began", "below:began"}},
        PriorityCase{"a hidden node is skipped",
                     {{"below", "", 0, true, false, false}, {"hidden", "", 1, false, true, true}},
                     {"below:began"}},
        PriorityCase{"the children of a hidden node are skipped",
                     {{"below", "", 0, true, false, false},
                      {"hidden", "", 1, false, true, true},
                      {"child", "hidden", 0, true, true, true}},
                     {"below:began"}},
        PriorityCase{"a modal shade over a dialog: buttons above it still win",
                     {{"gameButton", "", 2, true, true, true},
                      {"dialog", "", 201, true, false, false},
                      {"shade", "dialog", 0, true, true, true},
                      {"dialogButton", "dialog", 1, true, true, false}},
                     {"dialogButton:began", "shade:began"}}));

// The node added last is on top, so "claims" is asked first. It does not swallow, so "declines" is
// asked too, but by refusing it gives up the moved and ended phases. The end of the touch also
// ends the claim, and the second moved reaches nobody.
TEST_F(TouchDispatcherTest, LaterPhasesGoOnlyToTheClaimers) {
    Node* declines = addNode();
    Node* claims = addNode();
    listen(declines, "declines", false, false);
    listen(claims, "claims", false, true);
    auto& dispatcher = TouchDispatcher::shared();
    dispatcher.dispatch(began(kAnywhere));
    dispatcher.dispatch(moved(kAnywhere));
    dispatcher.dispatch(ended(kAnywhere));
    dispatcher.dispatch(moved(kAnywhere));  // after the end: nobody's touch
    EXPECT_EQ(heard, (std::vector<std::string>{"claims:began", "declines:began", "claims:moved",
                                               "claims:ended"}));
}

TEST_F(TouchDispatcherTest, TwoFingersAreClaimedSeparately) {
    Node* left = addNode();
    left->setSize({320, 1136});
    TouchListener* listener = listen(left, "left", true, false);
    // Claims only touches inside the node, which is 320 wide: x = 100 is taken and x = 500 is
    // refused. The claim is kept per finger id, so the end of finger 2 is not delivered even
    // though the same listener holds finger 1.
    listener->onBegan = [this, left](const Touch& t) {
        const Vec2 local = left->toLocal(t.location);
        const bool inside = Rect({0, 0}, left->size()).contains(local);
        heard.push_back(std::string("left:began") + (inside ? "+" : "-"));
        return inside;
    };
    auto& dispatcher = TouchDispatcher::shared();
    dispatcher.dispatch(began({100, 100}, 1));
    dispatcher.dispatch(began({500, 100}, 2));
    dispatcher.dispatch(ended({500, 100}, 2));
    dispatcher.dispatch(ended({100, 100}, 1));
    EXPECT_EQ(heard, (std::vector<std::string>{"left:began+", "left:began-", "left:ended"}));
}

// The upper listener is asked first and removes the lower one before its turn has come. A dispatch
// that walked a list made beforehand without checking it again would still call the removed
// listener. The upper listener's own claim is untouched, so it hears the end.
TEST_F(TouchDispatcherTest, AListenerRemovedDuringDispatchIsNotCalled) {
    Node* below = addNode();
    Node* above = addNode();
    TouchListener* belowListener = listen(below, "below", false, true);
    TouchListener* aboveListener = listen(above, "above", false, true);
    aboveListener->onBegan = [this, belowListener](const Touch&) {
        heard.push_back("above:began");
        TouchDispatcher::shared().removeListener(belowListener);
        return true;
    };
    TouchDispatcher::shared().dispatch(began(kAnywhere));
    TouchDispatcher::shared().dispatch(ended(kAnywhere));
    EXPECT_EQ(heard, (std::vector<std::string>{"above:began", "above:ended"}));
    EXPECT_EQ(TouchDispatcher::shared().listenerCount(), 1);
}

// Here the lower listener stays attached and only its node leaves the scene. That is enough to
// skip it in the dispatch already under way.
TEST_F(TouchDispatcherTest, ANodeRemovedDuringDispatchIsSkipped) {
    Node* below = addNode();
    Node* above = addNode();
    listen(below, "below", false, true);
    TouchListener* aboveListener = listen(above, "above", false, true);
    aboveListener->onBegan = [this, below](const Touch&) {
        heard.push_back("above:began");
        below->removeFromParent();
        return true;
    };
    TouchDispatcher::shared().dispatch(began(kAnywhere));
    EXPECT_EQ(heard, (std::vector<std::string>{"above:began"}));
}

// Counts its destructions, to see when the dispatcher lets a node go.
class CountedNode : public Node {
  public:
    explicit CountedNode(int& destroyed) : m_destroyed(destroyed) {}
    ~CountedNode() override { ++m_destroyed; }

  private:
    // The counter belongs to the test and must outlive the node, whose destructor writes to it.
    int& m_destroyed;
};

// The handler drops both remaining holders of its node, the scene and the listener, while it is
// still running. The dispatcher has to keep the node alive until the handler returns: the count
// read inside is 0, and it is 1 once dispatch is over.
TEST_F(TouchDispatcherTest, ANodeThatRemovesItselfInItsOwnHandlerSurvivesTheCall) {
    int destroyed = 0;
    Node* node = createNode<CountedNode>(destroyed);
    scene->addChild(node);
    TouchListener* listener = listen(node, "self", true, true);
    listener->onBegan = [this, node, &destroyed](const Touch&) {
        node->removeFromParent();
        TouchDispatcher::shared().removeListenersOf(node);
        // Uses the node after both removals, which is valid only because the running dispatch
        // still holds it.
        heard.push_back(node->name() + "alive:" + std::to_string(destroyed));
        return true;
    };
    ticks(1);  // the pool lets go of the node: only the scene and the listener hold it
    TouchDispatcher::shared().dispatch(began(kAnywhere));
    EXPECT_EQ(heard, (std::vector<std::string>{"alive:0"}));
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(TouchDispatcher::shared().listenerCount(), 0);
}

// A listener keeps its node alive, so a node that has left the scene could stay in memory through
// its listener alone. The input phase looks for nodes with no other holder and drops their
// listeners, which frees them.
TEST_F(TouchDispatcherTest, ListenersOfANodeThatNobodyHoldsAreDroppedAndTheNodeFreed) {
    int destroyed = 0;
    Node* node = createNode<CountedNode>(destroyed);
    scene->addChild(node);
    listen(node, "gone", true, true);
    node->removeFromParent();
    ticks(1);  // drains the pool; the next input phase finds only the listener holding it
    ticks(1);
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(TouchDispatcher::shared().listenerCount(), 0);
}

TEST_F(TouchDispatcherTest, ANodeKeptOutOfTheSceneKeepsItsListenerButHearsNothing) {
    // This reference is what separates the case from the one above: with an outside holder, the
    // listener survives the ticks while its node is out of the scene. It is not asked until the
    // node is added.
    RefPtr<Node> kept(Node::create());
    listen(kept.get(), "kept", true, true);
    ticks(2);
    TouchDispatcher::shared().dispatch(began(kAnywhere));
    EXPECT_TRUE(heard.empty());
    scene->addChild(kept.get());
    TouchDispatcher::shared().dispatch(began(kAnywhere, 2));
    EXPECT_EQ(heard, (std::vector<std::string>{"kept:began"}));
}

// queueTouch only stores the touch, so nothing is heard before the tick. The tick empties the
// queue first and updates nodes afterwards, so an update already sees the results of that tick's
// touches.
TEST_F(TouchDispatcherTest, QueuedTouchesArriveInTheInputPhaseBeforeTheUpdates) {
    // Records the tick's order of events: the touch must come before the node's update.
    class UpdatingNode : public Node {
      public:
        std::vector<std::string>* log = nullptr;
        void update(float) override { log->push_back("update"); }
    };
    auto* node = createNode<UpdatingNode>();
    // Must be set before the first tick, since update() uses the pointer without a check.
    node->log = &heard;
    scene->addChild(node);
    node->startUpdate();
    listen(node, "node", true, true);
    TouchDispatcher::shared().queueTouch(began(kAnywhere));
    EXPECT_TRUE(heard.empty());
    ticks(1);
    EXPECT_EQ(heard, (std::vector<std::string>{"node:began", "update"}));
    EXPECT_EQ(TouchDispatcher::shared().queuedTouchCount(), 0);
}

// Removing a listener also ends the claims it holds, so the end of the touch goes to nobody, and
// no cancelled call is made either. Its node pointer is cleared.
TEST_F(TouchDispatcherTest, ARemovedClaimerHearsNoLaterPhases) {
    Node* node = addNode();
    TouchListener* listener = listen(node, "node", true, true);
    TouchDispatcher::shared().dispatch(began(kAnywhere));
    TouchDispatcher::shared().removeListener(listener);
    TouchDispatcher::shared().dispatch(ended(kAnywhere));
    EXPECT_EQ(heard, (std::vector<std::string>{"node:began"}));
    EXPECT_EQ(listener->node(), nullptr);
}

// Finger 1 begins twice with no end between. The old claim is cancelled before the new touch is
// offered, so the listener never has two open touches for one finger.
TEST_F(TouchDispatcherTest, AFingerThatBeginsAgainCancelsItsOldClaim) {
    Node* node = addNode();
    listen(node, "node", true, true);
    TouchDispatcher::shared().dispatch(began(kAnywhere));
    TouchDispatcher::shared().dispatch(began(kAnywhere));
    EXPECT_EQ(heard, (std::vector<std::string>{"node:began", "node:cancelled", "node:began"}));
}

// The first attachment stands: the listener neither moves to the second node nor is counted twice.
TEST_F(TouchDispatcherTest, AttachingAListenerTwiceIsRefused) {
    Node* first = addNode();
    Node* second = addNode();
    TouchListener* listener = listen(first, "first", true, true);
    TouchDispatcher::shared().addListener(listener, second);
    EXPECT_EQ(listener->node(), first);
    EXPECT_EQ(TouchDispatcher::shared().listenerCount(), 1);
}

}  // namespace
}  // namespace stage
