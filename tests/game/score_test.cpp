// Score, brains and the roll-back: the scoring window, brain placement, the roll-back to the
// checkpoint, continues, best score and medal, and the purchase notification.
#include "Classes/data/Global.h"
#include "Classes/data/SettingsKeys.h"
#include "Classes/game/Brain.h"
#include "Classes/game/GamingPurchaseLayer.h"
#include "Classes/platform/PlatformTools.h"
#include "engine/base/boxed.h"
#include "engine/core/engine.h"
#include "engine/host/host_classes.h"
#include "engine/notify/notification_center.h"
#include "engine/text/label.h"
#include "tests/game/gameplay_fixture.h"

namespace {

using namespace game_test;

using ScoreTest = GameplayTest;

// Patterns move 7 points a tick and the window from 125 to 131 holds seven whole numbers, so a
// whole-number centre lands in it exactly once: 300 reaches 132 after 24 ticks, then 125, then
// 118. A fractional centre can step over it: 131.5 goes to 124.5, and 138.9 goes to 131.9 and then
// 124.9. Changing the speed or the window without the other would lose points or count them twice.
TEST_F(ScoreTest, APatternScoresOnceWhenItsCentreLandsIn125To131) {
    const struct {
        float firstCentre;  // the centre x during the first tick's scoring test
        int points;
    } cases[] = {{131, 1}, {125, 1}, {131 + 7 * 3, 1}, {131.5f, 0}, {124.9f + 7 * 2, 0}, {300, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.firstCentre);
        startPlaying();
        // The bird starts far above the ground line at 10, so that its fall doesn't end the run
        // during the 40 ticks.
        placeBird(130, 8000, 40);
        // The pattern is 100 wide: its centre is its x + 50.
        addPattern("plain", {c.firstCentre - 50, 0});
        stage::takeRecordedEvents();
        int sounds = 0;
        // 40 ticks cover the farthest case, which needs 25 steps, and leave room for a wrong
        // second point to show up.
        for (int tick = 0; tick < 40; ++tick)
            sounds += count(tickEvents(), "sound:sounds/sfx_point.ogg");
        EXPECT_EQ(layer->m_score, c.points);
        EXPECT_EQ(sounds, c.points);
        // The label stays hidden at zero and appears with the first point.
        EXPECT_EQ(layer->m_scoreLabel->isVisible(), c.points > 0);
        if (c.points > 0) {
            EXPECT_EQ(layer->m_scoreLabel->text(), "1");
        }
        layer->removeFromParent();
    }
}

TEST_F(ScoreTest, NothingScoresOutsidePlay) {
    makeLayer();
    // The centre is 78 + 50 = 128, inside the scoring window, so the state alone can keep the
    // pattern from scoring.
    addPattern("plain", {78, 0});
    // The field is written directly instead of through setGameState(), so nothing that entering a
    // state would do can change the score.
    layer->m_gameState = GAME_STATE_READY;
    layer->updateScoreLabelByThroughPipeline();
    layer->m_gameState = GAME_STATE_FALLING;
    layer->updateScoreLabelByThroughPipeline();
    EXPECT_EQ(layer->m_score, 0);
}

TEST_F(ScoreTest, TheScoreLabelsStandAtThreeQuartersOfTheScreenHeightHidden) {
    makeLayer();
    for (stage::Label* label : {layer->m_scoreLabel, layer->m_scoreBackLabel}) {
        // 852 is three quarters of a height of 1136. Both labels share one place, since the
        // roll-back shows one of them while the other is hidden.
        EXPECT_EQ(label->position(), stage::Vec2(320, 852));
        EXPECT_FALSE(label->isVisible());
        EXPECT_EQ(label->zOrder(), 80);
    }
}

// A run over at `score`, as the game-over panel leaves it before a retry.
void endRunAt(GameLayer& layer, int score) {
    // The score is set without a scoring pass, so the score label isn't brought up to date.
    layer.m_score = score;
    layer.stopUpdate();
    // The ground and the patterns run on timers of their own, apart from the update that was just
    // stopped. restartGame() therefore has to start them again, and the continue test relies on
    // this.
    layer.unschedule(&GameLayer::updateGroundRunning);
    layer.unschedule(&GameLayer::updatePillars);
}

// The checkpoint is the score minus the backNum of the last passed pattern, and never below zero:
// 10 - 3 gives 7, while 2 - 5 gives 0. The label begins at one less than the score, because the
// first step is taken as soon as the retry starts.
TEST_F(ScoreTest, ARetryCountsTheScoreBackToTheCheckpointAt012SecondSteps) {
    const struct {
        int score;
        std::uint32_t backNum;
        std::vector<std::string> shown;
        int readyAt;
    } cases[] = {
        {10, 3, {"9", "8", "7"}, 7},
        {2, 5, {"1", "0"}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.score);
        // Pattern ids start at 0, so the last pattern passed at score 10 has id 9.
        setCourse({pattern(c.score - 1, "plain", 400, c.backNum)});
        startPlaying();
        addPattern("plain", {300, 0});
        endRunAt(*layer, c.score);
        const stage::Vec2 background = layer->m_animBg1->position();

        layer->restartGame();
        EXPECT_EQ(layer->m_gameState, GAME_STATE_SCORE_BACK);
        EXPECT_TRUE(layer->m_pillars.empty());
        // The level jumps to the checkpoint at once, while the label is still counting down to it.
        EXPECT_EQ(layer->curLevelId, c.readyAt);
        EXPECT_FALSE(layer->m_scoreLabel->isVisible());
        EXPECT_TRUE(layer->m_scoreBackLabel->isVisible());
        std::vector<std::string> shown{layer->m_scoreBackLabel->text()};
        // Tick 0 stands for the first number, which is already on show when restartGame() returns.
        std::vector<int> changeTicks{0};
        int tick = 0;
        // The limit of 120 ticks ends the loop if the count never finishes. The state check after
        // it then fails, instead of the test hanging.
        while (layer->m_gameState == GAME_STATE_SCORE_BACK && tick < 120) {
            stage::Engine::shared().tick();
            ++tick;
            if (layer->m_gameState == GAME_STATE_SCORE_BACK &&
                layer->m_scoreBackLabel->text() != shown.back()) {
                shown.push_back(layer->m_scoreBackLabel->text());
                changeTicks.push_back(tick);
            }
            if (layer->m_gameState == GAME_STATE_SCORE_BACK) {
                EXPECT_EQ(layer->m_animBg1->position(), background)
                    << "nothing moves while counting back";
            }
        }
        // The tick on which READY begins closes the list, so the last number's time on screen is
        // checked as well. With steps due at 7.2, 14.4 and 21.6 ticks, changes on ticks 8, 15 and
        // 22 give gaps of 8, 7 and 7.
        changeTicks.push_back(tick);
        EXPECT_EQ(shown, c.shown);
        for (std::size_t step = 1; step < changeTicks.size(); ++step) {
            // 0.12 s is 7.2 ticks: each step comes after 7 or 8 ticks.
            const int gap = changeTicks[step] - changeTicks[step - 1];
            EXPECT_TRUE(gap == 7 || gap == 8) << gap;
        }
        EXPECT_EQ(layer->m_gameState, GAME_STATE_READY);
        EXPECT_EQ(layer->m_score, c.readyAt);
        EXPECT_TRUE(layer->m_scoreLabel->isVisible());
        EXPECT_EQ(layer->m_scoreLabel->text(), std::to_string(c.readyAt));
        EXPECT_FALSE(layer->m_scoreBackLabel->isVisible());
        EXPECT_EQ(layer->m_bird->position(), kStartPoint);
        layer->removeFromParent();
    }
}

// There are two ways to have nothing to count: a score of 0, which can't go lower, and a last
// pattern whose backNum is 0. For score 11 that is pattern 10, while for score 0 the table holds
// no pattern before the first.
TEST_F(ScoreTest, ARetryWithNothingToCountBackIsReadyAtOnce) {
    const struct {
        int score;
        std::uint32_t backNum;
        int readyAt;
    } cases[] = {{0, 5, 0}, {11, 0, 11}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.score);
        setCourse({pattern(10, "plain", 400, c.backNum)});
        startPlaying();
        addPattern("plain", {300, 0});
        endRunAt(*layer, c.score);
        // The level is put ahead of the score, so the retry has to bring it back to 0 or 11 even
        // though no count runs.
        layer->curLevelId = 14;
        layer->restartGame();
        EXPECT_EQ(layer->m_gameState, GAME_STATE_READY);
        EXPECT_TRUE(layer->m_pillars.empty());
        EXPECT_EQ(layer->curLevelId, c.readyAt);
        EXPECT_EQ(layer->m_score, c.readyAt);
        // The counting timer must not be left running, since a later tick of it would act on a
        // game that is already READY.
        EXPECT_FALSE(stage::Engine::shared().scheduler().isScheduled(
            layer, stage::timerKey(&GameLayer::playScoreBackAnime)));
        ticks(10);
        EXPECT_EQ(layer->m_gameState, GAME_STATE_READY);
        // This comes to 620 + 90 = 710. Were the bird put back at its start point a second time
        // during these ticks, the height would differ.
        EXPECT_EQ(layer->m_bird->position().y, kStartPoint.y + 5 * 10 + 5 * 8)
            << "the ready climb is not reset";
        layer->removeFromParent();
    }
}

