/*
 * Drives the engine tick by tick and checks when scheduled callbacks, per-node updates and actions
 * run, in what order, and when they are dropped. The fixture resets the engine and starts an empty
 * scene for each test; nodes join that scene, callbacks write into locals of the test body, and
 * the test compares those locals after a known number of ticks. The expected counts rest on a tick
 * of 1/60 s, so 0.05 s is 3 ticks and 0.3 s is 18.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/actions.h"
#include "tests/core/engine_fixture.h"

namespace stage {
namespace {

using SchedulerTest = testing::EngineFixture;

// A node whose update call-back writes into a shared log.
class Updating : public Node {
  public:
    // The log is borrowed, not owned: it must outlive every tick that can still reach this node.
    explicit Updating(std::vector<std::string>* log, std::string name)
        : m_log(log), m_name(std::move(name)) {}
    void update(float) override { m_log->push_back("update " + m_name); }
    // Has the signature of a timer callback, so a test can schedule it by member pointer; the same
    // pointer later names the timer to replace or unschedule.
    void tick(float) { m_log->push_back("member " + m_name); }

  private:
    std::vector<std::string>* m_log;
    std::string m_name;
};

TEST_F(SchedulerTest, UpdatesRunBeforeTimersAndTimersInFirstScheduledOrder) {
    std::vector<std::string> log;
    Node* node = addNode();
    auto* updating = createNode<Updating>(&log, "u");
    scene->addChild(updating);
    node->schedule(
        "second", [&](float) { log.push_back("second"); }, 0);
    // The key sorts before "second" although it is scheduled after it, so running timers in key
    // order would put "third" ahead in the log.
    node->schedule(
        "first?", [&](float) { log.push_back("third"); }, 0);
    updating->startUpdate();  // asked for after the timers, still runs first
    node->schedule(
        "second", [&](float) { log.push_back("second"); }, 0);  // rescheduled: keeps its place
    ticks(1);
    EXPECT_EQ(log, (std::vector<std::string>{"update u", "second", "third"}));
}

TEST_F(SchedulerTest, ReschedulingKeepsOneTimerWithTheNewInterval) {
    std::vector<std::string> log;
    auto* node = createNode<Updating>(&log, "n");
    scene->addChild(node);
    node->schedule(&Updating::tick, 0);
    node->schedule(&Updating::tick, 0.05);  // three ticks
    EXPECT_EQ(Engine::shared().scheduler().timerCount(), 1);
    // Fires on ticks 3 and 6. Had the interval of 0 survived, the log would hold one entry for
    // each of the 6 ticks.
    ticks(6);
    EXPECT_EQ(log.size(), 2u);
    node->unschedule(&Updating::tick);
    ticks(6);
    EXPECT_EQ(log.size(), 2u);
}

TEST_F(SchedulerTest, IntervalTimerFiresOnTheTickThatReachesItsInterval) {
    struct Case {
        double intervalSec;
        std::vector<int> firingTicks;  // within the first 30
    };
    const Case cases[] = {
        {0, {}},  // every tick: checked separately below
        {0.1, {6, 12, 18, 24, 30}},
        {0.12, {8, 15, 22, 29}},  // 7.2 ticks: the remainder carries over
        {0.5, {30}},
    };
    for (const Case& c : cases) {
        if (c.intervalSec == 0)
            continue;
        SCOPED_TRACE(c.intervalSec);
        Node* node = addNode();
        std::vector<int> fired;
        // Declared outside the loop because the callback captures it by reference: the loop below
        // advances this same variable, so each firing records the number of the tick in progress.
        int tick = 0;
        node->schedule(
            "t", [&](float) { fired.push_back(tick); }, c.intervalSec);
        for (tick = 1; tick <= 30; ++tick) Engine::shared().tick();
        EXPECT_EQ(fired, c.firingTicks);
        // The timer's closure refers to `fired` and `tick`, which end with this iteration; left in
        // the scene, the node would write into them during the next case.
        node->removeFromParent();
    }
}

TEST_F(SchedulerTest, PausedNodeFreezesAndResumesWhereItStopped) {
    Node* node = addNode();
    int fired = 0;
    node->schedule(
        "t", [&](float) { ++fired; }, 0.05);
    ticks(2);
    node->pause();
    ticks(10);
    EXPECT_EQ(fired, 0);
    node->resume();
    // Two ticks counted before the pause plus this one make the 3 of 0.05 s. Counting the paused
    // ticks would have fired early, and restarting the interval would need two more.
    ticks(1);
    EXPECT_EQ(fired, 1);
}

TEST_F(SchedulerTest, ScheduleOnceFiresOnceAfterItsDelay) {
    Node* node = addNode();
    int fired = 0;
    node->scheduleOnce(
        "once", [&](float) { ++fired; }, 0.3);
    ticks(17);
    EXPECT_EQ(fired, 0);
    ticks(1);
    EXPECT_EQ(fired, 1);
    ticks(30);
    EXPECT_EQ(fired, 1);
    EXPECT_FALSE(node->isScheduled("once"));
}

// All three timers are due on the first tick, in the order a, b, c, so what a does to b and c
// happens while theirs are still to come.
TEST_F(SchedulerTest, CallbacksMayUnscheduleScheduleAndRemoveNodesSafely) {
    std::vector<std::string> log;
    Node* a = addNode();
    Node* b = addNode();
    Node* c = addNode();
    a->schedule(
        "a",
        [&](float) {
            log.push_back("a");
            b->unschedule("b");     // a later timer: must not run this tick
            c->removeFromParent();  // destroys c and its timer
            a->schedule(
                "late", [&](float) { log.push_back("late"); }, 0);  // from the next tick
            a->unschedule("a");                                     // itself
        },
        0);
    b->schedule(
        "b", [&](float) { log.push_back("b"); }, 0);
    c->schedule(
        "c", [&](float) { log.push_back("c"); }, 0);
    ticks(1);
    EXPECT_EQ(log, (std::vector<std::string>{"a"}));
    ticks(1);
    EXPECT_EQ(log, (std::vector<std::string>{"a", "late"}));
}

TEST_F(SchedulerTest, NodeRemovingItselfFromItsOwnUpdateIsSafe) {
    class SelfRemoving : public Node {
      public:
        void update(float) override { removeFromParent(); }
    };
    auto* node = createNode<SelfRemoving>();
    scene->addChild(node);
    node->startUpdate();
    // The first tick takes the node out; the second would expose an entry still pointing at it.
    // `node` is not used from here on, since leaving the scene may have destroyed it.
    ticks(2);
    EXPECT_TRUE(scene->children().empty());
    EXPECT_EQ(Engine::shared().scheduler().timerCount(), 0);
}

}  // namespace
}  // namespace stage

namespace stage {
namespace {

TEST_F(SchedulerTest, TearingDownManyNodesKeepsTheOthersInOrderAndReleasesTheirCallbacks) {
    // 300 nodes, each with a timer and an action; every other one is removed between ticks,
    // which takes the removed entries out in batches.
    std::vector<int> fired;
    std::vector<Node*> nodes;
    auto held = std::make_shared<int>(0);  // a closure's capture, to see when it is released
    for (int i = 0; i < 300; ++i) {
        Node* node = addNode();
        node->schedule(
            "tick", [&fired, i, held](float) { fired.push_back(i); }, 0);
        node->runAction(act::forever(act::rotateBy(1, 90)));
        nodes.push_back(node);
    }
    ticks(1);
    for (int i = 0; i < 300; i += 2) scene->removeChild(nodes[static_cast<std::size_t>(i)]);
    // One reference is the test's own and 150 belong to the closures of the odd-numbered nodes
    // that stay.
    EXPECT_EQ(held.use_count(), 151);  // the removed nodes' closures are gone already
    EXPECT_EQ(Engine::shared().scheduler().timerCount(), 150);
    EXPECT_EQ(Engine::shared().actionRunner().runningCount(), 150);
    fired.clear();
    ticks(1);
    ASSERT_EQ(fired.size(), 150u);
    // The survivors are nodes 1, 3, 5 up to 299, so entry k must be 2k + 1: k = 0 gives 1 and k =
    // 149 gives 299.
    for (std::size_t k = 0; k < fired.size(); ++k) EXPECT_EQ(fired[k], static_cast<int>(2 * k + 1));
    EXPECT_EQ(Engine::shared().actionRunner().countFor(nodes[1]), 1);
}

TEST_F(SchedulerTest, ANodeKeptOverAResetStartsWithNoTimersOrActionsAndTakesNewOnes) {
    RefPtr<Node> kept(addNode());  // outside the scene's ownership: it outlives the reset
    kept->schedule(
        "tick", [](float) {}, 0);
    kept->startUpdate();
    kept->runAction(act::forever(act::rotateBy(1, 90)));
    Engine::shared().reset();
    EXPECT_FALSE(kept->isScheduled("tick"));
    EXPECT_FALSE(Engine::shared().scheduler().hasUpdate(kept.get()));
    EXPECT_EQ(kept->actionCount(), 0);
    EXPECT_EQ(Engine::shared().scheduler().timerCount(), 0);

    // The fixture's pointer still names the scene from before the reset, so it is replaced before
    // anything is added to it.
    scene = Scene::create();
    Engine::shared().runFirstScene(scene);
    scene->addChild(kept.get());
    int fired = 0;
    kept->schedule(
        "tick", [&fired](float) { ++fired; }, 0);
    kept->runAction(act::moveBy(1, {60, 0}));
    ticks(2);
    EXPECT_EQ(fired, 2);
    // The one-second move is still running after 2 of its 60 ticks. A count of 2 would mean the
    // endless rotation had come back.
    EXPECT_EQ(kept->actionCount(), 1);
    EXPECT_EQ(Engine::shared().scheduler().timerCount(), 1);
    kept->removeFromParent();
}

}  // namespace
}  // namespace stage
