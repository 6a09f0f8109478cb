#include "Classes/data/MyPlayer.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "Classes/data/ResourceManager.h"
#include "Classes/platform/PlatformTools.h"
#include "engine/app/wall_clock.h"
#include "engine/settings/settings_store.h"

namespace {

constexpr char kGameRemainingKey[] = "GAME_REMAING";
constexpr char kCountdownRunningKey[] = "GAME_REMAINING_CD_START_TIME_SAVED";
constexpr char kCountdownStartKey[] = "GAME_REMAING_GET_COUNTDOWN_START_TIME";
constexpr char kBrainCountKey[] = "game_save_brain_count";
constexpr char kCheckpointKey[] = "game_save_game_retry_lv_id";
constexpr char kBestScoreKey[] = "m_BestScore";
constexpr char kSoundSwitchKey[] = "SE_SWITCH";

constexpr int64_t kRefillPeriodSecs = 3600;
// Continues the hourly refill brings the count up to.
constexpr int64_t kRefillCap = 3;
// A countdown starts only once the count has dropped to this or below.
constexpr int kCountdownStartsAtOrBelow = 2;
constexpr int kBrainsInAll = 12;
constexpr int kBrainsPerChapter = 3;
// Patterns between one brain and the next.
constexpr int64_t kBrainSpacingPatterns = 7;

stage::SettingsStore& settings() {
    return stage::SettingsStore::shared();
}

// Counts and clock arithmetic run in 64 bits; results that leave the stored 32-bit range take its
// nearest end instead of wrapping.
int32_t saturated(int64_t value) {
    return static_cast<int32_t>(std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}

void storeInt(const char* key, int64_t value) {
    settings().setInt(key, saturated(value));
    settings().flush();
}

}  // namespace

MyPlayer::MyPlayer()
    : m_baseTime(saturated(static_cast<int64_t>(std::floor(stage::wallClockSec())))) {}

int MyPlayer::getGameRemaining() {
    return settings().getInt(kGameRemainingKey, 0);
}

void MyPlayer::saveGameRemaining(int n) {
    storeInt(kGameRemainingKey, n);
}

void MyPlayer::gameRemaingDown() {
    storeInt(kGameRemainingKey, std::max(getGameRemaining() - 1, 0));
}

void MyPlayer::gameRemaingUp(int n) {
    int64_t count = getGameRemaining();
    if (count > kRefillCap)
        return;
    storeInt(kGameRemainingKey, std::min(count + n, kRefillCap));
}

void MyPlayer::gameRemaingUpWithNoVali(int n) {
    storeInt(kGameRemainingKey, int64_t{getGameRemaining()} + n);
}

void MyPlayer::saveGameRemaingCDStartTime() {
    if (settings().getBool(kCountdownRunningKey, false))
        return;
    if (getGameRemaining() <= kCountdownStartsAtOrBelow)
        settings().setInt(kCountdownStartKey, getCurTimeStamp());
    settings().setBool(kCountdownRunningKey, true);
    settings().flush();
}

int MyPlayer::getGameRemaingCDStartTime() {
    return settings().getInt(kCountdownStartKey, 0);
}

int MyPlayer::saveGameRemaingNewCDTime() {
    int64_t now = getCurTimeStamp();
    int64_t elapsed = now - getGameRemaingCDStartTime();
    int64_t hours = elapsed / kRefillPeriodSecs;
    // A clock that went backwards, or less than an hour run: nothing to refill.
    if (hours <= 0)
        return saturated(hours);
    gameRemaingUp(saturated(hours));
    if (getGameRemaining() > kCountdownStartsAtOrBelow) {
        settings().setBool(kCountdownRunningKey, false);
        settings().flush();
        return saturated(hours);
    }
    // Keeps the part of the current hour already run.
    storeInt(kCountdownStartKey, now - elapsed % kRefillPeriodSecs);
    return saturated(hours);
}

void MyPlayer::updateGameRemaingData() {
    saveGameRemaingNewCDTime();
}

int MyPlayer::getCurTimeStamp() {
    return saturated(int64_t{m_baseTime} + PlatformTools::getInGameTimeSecs());
}

unsigned MyPlayer::ownBrainCount() {
    return static_cast<unsigned>(settings().getInt(kBrainCountKey, 0));
}

bool MyPlayer::hasNextBrain() {
    return settings().getInt(kBrainCountKey, 0) < kBrainsInAll;
}

void MyPlayer::updateBrainCount() {
    if (!hasNextBrain())
        return;
    storeInt(kBrainCountKey, int64_t{settings().getInt(kBrainCountKey, 0)} + 1);
    ++m_brainsThisRun;
}

void MyPlayer::clearObtainBrainOneGame() {
    m_brainsThisRun = 0;
}

void MyPlayer::newBrainIdCreated() {
    m_nextBrainId = saturated(m_nextBrainId + kBrainSpacingPatterns);
}

int MyPlayer::countPage() {
    return settings().getInt(kBrainCountKey, 0) / kBrainsPerChapter;
}

float MyPlayer::finishStoryRate() {
    return static_cast<float>(settings().getInt(kBrainCountKey, 0) * 100.0 /
                              static_cast<double>(kBrainsInAll));
}

void MyPlayer::resetOwnBrainCount() {
    storeInt(kBrainCountKey, 0);
}

int MyPlayer::initGameData(int& checkpoint) {
    checkpoint = settings().getInt(kCheckpointKey, 0);
    if (!hasNextBrain())
        return 0;
    int64_t best = settings().getInt(kBestScoreKey, 0);
    // The first brain-carrying pattern beyond the best score: best 0 gives 6, 1..7 give 13.
    m_nextBrainId = saturated(kBrainSpacingPatterns * ((best + 6) / kBrainSpacingPatterns) + 6);
    return m_nextBrainId;
}

void MyPlayer::saveGameContinueData(int score) {
    ResourceManager* resources = ResourceManager::getInstance();
    if (!resources->hasPrePipeline(score))
        return;
    TPipelineInfo ahead = resources->findPipelineById(score);
    if (!resources->hasPipeline(score) && !resources->m_pipelines.empty() &&
        score > resources->m_pipelines.rbegin()->first) {
        ahead = resources->m_pipelines.rbegin()->second;
    }
    storeInt(kCheckpointKey, std::max<int64_t>(int64_t{score} - ahead.backNum, 0));
}

void MyPlayer::resetGameData() {
    storeInt(kCheckpointKey, 0);
}

bool MyPlayer::isSEEnable() {
    return settings().getBool(kSoundSwitchKey, false);
}
