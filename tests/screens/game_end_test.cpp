// The game-over panel: what it shows, its continue buttons following the count, its commands and
// its three timeline keys.
#include "Classes/data/Global.h"
#include "Classes/data/MyPlayer.h"
#include "Classes/data/SettingsKeys.h"
#include "Classes/game/GameEndLayer.h"
#include "Classes/game/GameStory.h"
#include "Classes/game/GamingPurchaseLayer.h"
#include "engine/notify/notification_center.h"
#include "engine/sprite/sprite.h"
#include "engine/text/label.h"
#include "tests/screens/screens_fixture.h"

namespace screens_test {
namespace {

class GameEndTest : public ScreensTest {
  protected:
    // A gameplay layer whose run ended at `score` with `continues` left; the panel is open and
    // its "GameStart" key has run. Unless a test stored one, the refill hour started just now
    // (with none stored the panel's refill would count every hour since the epoch).
    GameEndLayer* openPanel(int score = 30, int continues = 2) {
        // The order of the steps below matters. The layer must exist before its score, best score
        // and medal can be set, and those, like the player's brains and continues, must be in
        // place before createGameEndLayer, because the panel takes its contents from them when it
        // opens.
        MyPlayer* player = MyPlayer::getInstance();
        // A start time of 0 means that none is stored. A test that sets its own start before
        // calling openPanel therefore keeps it.
        if (player->getGameRemaingCDStartTime() == 0) {
            settings().setInt(SettingsKeys::kCountdownStart.name, player->getCurTimeStamp());
        }
        makeGameLayer();
        layer->m_score = score;
        layer->m_recordScore = 42;
        layer->m_medalName = "img/medal/medal_3.png";
        MyPlayer::getInstance()->m_brainsThisRun = 2;
        MyPlayer::getInstance()->saveGameRemaining(continues);
        layer->createGameEndLayer();
        seconds(0.15);
        // This is null when the panel did not open, so the tests assert on it before they use it.
        return layer->m_gameEndLayer;
    }
    // A label that was never bound gives "(none)", so the comparison fails with a readable text
    // instead of dereferencing null.
    static std::string textOf(stage::Label* label) { return label ? label->text() : "(none)"; }
};

TEST_F(GameEndTest, ThePanelShowsTheRunTheBestTheMedalTheBrainsAndTheContinues) {
    GameEndLayer* panel = openPanel();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->parent(), layer);
    EXPECT_EQ(panel->zOrder(), 100);
    EXPECT_EQ(textOf(panel->m_labCurScore), "30");
    EXPECT_EQ(textOf(panel->m_labBestScore), "42");
    EXPECT_EQ(textOf(panel->m_labBrainCount), "X2");
    EXPECT_EQ(textOf(panel->m_labGameRemaining), "X2");
    EXPECT_EQ(panel->m_curScore, 30);
    EXPECT_EQ(panel->m_bestScore, 42);
    // The picture is reached through the map of named nodes. Its size tells which one is showing:
    // the tier-3 picture is 16 by 16, the one in the panel's own file 12 by 12.
    auto* medal = dynamic_cast<stage::Sprite*>(panel->m_showNodes.at("BestMedal"));
    ASSERT_NE(medal, nullptr);
    EXPECT_EQ(medal->size(), stage::Size(16, 16)) << "the tier-3 picture";
}

TEST_F(GameEndTest, AMedalPictureThatDoesNotLoadLeavesTheMedalAsItWas) {
    makeGameLayer();
    // The path names no loadable picture, so the panel must keep the sprite it was read with and
    // not end up with an empty one.
    layer->m_medalName = "img/medal/none.png";
    layer->createGameEndLayer();
    seconds(0.15);
    auto* medal = dynamic_cast<stage::Sprite*>(layer->m_gameEndLayer->m_showNodes.at("BestMedal"));
    ASSERT_NE(medal, nullptr);
    EXPECT_EQ(medal->size(), stage::Size(12, 12)) << "the file's own tier-1 picture";
}

TEST_F(GameEndTest, TheContinueButtonsFollowTheCount) {
    // Zero is the boundary: at 0 only the zero button shows, and from 1 upwards only the other
    // one. Exactly one of the two is visible in each case.
    const std::pair<int, bool> cases[] = {{0, false}, {1, true}, {7, true}};
    for (const auto& [continues, continueShown] : cases) {
        GameEndLayer* panel = openPanel(5, continues);
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(panel->m_btnContinueChanceX->isVisible(), continueShown) << continues;
        EXPECT_EQ(panel->m_btnContinueChanceZero->isVisible(), !continueShown) << continues;
        // Takes this round's layer out of the scene, since openPanel builds another one for the
        // next count.
        layer->removeFromParent();
    }
}

TEST_F(GameEndTest, AfterAPurchaseRaisesTheCountTheContinueButtonShows) {
    GameEndLayer* panel = openPanel(5, 0);
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(panel->m_btnContinueChanceZero->isVisible());
    // Raising the player's count does not by itself refresh the panel here; the call that follows
    // rewrites the label and swaps the two buttons.
    MyPlayer::getInstance()->gameRemaingUpWithNoVali(3);
    panel->updateLabGameRemaining();
    EXPECT_EQ(textOf(panel->m_labGameRemaining), "X3");
    EXPECT_TRUE(panel->m_btnContinueChanceX->isVisible());
    EXPECT_FALSE(panel->m_btnContinueChanceZero->isVisible());
}

TEST_F(GameEndTest, ASecondPressOfContinueWhileThePanelClosesSpendsNothing) {
    GameEndLayer* panel = openPanel(5, 3);
    ASSERT_NE(panel, nullptr);
    // The game's own continue button: spend one, then the closing timeline.
    stage::ControlButton* button = stage::ControlButton::create();
    // The button's name carries its commands, separated by a semicolon, each written as
    // selector@parameter. One press runs both from left to right.
    button->setName("UseItem@continue;playAnimation@Close");
    panel->controlCallback(button, stage::ControlEvent::TouchUpInside);
    // Three ticks are far less than the closing timeline needs, so the second press reaches a
    // panel that is still attached but already closing. The count must stay at 3 - 1 = 2.
    ticks(3);
    panel->controlCallback(button, stage::ControlEvent::TouchUpInside);
    EXPECT_EQ(MyPlayer::getInstance()->getGameRemaining(), 2);
    EXPECT_EQ(textOf(panel->m_labGameRemaining), "X2") << "the label follows the count";
    // The layer lets go of the panel when the closing timeline ends. This reference keeps the
    // object alive until the test is over.
    const stage::RefPtr<GameEndLayer> kept(panel);
    seconds(0.25);
    EXPECT_EQ(layer->m_gameEndLayer, nullptr) << "the closing timeline ran out: the next attempt";
    EXPECT_EQ(MyPlayer::getInstance()->getGameRemaining(), 2);
}

TEST_F(GameEndTest, LoadingThePanelGrantsTheHoursTheRefillEarned) {
    MyPlayer* player = MyPlayer::getInstance();
    // The refill grants one continue for each full hour. 9000 s hold two full hours, so the count
    // goes from 0 to 2 and the stored start moves on by 2 * 3600 = 7200 s; the remaining 1800 s
    // still count towards the next one.
    const int start = player->getCurTimeStamp() - 9000;  // two and a half hours ago
    // Both settings are stored before openPanel, which leaves a start time other than 0 alone, and
    // loading the panel then does the granting.
    settings().setBool(SettingsKeys::kCountdownRunning.name, true);
    settings().setInt(SettingsKeys::kCountdownStart.name, start);
    GameEndLayer* panel = openPanel(5, 0);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(player->getGameRemaining(), 2);
    EXPECT_EQ(player->getGameRemaingCDStartTime(), start + 7200);
    EXPECT_EQ(textOf(panel->m_labGameRemaining), "X2");
    EXPECT_TRUE(panel->m_btnContinueChanceX->isVisible());
}

TEST_F(GameEndTest, TheContinueButtonsGetTheCircleEffectAndAWrongNodeIsLogged) {
    GameEndLayer* panel = GameEndLayer::create();
    stage::Node* notAButton = stage::Node::create();
    // The name belongs to the panel, so the call reports it as handled even though the node has
    // the wrong type. The member stays null and one error is logged.
    EXPECT_TRUE(panel->assignSceneMember(panel, "btnContinueChanceX", notAButton));
    EXPECT_EQ(panel->m_btnContinueChanceX, nullptr);
    EXPECT_EQ(errorLinesWith("function:"), 1);
    // The effect entry is recorded for the node in spite of the failed cast, so the effect does
    // not depend on the typed member being set.
    ASSERT_EQ(panel->m_effects.size(), 1u);
    EXPECT_EQ(panel->m_effects[0].name, "BtnEffectCircle");
    EXPECT_EQ(panel->m_effects[0].node, notAButton);
    EXPECT_FLOAT_EQ(panel->m_effects[0].delay, 0.2f);
    // The result is false, yet the node has been stored, under the part of the name after "Show@".
    // A false result here does not mean that nothing happened.
    EXPECT_FALSE(panel->assignSceneMember(panel, "Show@k", notAButton));
    EXPECT_EQ(panel->m_showNodes.count("k"), 1u) << "other names go to the base";
}

TEST_F(GameEndTest, GameEndFillsThePanelAgainWithoutRestartingTheEffects) {
    GameEndLayer* panel = openPanel();
    ASSERT_NE(panel, nullptr);
    stage::ControlButton* continueButton = panel->m_btnContinueChanceX.get();
    EXPECT_GT(continueButton->actionCount(), 0) << "GameStart started the effects";
    // Clearing the actions by hand makes a restart visible: if the later key started the effects
    // again, the count below would no longer be 0.
    continueButton->stopAllActions();
    layer->m_score = 31;
    // Together with the 0.15 s in openPanel this passes the "GameEnd" key. The new score in the
    // label proves that the key ran, which gives the zero action count its meaning.
    seconds(0.2);
    EXPECT_EQ(textOf(panel->m_labCurScore), "31");
    EXPECT_EQ(continueButton->actionCount(), 0);
}

TEST_F(GameEndTest, ThePanelIgnoresTheBasesStartEndAndCloseKeys) {
    GameEndLayer* panel = openPanel();
    ASSERT_NE(panel, nullptr);
    // Lets the opening timeline run past its own keys first, so that whatever follows comes from
    // the "Keys" timeline alone.
    seconds(0.3);
    panel->m_btnContinueChanceX->stopAllActions();
    panel->runAnimation("Keys");
    seconds(0.5);
    EXPECT_EQ(layer->m_gameEndLayer, panel);
    EXPECT_EQ(panel->parent(), layer) << "\"Close\" removes nothing";
    EXPECT_EQ(panel->m_btnContinueChanceX->actionCount(), 0) << "\"Start\" starts nothing";
}

TEST_F(GameEndTest, CloseAndRestartStartsTheNextAttemptAndClearsTheRunsBrains) {
    // The score of 0 matters for the last check, because it is the case in which a retry goes
    // straight to the ready state.
    GameEndLayer* panel = openPanel(0);
    ASSERT_NE(panel, nullptr);
    panel->runAnimation("Close");
    seconds(0.25);
    EXPECT_EQ(layer->m_gameEndLayer, nullptr);
    for (stage::Node* child : layer->children())
        EXPECT_EQ(dynamic_cast<GameEndLayer*>(child), nullptr);
    // openPanel had set this to 2, so the 0 comes from the restart and is not a leftover default.
    EXPECT_EQ(MyPlayer::getInstance()->m_brainsThisRun, 0);
    EXPECT_EQ(layer->m_gameState, GAME_STATE_READY) << "a retry at score 0 goes straight to ready";
}

TEST_F(GameEndTest, ContinueSpendsAContinueAndStartsTheRefillCountdown) {
    GameEndLayer* panel = openPanel(12, 3);
    ASSERT_NE(panel, nullptr);
    press(buttonNamed(panel, "UseItem@continue"));
    EXPECT_TRUE(layer->m_isContinue);
    EXPECT_EQ(MyPlayer::getInstance()->getGameRemaining(), 2);
    // The default passed is false, so the answer can be true only if spending the continue stored
    // the flag.
    EXPECT_TRUE(settings().getBool(SettingsKeys::kCountdownRunning.name, false));
    EXPECT_EQ(MyPlayer::getInstance()->getGameRemaingCDStartTime(),
              MyPlayer::getInstance()->getCurTimeStamp());
}

TEST_F(GameEndTest, GameZeroAndStoryOpenTheirDialogsOverThePanel) {
    GameEndLayer* panel = openPanel(5, 0);
    ASSERT_NE(panel, nullptr);
    press(buttonNamed(panel, "UseItem@gameZero"));
    ASSERT_NE(layer->m_purchaseDialog, nullptr);
    EXPECT_EQ(layer->m_purchaseDialog->parent(), layer);
    // The purchase dialog lies at 201, above the panel's 100, while the story layer shares the
    // panel's 100.
    EXPECT_EQ(layer->m_purchaseDialog->zOrder(), 201);
    press(buttonNamed(panel, "UseItem@story"));
    ASSERT_NE(layer->m_storyLayer, nullptr);
    EXPECT_EQ(layer->m_storyLayer->zOrder(), 100);
}

TEST_F(GameEndTest, BackToTitleBuildsAFreshGameplaySceneAndTheOldLayerStopsListening) {
    GameEndLayer* panel = openPanel();
    ASSERT_NE(panel, nullptr);
    GameLayer* old = layer;
    // Holding the old layer keeps its memory in use, so the new layer cannot get the same address
    // and the comparison of the two pointers below stays meaningful.
    const stage::RefPtr<GameLayer> keep(old);
    press(buttonNamed(panel, "UseItem@backToTitle"));
    // Checked before the next tick: by then the new layer is already listening and the old one has
    // stopped, although the test still keeps the old one alive.
    EXPECT_EQ(stage::NotificationCenter::shared().observerCount("BUY_ITEM_SUCCESS"), 1)
        << "only the new layer";
    // The replaced scene becomes the running one on the next tick, so runningMain is asked only
    // after it.
    ticks(1);
    GameLayer* fresh = runningMain<GameLayer>();
    ASSERT_NE(fresh, nullptr);
    EXPECT_NE(fresh, old);
    EXPECT_EQ(Global::getInstance()->m_gameLayer, fresh);
}

TEST_F(GameEndTest, AnUnlistedParameterDoesNothing) {
    GameEndLayer* panel = openPanel(5, 3);
    ASSERT_NE(panel, nullptr);
    // Selector and parameter must both match. The first call pairs a known selector with an
    // unlisted parameter, the second an unknown selector with a parameter that is listed for
    // another one, and neither may change the run or open a dialog.
    EXPECT_FALSE(panel->onResolveSelector("UseItem", "gameOne"));
    EXPECT_FALSE(panel->onResolveSelector("BuyItem", "continue"));
    EXPECT_FALSE(layer->m_isContinue);
    EXPECT_EQ(MyPlayer::getInstance()->getGameRemaining(), 3);
    EXPECT_EQ(layer->m_purchaseDialog, nullptr);
    EXPECT_EQ(layer->m_storyLayer, nullptr);
}

}  // namespace
}  // namespace screens_test
