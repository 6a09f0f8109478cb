// Which handlers the object binds for buttons and timeline keys, and what each one does.
#include <gtest/gtest.h>

#include "engine/input/touch_dispatcher.h"
#include "engine/ui/control_button.h"
#include "tests/Base/scene_object_fixture.h"

namespace {

using SelectorsTest = SceneObjectTest;

// Each row asks one resolver for one name. Names match in full and by case, so "getstring" and
// "GameStart" find nothing, and a name known to one resolver means nothing to another: "End" is no
// button handler and "getString" no timeline one.
TEST_F(SelectorsTest, HandlersAreBoundOnlyForThisObjectAndTheirOwnNames) {
    enum Kind { Control, Timeline, MenuItem };
    struct Case {
        Kind kind;
        bool aimedAtItself;
        const char* name;
        bool bound;
    };
    const Case cases[] = {
        {Control, true, "getString", true},   {Control, false, "getString", false},
        {Control, true, "getstring", false},  {Control, true, "End", false},
        {Timeline, true, "Start", true},      {Timeline, true, "End", true},
        {Timeline, true, "Close", true},      {Timeline, false, "Start", false},
        {Timeline, false, "End", false},      {Timeline, false, "Close", false},
        {Timeline, true, "start", false},     {Timeline, true, "GameStart", false},
        {Timeline, true, "getString", false}, {MenuItem, true, "getString", false},
        {MenuItem, true, "Start", false},
    };
    ProbeLayer* probe = ProbeLayer::create();
    // Same type as the probe, so a refused row shows that the target's identity decides, not its
    // class.
    ProbeLayer* other = ProbeLayer::create();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        stage::Object* target = c.aimedAtItself ? probe : other;
        bool bound = false;
        if (c.kind == Control)
            bound = probe->resolveControlSelector(target, c.name) != nullptr;
        if (c.kind == Timeline)
            bound = probe->resolveTimelineCallback(target, c.name) != nullptr;
        if (c.kind == MenuItem)
            bound = probe->resolveMenuItemSelector(target, c.name) != nullptr;
        EXPECT_EQ(bound, c.bound);
    }
    EXPECT_FALSE(probe->assignSceneCustomProperty(probe, "anything", stage::SceneValue::ofInt(1)));
}

TEST_F(SelectorsTest, TheBoundHandlersStartEffectsResumeTheQueueCloseAndRunTheButtonsName) {
    ProbeLayer* probe = ProbeLayer::create();
    scene->addChild(probe);
    stage::Node* floating = stage::Node::create();
    probe->addChild(floating);
    // Hands the node over as an effect, which the "Start" handler below sets moving.
    probe->assignSceneMember(probe, "NodeFloatAnimation@0", floating);

    probe->resolveTimelineCallback(probe, "Start")(probe);
    EXPECT_EQ(logLinesWith(stage::LogLevel::Debug, "anime start"), 1);
    EXPECT_GT(floating->actionCount(), 0);

    // Fills the queue directly, without running a command first. "End" called with null leaves it
    // alone; called with the probe it runs the entry, whose text is cut at "@" into word and
    // parameter, giving "UseItem(queued)".
    probe->m_pendingCommands = {"UseItem@queued"};
    probe->resolveTimelineCallback(probe, "End")(nullptr);
    EXPECT_TRUE(probe->hooks.empty());
    probe->resolveTimelineCallback(probe, "End")(probe);
    EXPECT_EQ(probe->hooks, (std::vector<std::string>{"UseItem(queued)"}));

    stage::ControlButton* button = stage::ControlButton::create();
    // The button carries its command in its name, and the handler reads it from the sender it is
    // given.
    button->setName("UseItem@pressed");
    probe->resolveControlSelector(probe, "getString")(button, stage::ControlEvent::TouchUpInside);
    EXPECT_EQ(probe->hooks.back(), "UseItem(pressed)");

    probe->resolveTimelineCallback(probe, "Close")(probe);
    // Both nodes are still read after the probe has left the scene, so they have to outlive the
    // handler's call.
    EXPECT_EQ(probe->parent(), nullptr);
    EXPECT_EQ(floating->actionCount(), 0);
}

TEST_F(SelectorsTest, AButtonInAFileRunsItsTimelineAndTheHeldBackCommandAtTheTimelinesEnd) {
    ProbeLayer* panel = readProbe("Panel.ccbi");
    ASSERT_NE(panel, nullptr);
    stage::Node* floating = panel->m_effects.at(0).node;

    // Dispatched directly, so the press takes effect before any tick: the timeline is current and
    // the command that follows it waits in the queue.
    stage::TouchDispatcher::shared().dispatch({1, stage::TouchPhase::Began, {120, 120}});
    stage::TouchDispatcher::shared().dispatch({1, stage::TouchPhase::Ended, {120, 120}});
    EXPECT_EQ(panel->m_currentAnimation, "Open");
    EXPECT_EQ(panel->m_pendingCommands, (std::vector<std::string>{"UseItem@story"}));

    // 29 ticks are 29/60 s, about 0.483 s and just short of the key; the 30th reaches 0.5 s and
    // releases the command.
    ticks(29);
    EXPECT_TRUE(panel->hooks.empty());
    ticks(1);  // 0.5 s: the "End" key
    EXPECT_EQ(panel->hooks, (std::vector<std::string>{"UseItem(story)"}));
    EXPECT_TRUE(panel->m_pendingCommands.empty());
    EXPECT_EQ(logLinesWith(stage::LogLevel::Debug, "anime start"), 1);
    EXPECT_GT(floating->actionCount(), 0);  // "Start" at 0 s began the float after its 0.5 s
}

}  // namespace
