/*
 * Checks when node actions start, step and end, what state they leave behind, and that actions,
 * timers and nodes may go away while the engine is working through them. The fixture puts a fresh
 * scene into the shared engine; a test adds nodes to it, starts actions on them and moves time on
 * by whole ticks, reading positions, opacities and counts in between. The numbers rest on a tick
 * of 1/60 s, so 0.5 s is 30 ticks. The easing curves at the end are tested as plain functions,
 * without the engine.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/base/ref_ptr.h"
#include "engine/core/actions.h"
#include "tests/core/engine_fixture.h"

namespace stage {
namespace {

using ActionsTest = testing::EngineFixture;

// 0.15 s is 9 ticks, so the two delays end on tick 18 and the call runs in that same tick.
// Rounding in the added steps must not push it to tick 19.
TEST_F(ActionsTest, SequenceOfTwoHalvesEndsOnTheTickThatCrossesTheirSum) {
    Node* node = addNode();
    int endedAtTick = 0;
    int tick = 0;
    node->runAction(act::sequence(
        {act::delay(0.15), act::delay(0.15), act::call([&] { endedAtTick = tick; })}));
    // The loop counts in the variable the call captured, so the call can note the number of the
    // tick that runs it.
    for (tick = 1; tick <= 30; ++tick) Engine::shared().tick();
    EXPECT_EQ(endedAtTick, 18);
    EXPECT_EQ(node->actionCount(), 0);
}

TEST_F(ActionsTest, LeftoverTimeCarriesIntoTheNextStep) {
    // 0.025 s is 1.5 ticks: the second move starts half a tick into tick 2.
    Node* node = addNode();
    node->runAction(act::sequence({act::moveBy(0.025, {15, 0}), act::moveBy(0.05, {0, 30})}));
    ticks(2);
    EXPECT_NEAR(node->position().x, 15.0f, 1e-4f);
    // Half a tick of the second move's three has passed: 0.5 / 3 of 30 is 5.
    EXPECT_NEAR(node->position().y, 0.5f / 3.0f * 30.0f, 1e-3f);
    // The two moves take 1.5 + 3 = 4.5 ticks, so both are over after the fifth.
    ticks(3);
    EXPECT_NEAR(node->position().y, 30.0f, 1e-4f);
}

TEST_F(ActionsTest, EndStatesOfTheTimedActions) {
    Node* node = addNode();
    node->setOpacity(0);
    node->runAction(act::parallel({act::moveTo(0.5, {100, 50}), act::scaleTo(0.5, 1.2f, 0.8f),
                                   act::rotateBy(0.5, -3), act::fadeIn(0.5)}));
    ticks(15);
    EXPECT_NEAR(node->position().x, 50.0f, 1e-3f);
    // Half of 255 is 127.5, which is rounded up and not cut off.
    EXPECT_EQ(node->opacity(), 128);
    ticks(15);
    // The comparison is exact: the last step has to land on the target itself, without a rounding
    // error left from the steps.
    EXPECT_EQ(node->position(), Vec2(100, 50));
    EXPECT_FLOAT_EQ(node->scaleX(), 1.2f);
    EXPECT_FLOAT_EQ(node->scaleY(), 0.8f);
    EXPECT_NEAR(node->rotation(), -3.0f, 1e-5f);
    EXPECT_EQ(node->opacity(), 255);
    EXPECT_EQ(node->actionCount(), 0);
}

TEST_F(ActionsTest, FadeInAndItsReverseMakeAFlashThatEndsTransparent) {
    Node* flash = addNode();
    flash->setOpacity(0);
    Action* in = act::fadeIn(0.15);
    flash->runAction(act::sequence({in, in->reverse()}));
    ticks(9);
    EXPECT_EQ(flash->opacity(), 255);
    // Each half lasts 9 ticks, so opacity is full on tick 9 and back at 0 on tick 18.
    ticks(9);
    EXPECT_EQ(flash->opacity(), 0);
    EXPECT_EQ(flash->actionCount(), 0);
}

TEST_F(ActionsTest, ForeverBobbingReturnsToItsStartEveryPeriod) {
    Node* node = addNode();
    node->setPosition(10, 10);
    node->runAction(
        act::forever(act::sequence({act::moveBy(0.5, {0, 3}), act::moveBy(0.5, {0, -3})})));
    ticks(30);
    EXPECT_NEAR(node->position().y, 13.0f, 1e-3f);
    // With the first 30 ticks this makes 660, eleven whole periods of 60, so an error that grew
    // from round to round would show here.
    ticks(30 + 600);
    EXPECT_NEAR(node->position().y, 10.0f, 1e-3f);
    EXPECT_EQ(node->actionCount(), 1);
}

// Both moves have to add their own steps to the current position. If they set it from a remembered
// start, one would overwrite the other and y would end at 5.
TEST_F(ActionsTest, TwoRelativeMovesOnOneNodeAddUp) {
    Node* node = addNode();
    node->runAction(act::moveBy(0.5, {0, 5}));
    node->runAction(act::moveBy(0.5, {0, 5}));
    ticks(30);
    EXPECT_NEAR(node->position().y, 10.0f, 1e-3f);
}

TEST_F(ActionsTest, RepeatRunsItsStepTheGivenNumberOfTimes) {
    Node* node = addNode();
    int calls = 0;
    node->runAction(act::repeat(act::sequence({act::delay(0.1), act::call([&] { ++calls; })}), 3));
    // A round takes 6 ticks, so three are done after 18; the remaining 42 ticks would let a fourth
    // round show.
    ticks(60);
    EXPECT_EQ(calls, 3);
    EXPECT_EQ(node->actionCount(), 0);
}

TEST_F(ActionsTest, StopOnePauseAndResume) {
    Node* node = addNode();
    // runAction hands back the action it was given, which is what stopAction needs later to pick
    // this one out of the two.
    Action* move = node->runAction(act::moveBy(1, {60, 0}));
    Action* tagged = act::moveBy(1, {0, 60});
    tagged->setTag(7);
    node->runAction(tagged);
    ticks(10);
    node->stopAction(move);
    node->pause();
    ticks(10);
    node->resume();
    ticks(10);
    // Both moves make 1 point a tick. x stops after the first 10 ticks; y gets those 10 and the 10
    // after resume, but none from the pause.
    EXPECT_NEAR(node->position().x, 10.0f, 1e-3f);
    EXPECT_NEAR(node->position().y, 20.0f, 1e-3f);
    // The tagged move has done 20 of its 60 ticks, so it is still running and only the stop by tag
    // can bring the count to 0.
    node->stopActionsByTag(7);
    EXPECT_EQ(node->actionCount(), 0);
}

TEST_F(ActionsTest, ActionRemovingItsOwnNodeMidSequenceStopsThere) {
    Node* node = addNode();
    bool laterStepRan = false;
    // The call comes on tick 3, when the creation reference is already gone, so removing the node
    // can destroy it while its own sequence is being stepped.
    node->runAction(
        act::sequence({act::delay(0.05), act::call([node] { node->removeFromParent(); }),
                       act::call([&] { laterStepRan = true; })}));
    ticks(5);
    EXPECT_TRUE(scene->children().empty());
    EXPECT_FALSE(laterStepRan);
    EXPECT_EQ(Engine::shared().actionRunner().runningCount(), 0);
}

TEST_F(ActionsTest, ActionStoppingAllActionsOfItsNodeMidStepIsSafe) {
    Node* node = addNode();
    Node* other = addNode();
    bool laterStepRan = false;
    node->runAction(act::sequence({act::call([&] {
                                       node->stopAllActions();
                                       other->stopAllActions();
                                   }),
                                   act::call([&] { laterStepRan = true; })}));
    other->runAction(act::moveBy(1, {60, 0}));  // after the stopper in the same pass
    ticks(3);
    EXPECT_FALSE(laterStepRan);
    // The first action stops the second before its turn in the same pass, so the move does not
    // make even one step.
    EXPECT_EQ(other->position(), Vec2(0, 0));
}

TEST_F(ActionsTest, ActionStartedDuringTheActionPassBeginsNextTick) {
    Node* node = addNode();
    node->runAction(act::call([node] { node->runAction(act::moveBy(1.0 / 6, {10, 0})); }));
    ticks(1);
    EXPECT_EQ(node->position().x, 0.0f);
    // The move lasts 10 ticks and was started during tick 1, so it fills ticks 2 to 11.
    ticks(10);
    EXPECT_NEAR(node->position().x, 10.0f, 1e-4f);
}

TEST_F(ActionsTest, FinishedCallHoldingTheLastReferenceToANodeKeepsTheActionItStarted) {
    // The finished call's closure owns the only reference to `held`; destroying the closure
    // destroys the node while the runner tidies its list, and the move started by the call
    // must survive that.
    Node* mover = addNode();
    RefPtr<Node> held(Node::create());
    ticks(1);  // the creation reference goes with the frame pool
    mover->runAction(act::sequence({act::delay(0.1), act::call([keep = held, mover] {
                                        mover->runAction(act::moveBy(0.5, {10, 0}));
                                    })}));
    held.reset();
    // The delay ends on tick 6 and the move it starts takes ticks 7 to 36, so this is the exact
    // number needed.
    ticks(36);
    EXPECT_NEAR(mover->position().x, 10.0f, 1e-3f);
}

TEST_F(ActionsTest, RemovedTimerHoldingTheLastReferenceToANodeLeavesTheOthersRunning) {
    Node* node = addNode();
    RefPtr<Node> held(Node::create());
    int otherFired = 0;
    ticks(1);
    node->schedule(
        "other", [&](float) { ++otherFired; }, 0);
    held->schedule(
        "own", [](float) {}, 0);  // the node's own timer goes when it is destroyed
    node->schedule(
        "holder", [keep = held](float) {}, 0);
    held.reset();
    // Dropping this timer frees its closure, which releases the node, whose destruction takes the
    // "own" timer out of the same list. The removal has to bear being entered again in the middle.
    node->unschedule("holder");
    ticks(2);
    EXPECT_EQ(otherFired, 2);
    EXPECT_EQ(Engine::shared().scheduler().timerCount(), 1);
}

// The smallest target for progressTo: a node that also offers the percent interface and just
// stores the value.
class Bar : public Node, public PercentDriven {
  public:
    void setPercent(float p) override { m_percent = p; }
    float percent() const override { return m_percent; }

  private:
    float m_percent = 0;
};

TEST_F(ActionsTest, ProgressToDrivesAPercentNode) {
    auto* bar = createNode<Bar>();
    scene->addChild(bar);
    bar->setPercent(25);
    // The action starts from the percent the node has, 25, so halfway to 75 it must read 50.
    bar->runAction(act::progressTo(0.5, 75));
    ticks(15);
    EXPECT_NEAR(bar->percent(), 50.0f, 1e-3f);
    ticks(15);
    EXPECT_FLOAT_EQ(bar->percent(), 75.0f);
}

TEST_F(ActionsTest, EasedMoveKeepsItsEndpointsAndBendsTheMiddle) {
    Node* node = addNode();
    node->runAction(act::eased(act::moveBy(1, {100, 0}), Easing::QuadIn));
    ticks(30);
    // QuadIn squares the progress: at half time 0.5 * 0.5 = 0.25 of 100 points.
    EXPECT_NEAR(node->position().x, 25.0f, 1e-2f);
    ticks(30);
    EXPECT_NEAR(node->position().x, 100.0f, 1e-3f);
}

// An eased action begins and ends where the plain one does only if its curve maps 0 to 0 and 1 to
// 1. The list is written by hand, so a new curve has to be added to it.
TEST(EasingTest, CurvesStartAtZeroAndEndAtOne) {
    for (Easing e :
         {Easing::Linear, Easing::QuadIn, Easing::QuadOut, Easing::QuadInOut, Easing::CubicIn,
          Easing::CubicOut, Easing::CubicInOut, Easing::BackOut, Easing::BounceOut, Easing::Hold}) {
        SCOPED_TRACE(static_cast<int>(e));
        EXPECT_NEAR(ease(e, 0), 0.0f, 1e-5f);
        EXPECT_NEAR(ease(e, 1), 1.0f, 1e-5f);
    }
}

}  // namespace
}  // namespace stage