// The values are chosen so that a plain retry would be noticed: it empties the patterns and sets
// the level back to the checkpoint, whereas here one pattern, score 4 and level 6 must all
// survive.
TEST_F(ScoreTest, AContinueKeepsScoreLevelAndPatternsAndStartsTheBirdAgainInvincible) {
    setCourse({pattern(0, "plain", 400), pattern(1, "plain", 400)});
    startPlaying();
    addPattern("plain", {300, 0});
    endRunAt(*layer, 4);
    layer->curLevelId = 6;
    // This flag is what makes restartGame() take the continue path, so it has to be set before the
    // call.
    layer->m_isContinue = true;
    // A height of 5 is below the ground line at 10, so the bird has to be moved for the run to go
    // on.
    layer->m_bird->setPosition({130, 5});
    layer->restartGame();
    EXPECT_EQ(layer->m_gameState, GAME_STATE_READY);
    EXPECT_EQ(layer->m_score, 4);
    EXPECT_EQ(layer->curLevelId, 6);
    ASSERT_EQ(layer->m_pillars.size(), 1u);
    EXPECT_EQ(layer->m_pillars.front()->position().x, 300);
    EXPECT_EQ(layer->m_bird->position(), kStartPoint);
    EXPECT_EQ(layer->m_bird->rotation(), 0);
    EXPECT_TRUE(layer->isInvincible());
    ticks(1);
    // One step of 7 takes the pattern from 300 to 293. It shows that the timers endRunAt() removed
    // are running again, and that they already scroll during READY.
    EXPECT_EQ(layer->m_pillars.front()->position().x, 293)
        << "the patterns scroll on from where they stood";
    // Entering PLAYING is where an ordinary attempt takes its score from the stored checkpoint, so
    // the score is checked again once that point has passed.
    ASSERT_GT(ticksUntil(GAME_STATE_PLAYING), 0);
    EXPECT_EQ(layer->m_score, 4) << "a continue keeps the score";
}

