// MyPlayer: continues and their hourly refill on a game clock the test drives, brains and the
// story they unlock, the checkpoint of the next attempt.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>

#include "Classes/data/MyPlayer.h"
#include "Classes/data/ResourceManager.h"
#include "Classes/data/SettingsKeys.h"
#include "data_test_support.h"
#include "engine/host/host_classes.h"
#include "engine/host/native_host_table.h"

namespace {

using data_test::DataTest;

// Stored countdown stamps are this base plus in-game seconds, so the expected stamps can be worked
// out by hand: 100 seconds in gives 1000100.
constexpr int32_t kBaseTime = 1'000'000;
constexpr int kHour = 3600;

// The game clock is the base time plus the host's in-game seconds; the test is the host.
class MyPlayerTest : public DataTest {
  protected:
    void SetUp() override {
        // Must come first: DataTest::SetUp empties the host table and would remove the clock
        // registered below.
        DataTest::SetUp();
        player().m_baseTime = kBaseTime;
        // The callback reads m_inGameSecs at each call, so setGameClock takes effect at once. It
        // captures `this`, and DataTest::TearDown clears the table before the fixture goes away.
        stage::NativeHostTable::shared().setLong(stage::kHostActivityClass, "getInGameTimeSecs",
                                                 [this] { return m_inGameSecs; });
    }
    static MyPlayer& player() { return *MyPlayer::getInstance(); }
    // Moves the game clock to `secs` after the base time.
    void setGameClock(int64_t secs) { m_inGameSecs = secs; }
    bool countdownRunning() {
        return settings().getBool(SettingsKeys::kCountdownRunning.name, false);
    }

