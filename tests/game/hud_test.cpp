// The HUD and the backgrounds: the sound switch, the commands, the continues label, the intro's
// "GameStartEnd", the share commands, the day/night cycle, and the trace fields.
#include <rapidjson/document.h>

#include "Classes/data/Global.h"
#include "Classes/data/SettingsKeys.h"
#include "Classes/game/AnimationBGLayer.h"
#include "Classes/game/GameplayTraceFields.h"
#include "Classes/platform/PlatformTools.h"
#include "engine/app/trace_fields.h"
#include "engine/core/engine.h"
#include "engine/host/host_classes.h"
#include "engine/scenefile/timeline_player.h"
#include "engine/text/label.h"
#include "tests/game/gameplay_fixture.h"

namespace {

using namespace game_test;

using HudTest = GameplayTest;

// Every step reads the recorded events, so the order matters: drain first, then build the HUD,
// then send the command. The fixture's makeLayer() would throw away the events of creation, which
// are the ones checked here, so the layer is built by hand.
TEST_F(HudTest, WithTheSoundSwitchOffTheHudMutesAndTheSwitchCommandTurnsEverythingOn) {
    settings().setBool(SettingsKeys::kSoundSwitch.name, false);
    stage::takeRecordedEvents();
    layer = GameLayer::create();
    scene->addChild(layer);
    GameView* view = layer->m_gameView;
    ASSERT_NE(view, nullptr);
    EXPECT_FALSE(view->m_isSeEnabled);
    EXPECT_FALSE(view->m_btnSeEnable->isVisible());
    EXPECT_TRUE(view->m_btnSeDisable->isVisible());
    std::vector<std::string> events = stage::takeRecordedEvents();
    EXPECT_EQ(count(events, "volume:0"), 1);
    EXPECT_EQ(count(events, "music:play"), 0) << "the music stays off";

    view->onResolveSelector("UseItem", "se_enable");
    EXPECT_TRUE(view->m_isSeEnabled);
    EXPECT_TRUE(view->m_btnSeEnable->isVisible());
    EXPECT_FALSE(view->m_btnSeDisable->isVisible());
    EXPECT_EQ(stage::takeRecordedEvents(), (std::vector<std::string>{"volume:1", "music:play"}));
    // The switch was stored as false at the start, so true here proves that the command wrote the
    // setting as well as changing the view.
    EXPECT_TRUE(settings().getBool(SettingsKeys::kSoundSwitch.name, false));
}

// The table varies the command and the argument separately: "showLeaderboard" under BuyItem and
// "se_enable" under ChangeMapType must do nothing, although UseItem acts on both words. The return
// value is true either way, so it can't tell a caller whether anything happened.
TEST_F(HudTest, OnlyUseItemWithAKnownArgumentActsAndEveryCommandAnswersTrue) {
    makeLayer();
    GameView* view = layer->m_gameView;
    const struct {
        const char* command;
        const char* argument;
        std::vector<std::string> events;
    } cases[] = {
        {"UseItem", "showLeaderboard", {"host:showLeaderboard()"}},
        {"UseItem", "restart", {}},
        {"UseItem", "story", {}},
        {"UseItem", "leaderboard", {}},
        {"BuyItem", "showLeaderboard", {}},
        {"ChangeMapType", "se_enable", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.command) + "@" + c.argument);
        EXPECT_TRUE(view->onResolveSelector(c.command, c.argument));
        // Taking the events also empties the record, so each case sees only its own. The filter
        // drops whatever else a command records, such as scene files being read.
        EXPECT_EQ(soundsAndHostCalls(stage::takeRecordedEvents()), c.events);
    }
    EXPECT_TRUE(view->onResolveSelector("BirdFly"));
    EXPECT_TRUE(view->m_isSeEnabled == settings().getBool(SettingsKeys::kSoundSwitch.name, false))
        << "the switch was not touched";
}