TEST_F(ScoreTest, AnAttemptThatIsNoContinueStartsFromTheStoredCheckpoint) {
    settings().setInt(SettingsKeys::kCheckpoint.name, 8);
    makeLayer();
    // The score differs from the stored 8 on purpose, so that the 8 found below can only have come
    // from the checkpoint.
    layer->m_score = 7;
    layer->setGameState(GAME_STATE_PLAYING);
    EXPECT_EQ(layer->m_score, 8);
    EXPECT_EQ(layer->curLevelId, 8);
    EXPECT_TRUE(layer->m_scoreLabel->isVisible());
    EXPECT_EQ(layer->m_scoreLabel->text(), "8");
}

TEST_F(ScoreTest, AnAttemptFromCheckpointZeroHidesTheNumberTheRollBackLeftShowing) {
    // The roll-back counts down by the last passed pattern's backNum, the checkpoint by the
    // final score's pattern: the two may differ, and the run's real score is the checkpoint.
    settings().setInt(SettingsKeys::kCheckpoint.name, 0);
    makeLayer();
    layer->m_score = 1;
    // This is the label as a roll-back ending at 1 leaves it. Setting the score to 0 isn't enough,
    // because the old "1" would stay on screen unless the label is hidden too.
    layer->m_scoreLabel->setText("1");
    layer->m_scoreLabel->setVisible(true);
    layer->setGameState(GAME_STATE_PLAYING);
    EXPECT_EQ(layer->m_score, 0);
    EXPECT_FALSE(layer->m_scoreLabel->isVisible());
}