    int64_t m_inGameSecs = 0;
};

TEST_F(MyPlayerTest, GameClockIsTheBasePlusTheHostsInGameSeconds) {
    setGameClock(25);
    EXPECT_EQ(player().getCurTimeStamp(), kBaseTime + 25);
    // With no host registered the in-game seconds read as -1, which puts the clock one second
    // before the base.
    stage::NativeHostTable::shared().clear();
    EXPECT_EQ(player().getCurTimeStamp(), kBaseTime - 1);
}

// The countdown starts at second 100. At second 3699 only 3599 seconds have passed and nothing is
// added. At 3700 the hour is whole, the count returns to three and the countdown stops.
TEST_F(MyPlayerTest, SpendingAContinueStartsTheCountdownWhichRefillsAfterAWholeHour) {
    player().saveGameRemaining(3);
    setGameClock(100);
    player().gameRemaingDown();
    player().saveGameRemaingCDStartTime();
    EXPECT_EQ(player().getGameRemaining(), 2);
    EXPECT_EQ(player().getGameRemaingCDStartTime(), kBaseTime + 100);
    EXPECT_TRUE(countdownRunning());

    setGameClock(100 + kHour - 1);
    EXPECT_EQ(player().saveGameRemaingNewCDTime(), 0);
    EXPECT_EQ(player().getGameRemaining(), 2);
    EXPECT_TRUE(countdownRunning());

    setGameClock(100 + kHour);
    EXPECT_EQ(player().saveGameRemaingNewCDTime(), 1);
    EXPECT_EQ(player().getGameRemaining(), 3);
    EXPECT_FALSE(countdownRunning());
    EXPECT_TRUE(flushedSettings()->getInt(SettingsKeys::kGameRemaining.name, 0) == 3);
}

TEST_F(MyPlayerTest, RefillEvaluation) {
    struct Case {
        const char* name;
        int count;
        int64_t elapsedSecs;  // since the stored countdown start, at the evaluation
        int hours;            // what the evaluation returns
        int countAfter;
        bool runningAfter;
        int64_t startAfterSecsAgo;  // the stored start, relative to the evaluation
    };
    // Whole hours are added up to the cap of three. Below the cap the start moves on by the hours
    // used: 9000 seconds give 2 continues and leave 1800 running. At or above the cap the
    // countdown stops and its start stays put. A clock set back by 5000 seconds returns -1, as
    // -5000 / 3600 truncates towards zero, and takes no continue away.
    const Case cases[] = {
        {"under an hour adds nothing", 2, kHour - 1, 0, 2, true, kHour - 1},
        {"an hour reaches the cap", 2, kHour, 1, 3, false, kHour},
        {"two and a half hours from none", 0, 2 * kHour + kHour / 2, 2, 2, true, kHour / 2},
        {"a week away fills to the cap", 1, 7 * 24 * kHour, 168, 3, false, 7 * 24 * kHour},
        {"bought continues are not lowered", 7, 2 * kHour, 2, 7, false, 2 * kHour},
        {"a clock gone back adds nothing", 1, -5000, -1, 1, true, -5000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The week-long case starts before the base time, at 1000000 + 180000 - 604800 = 575200,
        // which is still positive and fits the 32-bit setting.
        const int64_t now = 50 * kHour;
        player().saveGameRemaining(c.count);
        settings().setBool(SettingsKeys::kCountdownRunning.name, true);
        settings().setInt(SettingsKeys::kCountdownStart.name,
                          static_cast<int32_t>(kBaseTime + now - c.elapsedSecs));
        // Puts the case's start state on disk. The checks below read the file, and an evaluation
        // that changes nothing need not write anything itself.
        settings().flush();
        setGameClock(now);

        EXPECT_EQ(player().saveGameRemaingNewCDTime(), c.hours);
        EXPECT_EQ(player().getGameRemaining(), c.countAfter);
        EXPECT_EQ(countdownRunning(), c.runningAfter);
        // A negative `startAfterSecsAgo` means a start in the future, as in the case of the clock
        // gone back.
        EXPECT_EQ(player().getGameRemaingCDStartTime(), kBaseTime + now - c.startAfterSecsAgo);
        auto onDisk = flushedSettings();
        EXPECT_EQ(onDisk->getInt(SettingsKeys::kGameRemaining.name, -1), c.countAfter);
        EXPECT_EQ(onDisk->getInt(SettingsKeys::kCountdownStart.name, 0),
                  kBaseTime + now - c.startAfterSecsAgo);
    }
}

TEST_F(MyPlayerTest, GameOverPanelEvaluationIsTheSameRefill) {
    player().saveGameRemaining(0);
    // Just the count and the start are stored by hand here; one hour past that start is enough for
    // a refill.
    settings().setInt(SettingsKeys::kCountdownStart.name, kBaseTime);
    setGameClock(kHour);
    player().updateGameRemaingData();
    EXPECT_EQ(player().getGameRemaining(), 1);
}

// The call stores a new start only when no countdown is running and at most two continues are
// left. The value 42 is no time the clock here can produce, so it shows when the stored start was
// left alone.
TEST_F(MyPlayerTest, CountdownStartKeepsARunningCountdownAndNeedsTwoOrFewerContinues) {
    setGameClock(500);
    settings().setInt(SettingsKeys::kCountdownStart.name, 42);

    player().saveGameRemaining(3);
    player().saveGameRemaingCDStartTime();
    EXPECT_EQ(player().getGameRemaingCDStartTime(), 42) << "three left: no hour starts";
    // With three continues left the running flag ends up on although no start was stored. That is
    // why the next call, with one continue left, still keeps 42.
    EXPECT_TRUE(countdownRunning());

    player().saveGameRemaining(1);
    player().saveGameRemaingCDStartTime();
    EXPECT_EQ(player().getGameRemaingCDStartTime(), 42) << "already running";

    // With the flag cleared and one continue left, both conditions hold and the start becomes
    // 1000500.
    settings().setBool(SettingsKeys::kCountdownRunning.name, false);
    player().saveGameRemaingCDStartTime();
    EXPECT_EQ(player().getGameRemaingCDStartTime(), kBaseTime + 500);
    EXPECT_TRUE(flushedSettings()->getBool(SettingsKeys::kCountdownRunning.name, false));
}

TEST_F(MyPlayerTest, ContinueCountChanges) {
    struct Case {
        const char* name;
        int count;
        // A plain function pointer is enough because the lambdas capture nothing; they reach the
        // player through the static accessor.
        void (*change)();
        int countAfter;
    };
    // The cap of three binds refills, not purchases. A refill of 5 on top of 2 stops at 3, and a
    // count of 4 is neither raised nor cut. A purchase of 5 on top of 2 gives 7, and one that
    // would overflow stops at INT32_MAX.
    const Case cases[] = {
        {"spend one", 3, [] { player().gameRemaingDown(); }, 2},
        {"spend one of seven", 7, [] { player().gameRemaingDown(); }, 6},
        {"none left stays none", 0, [] { player().gameRemaingDown(); }, 0},
        {"refill one", 1, [] { player().gameRemaingUp(1); }, 2},
        {"refill stops at three", 2, [] { player().gameRemaingUp(5); }, 3},
        {"refill leaves a bought count", 4, [] { player().gameRemaingUp(1); }, 4},
        {"purchase has no cap", 2, [] { player().gameRemaingUpWithNoVali(5); }, 7},
        {"purchase saturates", 5, [] { player().gameRemaingUpWithNoVali(INT32_MAX); }, INT32_MAX},
    };
    EXPECT_EQ(player().getGameRemaining(), 0) << "never stored";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        player().saveGameRemaining(c.count);
        c.change();
        EXPECT_EQ(player().getGameRemaining(), c.countAfter);
        EXPECT_EQ(flushedSettings()->getInt(SettingsKeys::kGameRemaining.name, -1), c.countAfter);
    }
}

TEST_F(MyPlayerTest, BrainsAndTheStoryTheyUnlock) {
    struct Case {
        int owned;
        bool hasNext;
        int pages;
        float rate;
    };
    // Twelve brains complete the story. The rate is owned / 12 in percent, so 5 gives 41.67. Three
    // brains make a page, rounded down: 5 gives 1 page, 11 gives 3 and 12 gives 4.
    const Case cases[] = {
        {0, true, 0, 0.0f},
        {5, true, 1, 41.666668f},
        {11, true, 3, 91.666664f},
        {12, false, 4, 100.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.owned);
        settings().setInt(SettingsKeys::kBrainCount.name, c.owned);
        EXPECT_EQ(player().ownBrainCount(), static_cast<unsigned>(c.owned));
        EXPECT_EQ(player().hasNextBrain(), c.hasNext);
        EXPECT_EQ(player().countPage(), c.pages);
        EXPECT_FLOAT_EQ(player().finishStoryRate(), c.rate);
    }
}

// The stored total and the counter of the current run move together. From 11 both go up once; at
// twelve a further call changes neither.
TEST_F(MyPlayerTest, EatingABrainCountsItUntilTwelve) {
    settings().setInt(SettingsKeys::kBrainCount.name, 11);
    player().updateBrainCount();
    EXPECT_EQ(player().ownBrainCount(), 12u);
    EXPECT_EQ(flushedSettings()->getInt(SettingsKeys::kBrainCount.name, 0), 12);
    EXPECT_EQ(player().m_brainsThisRun, 1);

    player().updateBrainCount();
    EXPECT_EQ(player().ownBrainCount(), 12u);
    EXPECT_EQ(player().m_brainsThisRun, 1);

    player().clearObtainBrainOneGame();
    EXPECT_EQ(player().m_brainsThisRun, 0);
    player().resetOwnBrainCount();
    EXPECT_EQ(flushedSettings()->getInt(SettingsKeys::kBrainCount.name, -1), 0);
}

TEST_F(MyPlayerTest, FirstBrainOfAnAttemptComesBeyondTheBestScore) {
    struct Case {
        int best;
        int firstBrainPattern;
    };
    // Brain patterns lie seven apart, starting at 6. A best score of 0 keeps 6, scores 1 to 7 give
    // 13, 8 to 14 give 20, and 15 gives 27. The pairs 7/8 and 14/15 check both sides of a step.
    const Case cases[] = {{0, 6}, {1, 13}, {7, 13}, {8, 20}, {14, 20}, {15, 27}};
    settings().setInt(SettingsKeys::kCheckpoint.name, 9);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.best);
        settings().setInt(SettingsKeys::kBestScore.name, c.best);
        // The checkpoint comes back through the reference argument; -1 shows whether it was
        // written.
        int checkpoint = -1;
        EXPECT_EQ(player().initGameData(checkpoint), c.firstBrainPattern);
        EXPECT_EQ(player().m_nextBrainId, c.firstBrainPattern);
        EXPECT_EQ(checkpoint, 9);
    }
    player().newBrainIdCreated();
    // Creating a brain moves the id on by the same seven, from the 27 of the last case to 34.
    EXPECT_EQ(player().m_nextBrainId, 34);
}

