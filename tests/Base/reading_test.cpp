// Reading a game object from a scene file, and the timelines it runs afterwards.
#include <gtest/gtest.h>

#include "engine/core/actions.h"
#include "engine/scenefile/loader_registry.h"
#include "tests/Base/scene_object_fixture.h"

namespace {

using ReadingTest = SceneObjectTest;
using Texts = std::vector<std::string>;

// The baseline is taken after the first registration, so the test does not depend on how many
// loaders were there before. A repeated registration has to replace the entry under the name
// without leaving a loader that can no longer be used.
TEST_F(ReadingTest, RegisteringALoaderAgainLeavesOneUsableLoaderUnderTheName) {
    stage::NodeLoaderRegistry& registry = stage::NodeLoaderRegistry::shared();
    registry.registerLoader("ProbeLayer", ProbeLayerLoader::loader());
    const std::size_t loaders = registry.size();
    registry.registerLoader("ProbeLayer", ProbeLayerLoader::loader());
    EXPECT_EQ(registry.size(), loaders);

    ASSERT_NE(readProbe("Panel.ccbi"), nullptr);  // registers once more before it reads
    ASSERT_NE(readProbe("Panel.ccbi"), nullptr);
    EXPECT_EQ(registry.size(), loaders);
    stage::Node* made =
        registry.loader("ProbeLayer")->createNode(nullptr, *stage::SceneReader::create(registry));
    ASSERT_NE(dynamic_cast<ProbeLayer*>(made), nullptr);
    EXPECT_EQ(made->size(), stage::Engine::shared().designSize());  // made by create(): initialised
}

// Both roots hold a pending command, but only the first runs "Open". If they shared a manager or
// its end callback, the second would also record a hook or report "Open" as its last timeline.
TEST_F(ReadingTest, TwoReadsOfOneFileGiveIndependentRootsEachWithItsOwnTimelines) {
    ProbeLayer* first = readProbe("Panel.ccbi");
    ProbeLayer* second = readProbe("Panel.ccbi");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second);
    ASSERT_NE(first->animationManager(), nullptr);
    ASSERT_NE(second->animationManager(), nullptr);
    EXPECT_NE(first->animationManager(), second->animationManager());
    EXPECT_EQ(first->animationManager()->rootNode(), first);
    EXPECT_EQ(second->animationManager()->rootNode(), second);
    EXPECT_EQ(first->animationManager()->lastTimeline(), "Idle");  // the file plays it itself

    first->m_pendingCommands = {"UseItem@first"};
    second->m_pendingCommands = {"UseItem@second"};
    first->runAnimation("Open");
    seconds(0.5);
    EXPECT_EQ(first->hooks, Texts{"UseItem(first)"});
    EXPECT_TRUE(second->hooks.empty());
    EXPECT_EQ(second->animationManager()->lastTimeline(), "Idle");
}

// With an owner given, the nested file's names go to that owner and not to the file's own root,
// whose map stays empty.
TEST_F(ReadingTest, AnOwnerReceivesTheMembersAimedAtIt) {
    ProbeLayer* owner = ProbeLayer::create();
    ProbeLayer* nested = readProbe("Nested.ccbi", owner);
    ASSERT_NE(nested, nullptr);
    EXPECT_EQ(owner->m_showNodes.count("fromNested"), 1u);
    EXPECT_TRUE(nested->m_showNodes.empty());
}

// Each failure returns null and writes one error line that names the file, so callers have to
// check the result before using it.
TEST_F(ReadingTest, ARootOfAnotherClassOrAMissingFileGivesNothing) {
    EXPECT_EQ(readSceneObject<ProbeLayer>("ProbeLayer", "PlainLayer.ccbi", nullptr), nullptr);
    EXPECT_EQ(
        logLinesWith(stage::LogLevel::Error, "PlainLayer.ccbi: its root is not a \"ProbeLayer\""),
        1);
    EXPECT_EQ(readSceneObject<ProbeLayer>("ProbeLayer", "Missing.ccbi", nullptr), nullptr);
    EXPECT_EQ(logLinesWith(stage::LogLevel::Error, "Missing.ccbi"), 1);
}