TEST_F(ScoreTest, ANewGameClearsTheCheckpointWhenPlayStarts) {
    settings().setInt(SettingsKeys::kCheckpoint.name, 8);
    makeLayer();
    // The flag outranks the stored 8, which an ordinary attempt would load. It is used up on
    // entering PLAYING, as the check on it below requires.
    layer->m_isNewGame = true;
    layer->setGameState(GAME_STATE_PLAYING);
    EXPECT_EQ(layer->m_score, 0);
    EXPECT_FALSE(layer->m_isNewGame);
    EXPECT_FALSE(layer->m_scoreLabel->isVisible());
}

// The cases sit on both sides of each border: up to 10, 11 to 25, 26 to 45, and 46 or more. The
// names come from the medal list filled in SetUp(), in that order, so the list needs four entries.
TEST_F(ScoreTest, TheMedalFollowsTheScoreOfTheRun) {
    const struct {
        int score;
        const char* medal;
    } cases[] = {{0, "medal_1.png"},  {10, "medal_1.png"}, {11, "medal_2.png"},
                 {25, "medal_2.png"}, {26, "medal_3.png"}, {45, "medal_3.png"},
                 {46, "medal_4.png"}, {500, "medal_4.png"}};
    makeLayer();
    for (const auto& c : cases) {
        layer->m_score = c.score;
        layer->updateScoreNMedal();
        EXPECT_EQ(layer->m_medalName, c.medal) << c.score;
    }
}

// The host is sent the best score and not the score of the run: with 30 stored and a run of 12 it
// gets 30. It is called even when nothing improved, as for 30 against 30 or 0 against 0.
TEST_F(ScoreTest, TheBestScoreIsKeptSubmittedAndRaisedOnlyByABetterRun) {
    const struct {
        int stored;
        int score;
        int best;
    } cases[] = {{30, 12, 30}, {30, 30, 30}, {30, 41, 41}, {0, 0, 0}};
    makeLayer();
    for (const auto& c : cases) {
        settings().setInt(SettingsKeys::kBestScore.name, c.stored);
        stage::takeRecordedEvents();
        layer->m_score = c.score;
        layer->updateScoreNMedal();
        EXPECT_EQ(layer->m_recordScore, c.best);
        // The fallback of -1 keeps a missing key apart from a stored 0, which the last case needs.
        EXPECT_EQ(settings().getInt(SettingsKeys::kBestScore.name, -1), c.best);
        EXPECT_EQ(stage::takeRecordedEvents(),
                  std::vector<std::string>{"host:addScore(" + std::to_string(c.best) + ")"});
    }
}