// The returned 0 stands for no brain pattern, and the id from before, 55, is left untouched. The
// checkpoint is still handed out, as 0 when none is stored.
TEST_F(MyPlayerTest, WithEveryBrainOwnedAnAttemptPlacesNone) {
    settings().setInt(SettingsKeys::kBrainCount.name, 12);
    player().m_nextBrainId = 55;
    int checkpoint = -1;
    EXPECT_EQ(player().initGameData(checkpoint), 0);
    EXPECT_EQ(player().m_nextBrainId, 55);
    EXPECT_EQ(checkpoint, 0) << "no checkpoint stored";
}

TEST_F(MyPlayerTest, CheckpointRollsBackByThePatternAhead) {
    PipelineTable& course = ResourceManager::getInstance()->m_pipelines;
    for (int id = 0; id < 10; ++id) course[id].id = id;
    struct Case {
        const char* name;
        int score;
        uint32_t backNumAhead;  // of pattern `score`, or of the last pattern past the end
        int checkpoint;
    };
    // The checkpoint is the score minus the roll-back of the pattern ahead: 9 - 4 = 5. A roll-back
    // of 12 from 9 ends at 0, not at a negative or wrapped value. A score of 10 has no pattern of
    // its own, so the last one, 9, supplies its 2 and the result is 8.
    const Case cases[] = {
        {"part of the way back", 9, 4, 5},
        {"not below the start", 9, 12, 0},
        {"no roll-back", 3, 0, 3},
        {"past the last pattern", 10, 2, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Sets the roll-back on the pattern the player should consult: min(10, 9) picks pattern 9
        // for the score past the end.
        course[std::min(c.score, 9)].backNum = c.backNumAhead;
        player().saveGameContinueData(c.score);
        EXPECT_EQ(flushedSettings()->getInt(SettingsKeys::kCheckpoint.name, -1), c.checkpoint);
    }

    // The 8 expected next is the checkpoint left by the last case above, so these checks depend on
    // the order of the table.
    player().saveGameContinueData(-1);
    EXPECT_EQ(settings().getInt(SettingsKeys::kCheckpoint.name, -1), 8)
        << "a negative score stores nothing";
    player().resetGameData();
    EXPECT_EQ(flushedSettings()->getInt(SettingsKeys::kCheckpoint.name, -1), 0);
}

TEST_F(MyPlayerTest, SoundSwitchIsOffUntilStored) {
    EXPECT_FALSE(player().isSEEnable());
    settings().setBool(SettingsKeys::kSoundSwitch.name, true);
    EXPECT_TRUE(player().isSEEnable());
}

}  // namespace
