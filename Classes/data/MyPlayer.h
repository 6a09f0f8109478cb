// MyPlayer: the player's records that gameplay and the dialogs share: the continues with their
// hourly refill, the game clock the refill runs on, the brains and the story they unlock, and the
// checkpoint a retried run starts from.
//
// Persistent values live in stage::SettingsStore::shared() and every write flushes:
//   "GAME_REMAING" (continues), "GAME_REMAINING_CD_START_TIME_SAVED" (refill countdown running),
//   "GAME_REMAING_GET_COUNTDOWN_START_TIME" (game-clock second the countdown's hour began),
//   "game_save_brain_count" (0..12), "game_save_game_retry_lv_id" (checkpoint), and it reads
//   "m_BestScore" and "SE_SWITCH".
// Continues refill one per hour (kRefillPeriodSec of game clock) up to 3; bought ones have no cap.
// Main thread only.
#pragma once

#include <cstdint>

#include "Classes/data/SingtonTemplate.h"

class MyPlayer : public SingtonTemplate<MyPlayer> {
  public:
    // Game-clock seconds that refill one continue.
    static constexpr int64_t kRefillPeriodSec = 3600;
    // Posted (no object) whenever the stored count of continues changes, so that every label
    // showing it follows: spent, refilled or bought.
    static constexpr const char* kContinuesChanged = "GAME_REMAINING_CHANGED";

    // Continues.
    // Continues left (0 when never stored).
    int getGameRemaining();
    // Stores the count of continues.
    void saveGameRemaining(int n);
    // Spends one continue; the count never goes below 0.
    void gameRemaingDown();
    // Refills n continues up to 3 in all; a count above 3 (bought) is left as it is.
    void gameRemaingUp(int n);
    // Adds n bought continues, without a cap.
    void gameRemaingUpWithNoVali(int n);
    // Starts the refill countdown after a continue was spent, unless one is running: its hour
    // starts now when 2 or fewer continues are left.
    void saveGameRemaingCDStartTime();
    // Game-clock second at which the running countdown's hour began (0 when never stored).
    int getGameRemaingCDStartTime();
    // Refill evaluation: adds one continue per whole hour since the countdown start (up to 3),
    // then ends the countdown at the cap or moves its start on by those hours. Returns the whole
    // hours counted (0 or less: nothing changed).
    int saveGameRemaingNewCDTime();
    // Runs the refill evaluation (each time the game-over panel loads).
    void updateGameRemaingData();
    // The game clock in seconds: m_baseTime plus the host's in-game seconds (-1 without a host
    // clock).
    int getCurTimeStamp();

    // Brains and story.
    // Brains collected over all runs (0..12).
    unsigned ownBrainCount();
    // True while fewer than 12 brains are collected.
    bool hasNextBrain();
    // A brain was eaten: one more collected (while fewer than 12) and one more this run.
    void updateBrainCount();
    // Starts counting this run's brains from 0.
    void clearObtainBrainOneGame();
    // A brain was placed: the next may come 7 patterns later.
    void newBrainIdCreated();
    // Story chapters unlocked beyond the first: collected brains / 3.
    int countPage();
    // Share of the story unlocked, percent: collected brains × 100 / 12.
    float finishStoryRate();
    // Forgets every collected brain.
    void resetOwnBrainCount();

    // Runs and checkpoint.
    // Start of a run that is not a continue: `checkpoint` becomes the stored checkpoint; while
    // brains remain, the first pattern that may carry one is placed beyond the best score and
    // returned (7 × ((best + 6) / 7) + 6); otherwise returns 0.
    int initGameData(int& checkpoint);
    // End of a run at `score` (0 or more): the checkpoint becomes score minus the roll-back of
    // the pattern ahead (pattern id = score), at least 0. A run past the last pattern rolls back
    // by the last pattern's amount, so the retry starts on the course.
    void saveGameContinueData(int score);
    // The next run starts from the beginning: checkpoint 0.
    void resetGameData();
    // The sound switch "SE_SWITCH" (false when never stored).
    bool isSEEnable();

    // Brains eaten in the current run (the game-over panel shows it).
    int32_t m_brainsThisRun = 0;
    // Pattern id from which the next brain may be placed.
    int32_t m_nextBrainId = 0;
    // Base of the game clock, seconds since the epoch: the wall clock when MyPlayer was made;
    // the server-time reply replaces it with the server's clock when that is believable.
    int32_t m_baseTime = 0;

  private:
    friend class SingtonTemplate<MyPlayer>;
    MyPlayer();
};