TEST_F(ScoreTest, ABrainGoesOnTheNextPatternWithAHolderAndBobs11Points) {
    makeLayer();
    layer->m_gameView->stopAllActions();  // no intro: the patterns stay where they are put
    MyPlayer::getInstance()->m_nextBrainId = 0;
    Pillar* withoutHolder = addPattern("plain", {300, 0});
    ASSERT_NE(withoutHolder, nullptr);
    EXPECT_EQ(MyPlayer::getInstance()->m_nextBrainId, 0)
        << "a pattern without a holder takes no brain";
    // addPattern() takes the pattern's id from curLevelId, so the level is moved on by hand before
    // each new pattern.
    layer->curLevelId = 1;
    Pillar* withHolder = addPattern("pair", {400, 0});
    ASSERT_NE(withHolder, nullptr);
    stage::Node* holder = withHolder->getBrainNode();
    // The brain hangs under the holder, and the bobbing is measured on the holder itself, which
    // carries the brain along.
    EXPECT_NE(dynamic_cast<Brain*>(holder->childByTag(Brain::kBrainTag)), nullptr);
    EXPECT_EQ(MyPlayer::getInstance()->m_nextBrainId, 7);
    const float restY = holder->position().y;
    float highest = restY;
    float lowest = restY;
    // These 312 ticks last 5.2 s, and the height is sampled on each of them. The lowest value must
    // equal the resting height: the holder rises by 11 points and comes back, but never dips below
    // where it started.
    for (int tick = 0; tick < 2 * 156; ++tick) {
        stage::Engine::shared().tick();
        highest = std::max(highest, holder->position().y);
        lowest = std::min(lowest, holder->position().y);
    }
    EXPECT_NEAR(highest, restY + 11, 0.01);
    EXPECT_NEAR(lowest, restY, 0.01);

    // This pattern has a holder too, but its id of 2 is below the next brain id of 7, so the
    // holder stays empty.
    layer->curLevelId = 2;
    Pillar* beforeNext = addPattern("pair", {500, 0});
    EXPECT_EQ(beforeNext->getBrainNode()->childByTag(Brain::kBrainTag), nullptr)
        << "the next brain is 7 patterns on";
}

// SetUp() leaves the next brain id at 0, so this pattern would be due a brain. Only the stored
// count of 12 prevents it.
TEST_F(ScoreTest, NoBrainIsPlacedOnceAllTwelveAreCollected) {
    settings().setInt(SettingsKeys::kBrainCount.name, 12);
    makeLayer();
    Pillar* pillar = addPattern("pair", {300, 0});
    ASSERT_NE(pillar, nullptr);
    EXPECT_EQ(pillar->getBrainNode()->childByTag(Brain::kBrainTag), nullptr);
}

// A text counts if it starts with a positive number: leading spaces, a plus sign and trailing
// words are accepted. Zero, a negative number, plain words, a value too large for a 32-bit int and
// a missing object are refused. The listener must only show the purchase, because adding the count
// here as well would credit the player twice.
TEST_F(ScoreTest, APurchaseNotificationOnlyShowsThePurchaseTheCountItCarriesWasCreditedBefore) {
    const struct {
        const char* text;  // null: no object
        bool shown;
    } cases[] = {{"5", true},   {"  +2", true},         {"3 plays", true},
                 {"0", false},  {"abc", false},         {"", false},
                 {"-3", false}, {"99999999999", false}, {nullptr, false}};
    makeLayer();
    MyPlayer::getInstance()->saveGameRemaining(1);
    layer->gamingPurchaseEnter();
    GamingPurchaseLayer* dialog = layer->m_purchaseDialog;
    ASSERT_NE(dialog, nullptr);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text ? c.text : "(none)");
        // The dialog is shared by all the cases, so it is set back first. Otherwise the close
        // button from an accepted case would still be visible in the next one.
        dialog->switchDiaShowCase(false);
        stage::NotificationCenter::shared().post(
            "BUY_ITEM_SUCCESS", c.text ? stage::BoxedString::create(c.text) : nullptr);
        EXPECT_EQ(MyPlayer::getInstance()->getGameRemaining(), 1) << "credited exactly once";
        EXPECT_EQ(dialog->m_btnBuyClose->isVisible(), c.shown);
    }
}