// Without a manager the four timeline calls have nothing to act on and must still return normally.
// runAnimation records the name all the same, and pauseAnimation leaves the object itself
// unpaused.
TEST_F(ReadingTest, AnObjectReadWithoutItsTimelinesRunsNone) {
    ProbeLayer* brain =
        readSceneObject<ProbeLayer>("ProbeLayer", "Panel.ccbi", nullptr, TimelineHandover::None);
    ASSERT_NE(brain, nullptr);
    scene->addChild(brain);
    EXPECT_EQ(brain->animationManager(), nullptr);
    brain->runAnimation("Open");
    brain->stopAnimation();
    brain->pauseAnimation();
    brain->resumeAnimation();
    EXPECT_EQ(brain->m_currentAnimation, "Open");
    EXPECT_FALSE(brain->isPaused());
}

// The move would have brought x to 50 after 30 of its 60 ticks; x staying at 0 shows that starting
// the timeline removed it.
TEST_F(ReadingTest, RunningATimelineStopsTheObjectsActionsAndRemembersItsName) {
    ProbeLayer* panel = readProbe("Panel.ccbi");
    ASSERT_NE(panel, nullptr);
    panel->runAction(stage::act::moveBy(1, {100, 0}));
    panel->runActionWithName("Open", false);
    EXPECT_EQ(panel->m_currentAnimation, "Open");
    EXPECT_EQ(panel->animationManager()->lastTimeline(), "Open");
    ticks(30);
    EXPECT_FLOAT_EQ(panel->position().x, 0);

    // A null name is taken as an empty one: it overwrites the remembered name, but no timeline
    // starts, so the manager still reports "Open".
    panel->runActionWithName(nullptr, true);
    EXPECT_EQ(panel->m_currentAnimation, "");
    EXPECT_EQ(panel->animationManager()->lastTimeline(), "Open");  // no timeline has no name
}

// The pending command marks the end of the timeline. The 60 paused ticks do not count: 10 before
// the pause and 20 after it make the 30 ticks, or 0.5 s, within which "Open" ends.
TEST_F(ReadingTest, StoppingPausingAndResumingActOnTheTimelineRoot) {
    ProbeLayer* panel = readProbe("Panel.ccbi");
    ASSERT_NE(panel, nullptr);
    panel->m_pendingCommands = {"UseItem@end"};

    panel->runAnimation("Open");
    ticks(10);
    panel->pauseAnimation();
    EXPECT_TRUE(panel->isPaused());
    ticks(60);
    EXPECT_TRUE(panel->hooks.empty());
    panel->resumeAnimation();
    EXPECT_FALSE(panel->isPaused());
    ticks(20);
    EXPECT_EQ(panel->hooks, Texts{"UseItem(end)"});

    // Stopping is not ending: a timeline stopped after 10 ticks never runs its pending command.
    // hooks is not cleared, so the single entry left is the one from the first run.
    panel->m_pendingCommands = {"UseItem@never"};
    panel->runAnimation("Open");
    ticks(10);
    panel->stopAnimation();
    EXPECT_EQ(panel->actionCount(), 0);
    ticks(60);
    EXPECT_EQ(panel->hooks, Texts{"UseItem(end)"});
}

TEST_F(ReadingTest, AnimationNamesAndTheAnimsFlagAreKept) {
    ProbeLayer* probe = ProbeLayer::create();
    EXPECT_FALSE(probe->getHaveAnims());
    probe->setHaveAnims(true);
    EXPECT_TRUE(probe->getHaveAnims());

    stage::BoxedStringList* names = stage::BoxedStringList::create({"Open", "Idle"});
    // The count is compared with this starting value because create() already accounts for a
    // reference of its own. That reference also keeps names valid for the last check, after the
    // probe has let go.
    const int references = names->referenceCount();
    probe->setAnimationNames(names);
    EXPECT_EQ(names->referenceCount(), references + 1);
    EXPECT_EQ(probe->m_animationNames.get(), names);
    probe->setAnimationNames(nullptr);
    EXPECT_EQ(names->referenceCount(), references);
}

}  // namespace
