// Timelines as they play: keyframe tracks, call-back keyframes on the tick that crosses their
// time, chaining, replacing, and stopping through the root.
#include <gtest/gtest.h>

#include "tests/scenefile/scene_fixture.h"

namespace stage::testing {
namespace {

using TimelinePlayerTest = SceneFileTest;

Node* mover(Node* root) {
    return root->childByName("mover");
}

TEST_F(TimelinePlayerTest, CallBackKeyframesFireOnTheTickThatCrossesTheirTimeInTimeOrder) {
    // Held for the whole test, since call-backs reach the owner long after the read has returned.
    RefPtr<RecordingOwner> owner = makeRef<RecordingOwner>();
    ASSERT_NE(read("wiring.ccbi", owner.get()), nullptr);
    // Drops whatever was recorded while the file was read, so only entries made by the ticks below
    // are compared. The test starts no timeline itself; reading the file is enough to get the
    // call-backs.
    journal().clear();
    ticks(29);
    EXPECT_TRUE(journal().empty());
    // Both call-backs arrive on this one tick, the root's first and then the owner's, so entries
    // that share a tick still keep their order.
    ticks(1);  // 30 ticks: 0.5 s
    EXPECT_EQ(journal(), (std::vector<std::string>{"callback root:Start", "callback owner:Mid"}));
    ticks(29);
    EXPECT_EQ(journal().size(), 2u);
    // Tick 60, which is 1 s at 60 ticks a second, brings the third call-back; after 59 ticks there
    // were still two.
    ticks(1);
    EXPECT_EQ(journal().back(), "callback root:End");
    // Two more seconds add nothing, so this timeline plays once and does not start again.
    ticks(120);
    EXPECT_EQ(journal().size(), 3u);
}

TEST_F(TimelinePlayerTest, AChainedTimelineLoops) {
    auto* root = static_cast<RecordingRoot*>(read("tracks.ccbi"));
    ASSERT_NE(root, nullptr);
    TimelinePlayer* player = reader->timelinePlayer();
    // The timeline names itself as its successor, which is what makes it loop. Nothing plays on
    // its own in this file, so the test has to start it by name.
    EXPECT_EQ(player->chainedTimeline("Loop"), "Loop");
    EXPECT_EQ(player->autoplayTimeline(), "");
    ASSERT_TRUE(player->runTimeline("Loop"));
    // 100 ticks hold three whole rounds of 30 and ten ticks of a fourth. The call-back sits 15
    // ticks into a round, so the fourth would come at tick 105, after the test has stopped.
    ticks(100);
    // 30 ticks a round; each round begins on the tick after the last one ended.
    EXPECT_EQ(root->callbackTicks, (std::vector<std::uint64_t>{15, 45, 75}));
}

TEST_F(TimelinePlayerTest, StoppingTheRootsActionsStopsCallBacksAndChaining) {
    auto* root = static_cast<RecordingRoot*>(read("tracks.ccbi"));
    ASSERT_NE(root, nullptr);
    ASSERT_TRUE(reader->timelinePlayer()->runTimeline("Loop"));
    // Tick 20 lies after the call-back at 15 and before the round ends at 30, so both the next
    // call-back and the chained round are still to come when the root is stopped.
    ticks(20);
    root->stopAllActions();
    ticks(200);
    EXPECT_EQ(root->callbackTicks, (std::vector<std::uint64_t>{15}));
    // The keyframes already running on the other nodes play out.
    EXPECT_FLOAT_EQ(mover(root)->position().x, 60);
}

TEST_F(TimelinePlayerTest, TracksBlendEveryAnimatedProperty) {
    Node* root = read("tracks.ccbi");
    ASSERT_NE(root, nullptr);
    Node* node = mover(root);
    ASSERT_TRUE(reader->timelinePlayer()->runTimeline("Loop"));
    // Visibility switches rather than blends: the node is hidden after the first tick and shown
    // again by tick 15.
    ticks(1);
    EXPECT_FALSE(node->isVisible());
    // With the one tick above this makes 15 of the round's 30. Linear tracks stand at half of
    // their end values, x at 30 of 60 and opacity at 125 of 250, while the eased rotation is at 80
    // * 0.5 * 0.5 = 20.
    ticks(14);  // 0.25 s: half way
    EXPECT_NEAR(node->position().x, 30, 1e-3);
    EXPECT_EQ(node->opacity(), 125);
    EXPECT_TRUE(node->isVisible());
    EXPECT_NEAR(node->rotation(), 20, 1e-3);  // quadIn: a quarter of the way at half the time
    EXPECT_EQ(node->color(), (Color3{100, 50, 25}));
    EXPECT_NEAR(node->scaleX(), 1.5f, 1e-5);
    EXPECT_NEAR(node->scaleY(), 2.0f, 1e-5);
    // On tick 30 the tracks reach their last keyframes, so these values are compared exactly and
    // not within a tolerance.
    ticks(15);
    EXPECT_EQ(node->position(), Vec2(60, 0));
    EXPECT_EQ(node->opacity(), 250);
    EXPECT_EQ(node->rotation(), 80);
}

TEST_F(TimelinePlayerTest, NothingChangesBeforeTheFirstKeyframeAndHoldKeepsTheValue) {
    Node* root = read("tracks.ccbi");
    ASSERT_NE(root, nullptr);
    Node* node = mover(root);
    ASSERT_TRUE(reader->timelinePlayer()->runTimeline("Jump"));
    // The first position keyframe is due on tick 15. Until then the node keeps the (5, 5) it had
    // before the timeline ran.
    ticks(14);
    EXPECT_EQ(node->position(), Vec2(5, 5));
    ticks(1);
    EXPECT_EQ(node->position(), Vec2(0, 100));
    ticks(14);
    EXPECT_EQ(node->position(), Vec2(0, 100));  // hold: no blend towards the next keyframe
    // Tick 30 reaches the next keyframe, and y goes from 100 to 200 in one step.
    ticks(1);
    EXPECT_EQ(node->position(), Vec2(0, 200));
}

TEST_F(TimelinePlayerTest, RunningATimelineReplacesTheOneRunningOnThoseNodes) {
    auto* root = static_cast<RecordingRoot*>(read("tracks.ccbi"));
    ASSERT_NE(root, nullptr);
    Node* node = mover(root);
    TimelinePlayer* player = reader->timelinePlayer();
    ASSERT_TRUE(player->runTimeline("Loop"));
    // Ten ticks leave the first timeline before its call-back at tick 15, so an empty
    // callbackTicks at the end proves that its call-backs were dropped along with its tracks.
    ticks(10);
    ASSERT_TRUE(player->runTimeline("Jump"));
    ticks(60);
    EXPECT_EQ(node->position(), Vec2(0, 200));
    // The fade passes 125 at tick 15 on its way to 250, so stopped at tick 10 it is well short of
    // the end.
    EXPECT_LT(node->opacity(), 250);  // the Loop's fade stopped where it was
    EXPECT_TRUE(root->callbackTicks.empty());
    EXPECT_EQ(player->lastTimeline(), "Jump");
}

TEST_F(TimelinePlayerTest, ATweenBlendsIntoTheFirstKeyframeAndDelaysTheTimeline) {
    auto* root = static_cast<RecordingRoot*>(read("tracks.ccbi"));
    ASSERT_NE(root, nullptr);
    Node* node = mover(root);
    // The tween of 0.5 s takes 30 ticks and the timeline's own clock starts after it, so the
    // call-back moves from tick 15 to tick 30 + 15 = 45.
    ASSERT_TRUE(reader->timelinePlayer()->runTimeline("Loop", 0.5f));
    ticks(15);  // half the tween: from (5, 5) half way to (0, 0)
    EXPECT_NEAR(node->position().x, 2.5f, 1e-3);
    EXPECT_NEAR(node->position().y, 2.5f, 1e-3);
    ticks(15);
    // 30 ticks have passed, yet the call-back normally due at 15 has not fired, so time spent in
    // the tween does not count towards the keyframes.
    EXPECT_TRUE(root->callbackTicks.empty());
    ticks(15);
    EXPECT_EQ(root->callbackTicks, (std::vector<std::uint64_t>{45}));
}

TEST_F(TimelinePlayerTest, AnUnknownTimelineIsRefusedWithOneLogLine) {
    ASSERT_NE(read("tracks.ccbi"), nullptr);
    TimelinePlayer* player = reader->timelinePlayer();
    EXPECT_FALSE(player->runTimeline("Fly"));
    // The count is exact: a refusal that logged twice, or a read that logged anything of its own,
    // would fail here.
    EXPECT_EQ(errors.size(), 1u);
    EXPECT_EQ(player->timelineNames(), (std::vector<std::string>{"Loop", "Jump"}));
    EXPECT_FLOAT_EQ(player->timelineDurationSec("Jump"), 1);
    EXPECT_TRUE(player->hasTimeline("Loop"));
}

}  // namespace
}  // namespace stage::testing