TEST_F(ScoreTest, APurchaseWithThePurchaseDialogOpenShowsTheNewCountThere) {
    makeLayer();
    MyPlayer::getInstance()->saveGameRemaining(0);
    layer->gamingPurchaseEnter();
    GamingPurchaseLayer* dialog = layer->m_purchaseDialog;
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->parent(), layer);
    // 201 puts the dialog in front of the score labels, which are at 80.
    EXPECT_EQ(dialog->zOrder(), 201);
    ASSERT_NE(dialog->m_btnBuyClose, nullptr);
    EXPECT_FALSE(dialog->m_btnBuyClose->isVisible());

    // This is the full route of a purchase: the count is credited, 0 + 3 = 3, and the open dialog
    // then changes to its success view with the new number.
    PlatformTools::invokeBuyItem({3});
    EXPECT_EQ(MyPlayer::getInstance()->getGameRemaining(), 3);
    EXPECT_EQ(dialog->animationManager()->lastTimeline(), "BuySuccess");
    EXPECT_TRUE(dialog->m_btnBuyClose->isVisible());
    EXPECT_FALSE(dialog->m_btnNomClose->isVisible());
    EXPECT_EQ(dialog->m_libCurGameRemaining->text(), "X3");

    // The extra reference keeps the dialog alive after the layer lets go of it, so it can still be
    // examined.
    const stage::RefPtr<GamingPurchaseLayer> closed(dialog);
    layer->removeBuyDia();
    EXPECT_EQ(layer->m_purchaseDialog, nullptr);
    EXPECT_EQ(closed->parent(), nullptr);
    // The text is cleared so that any later write to the closed dialog would be seen.
    closed->m_libCurGameRemaining->setText("");
    PlatformTools::invokeBuyItem({1});
    // The credit doesn't depend on a dialog being open: 3 + 1 = 4.
    EXPECT_EQ(MyPlayer::getInstance()->getGameRemaining(), 4);
    EXPECT_EQ(closed->m_libCurGameRemaining->text(), "") << "a closed dialog is not touched";
    // Removing the dialog a second time, when the pointer is already null, has to be accepted
    // without effect.
    layer->removeBuyDia();
}

// The layer enters itself in Global on creation and has to take itself out when it is destroyed,
// since the pointer there would otherwise outlive it.
TEST_F(ScoreTest, ADestroyedLayerHearsNoPurchaseAndLeavesGlobal) {
    MyPlayer::getInstance()->saveGameRemaining(1);
    {
        const stage::RefPtr<GameLayer> kept(GameLayer::create());
        EXPECT_EQ(Global::getInstance()->m_gameLayer, kept.get());
    }
    // A tick runs after the scope has dropped its reference and before the checks, which expect
    // the layer to be gone by then.
    stage::Engine::shared().tick();
    EXPECT_EQ(Global::getInstance()->m_gameLayer, nullptr);
    // With the layer gone, the post must reach no listener belonging to it, and the count stays at
    // 1.
    stage::NotificationCenter::shared().post("BUY_ITEM_SUCCESS", stage::BoxedString::create("5"));
    EXPECT_EQ(MyPlayer::getInstance()->getGameRemaining(), 1);
}

TEST_F(ScoreTest, ShareLinksOpenTheStoredLinksThroughTheHost) {
    settings().setString(SettingsKeys::kAssessUrl.name, "https://example.org/wingbeat");
    settings().setString(SettingsKeys::kAssessUrlFb.name, "https://social.example.org/wingbeat");
    std::vector<std::string> opened;
    // The handler stands in for the host and keeps a reference to the local list, so it must not
    // be called once this test has ended. Clearing the table further down sees to that.
    stage::NativeHostTable::shared().setVoidWithString(
        stage::kHostActivityClass, "requestUrl",
        [&opened](const std::string& url) { opened.push_back(url); });
    makeLayer();
    layer->ShareLink();
    layer->ShareLink4FB();
    EXPECT_EQ(opened, (std::vector<std::string>{"https://example.org/wingbeat",
                                                "https://social.example.org/wingbeat"}));
    stage::NativeHostTable::shared().clear();
    // With no handler registered the call has to return quietly, and the list keeps its two
    // entries.
    layer->ShareLink();
    EXPECT_EQ(opened.size(), 2u);
}

}  // namespace