TEST_F(HudTest, TheHudShowsTheContinuesLeft) {
    // The count is saved before the layer exists, so the label must pick it up while the HUD is
    // being built.
    MyPlayer::getInstance()->saveGameRemaining(3);
    makeLayer();
    ASSERT_NE(layer->m_gameView->m_labGameRemaining, nullptr);
    EXPECT_EQ(layer->m_gameView->m_labGameRemaining->text(), "X3");
}

// The label pointer is taken once and the layer is never rebuilt, so each new text must come from
// the change itself. The count goes 3 - 1 = 2, then 2 + 3 = 5 through the purchase, then it is set
// to 1 and raised to 2.
TEST_F(HudTest, TheHudsCountFollowsEveryChangeOfTheContinues) {
    MyPlayer* player = MyPlayer::getInstance();
    player->saveGameRemaining(3);
    makeLayer();
    stage::Label* shown = layer->m_gameView->m_labGameRemaining;
    ASSERT_NE(shown, nullptr);
    player->gameRemaingDown();  // a continue spent on the panel
    EXPECT_EQ(shown->text(), "X2");
    PlatformTools::invokeBuyItem({3});
    EXPECT_EQ(shown->text(), "X5");
    player->saveGameRemaining(1);
    player->gameRemaingUp(1);  // a refill
    EXPECT_EQ(shown->text(), "X2");
}

TEST_F(HudTest, TheIntrosGameStartEndMakesTheGameReadyOncePerIntroPlayed) {
    makeLayer();
    int readyEntries = 0;
    GameState previous = layer->m_gameState;
    const auto watch = [&](int tickCount) {
        for (int tick = 0; tick < tickCount; ++tick) {
            stage::Engine::shared().tick();
            // Only the step into READY is counted, by comparing with the state after the tick
            // before. Counting every tick spent in READY would give the length of the countdown
            // instead.
            if (layer->m_gameState == GAME_STATE_READY && previous != GAME_STATE_READY)
                ++readyEntries;
            previous = layer->m_gameState;
        }
    };
    // At 60 ticks a second the 0.5 s intro takes 30 ticks, so after 25 the game must still be
    // waiting.
    watch(25);
    EXPECT_EQ(layer->m_gameState, GAME_STATE_INIT) << "the intro lasts 0.5 s";
    watch(95);
    EXPECT_EQ(readyEntries, 1);
    // By now the layer has left READY, which the count relies on: a second entry shows only if the
    // state was something else before. The replayed intro needs 30 ticks, exactly the length of
    // the next watch.
    layer->m_gameView->runActionWithName("Intro", false);
    watch(30);
    EXPECT_EQ(readyEntries, 2);
}

TEST_F(HudTest, AHudWithoutAStartPointNeverStartsTheRun) {
    makeLayer();
    // The intro still plays to its end with this object gone. 120 ticks are four times its length,
    // so a run that was merely late would have begun by then.
    layer->m_gameView->m_spriteObject = nullptr;
    ticks(120);
    EXPECT_EQ(layer->m_gameState, GAME_STATE_INIT);
}

TEST_F(HudTest, TheShareCommandsOfAButtonReachTheRunningLayer) {
    settings().setString(SettingsKeys::kAssessUrl.name, "link");
    settings().setString(SettingsKeys::kAssessUrlFb.name, "social link");
    makeLayer();
    stage::ControlButton* button = stage::ControlButton::create();
    // One button name can hold several commands separated by semicolons. They run from left to
    // right, which is why the two host calls are expected in this order.
    button->setName("ShareLink;FBShareLink");
    stage::takeRecordedEvents();
    layer->m_gameView->controlCallback(button, stage::ControlEvent::TouchUpInside);
    EXPECT_EQ(stage::takeRecordedEvents(),
              (std::vector<std::string>{"host:requestUrl(link)", "host:requestUrl(social link)"}));
}

TEST_F(HudTest, EachBackgroundAlternatesDayAndNightOnItsOwnTimelines) {
    makeLayer();
    AnimationBGLayer* first = layer->m_animBg1;
    AnimationBGLayer* second = layer->m_animBg2;
    ASSERT_NE(first->animationManager(), second->animationManager());
    // The second background is put on the other timeline so that the two run out of step. If they
    // shared state, their sequences would come out alike.
    second->runActionWithName("Night", false);
    std::vector<std::string> firstSeen{first->animationManager()->lastTimeline()};
    std::vector<std::string> secondSeen{second->animationManager()->lastTimeline()};
    // A cycle is 90 ticks. The first background changes at about ticks 60, 90, 150 and 180, the
    // second at about 30, 90, 120 and 180 and next at 210, so each shows five timelines within 200
    // ticks.
    for (int tick = 0; tick < 200; ++tick) {
        stage::Engine::shared().tick();
        if (first->animationManager()->lastTimeline() != firstSeen.back())
            firstSeen.push_back(first->animationManager()->lastTimeline());
        if (second->animationManager()->lastTimeline() != secondSeen.back())
            secondSeen.push_back(second->animationManager()->lastTimeline());
    }
    // Day 1 s, Night 0.5 s: 200 ticks are a little over two cycles, whatever the run does.
    EXPECT_EQ(firstSeen, (std::vector<std::string>{"Day", "Night", "Day", "Night", "Day"}));
    EXPECT_EQ(secondSeen, (std::vector<std::string>{"Night", "Day", "Night", "Day", "Night"}));
}

// The trace fields of the current tick as a JSON object.
rapidjson::Document traceFields() {
    rapidjson::StringBuffer buffer;
    stage::TraceWriter out(buffer);
    // The providers write only members, so the enclosing object has to be opened and closed here
    // for the text to parse.
    out.StartObject();
    stage::writeTraceFields(out);
    out.EndObject();
    rapidjson::Document document;
    // Parse() copies the strings it reads into the document, so the result stays valid after the
    // local buffer is gone.
    document.Parse(buffer.GetString());
    return document;
}

TEST_F(HudTest, TheTraceCarriesTheGameplayFieldsWhileALayerRuns) {
    installGameplayTraceFields();
    // The provider is installed but no layer exists yet, and it must then add no gameplay fields
    // at all rather than empty ones.
    EXPECT_FALSE(traceFields().HasMember("state"));
    startPlaying();
    // No tick runs between placing the patterns and reading the trace, so their x values are still
    // exactly 300 and 650. A single tick would scroll them.
    addPattern("plain", {300, 0});
    addPattern("plain", {650, 0});
    layer->m_score = 3;
    const rapidjson::Document fields = traceFields();
    EXPECT_EQ(fields["state"].GetInt(), GAME_STATE_PLAYING);
    EXPECT_EQ(fields["score"].GetInt(), 3);
    EXPECT_EQ(fields["curLevelId"].GetInt(), 0);
    EXPECT_EQ(fields["bird"]["x"].GetDouble(), layer->m_bird->position().x);
    EXPECT_EQ(fields["bird"]["y"].GetDouble(), layer->m_bird->position().y);
    EXPECT_EQ(fields["bird"]["rotation"].GetDouble(), layer->m_bird->rotation());
    EXPECT_TRUE(fields["bird"]["visible"].GetBool());
    ASSERT_EQ(fields["pillars"].Size(), 2u);
    EXPECT_EQ(fields["pillars"][0].GetDouble(), 300);
    EXPECT_EQ(fields["pillars"][1].GetDouble(), 650);
    layer->removeFromParent();
    EXPECT_FALSE(traceFields().HasMember("state"));
    // The provider is registered outside the fixture, and TearDown() doesn't remove it. An empty
    // one takes its place so that it doesn't stay active for later tests.
    stage::setTraceFieldProvider("gameplay", {});
}

}  // namespace
