/*
 * Keeps the player's continues, brains and checkpoint in the settings store, and the values of the
 * current run in members. Changes to the continues go through storeContinues, which saves and then
 * notifies. The refill compares the game clock with a stored start second, so it is worked out
 * when asked for and needs no timer. Brains drive both the story progress and where the next brain
 * may be placed.
 */
#include "Classes/data/MyPlayer.h"

#include <algorithm>
#include <limits>

#include "Classes/data/ResourceManager.h"
#include "Classes/data/SettingsKeys.h"
#include "Classes/platform/PlatformTools.h"
#include "engine/app/wall_clock.h"
#include "engine/notify/notification_center.h"
#include "engine/settings/settings_store.h"

namespace {

// Continues the hourly refill brings the count up to.
constexpr int64_t kRefillCap = 3;
// A countdown starts only once the count has dropped to this or below.
constexpr int kCountdownStartsAtOrBelow = 2;
constexpr int kBrainsInAll = 12;
constexpr int kBrainsPerChapter = 3;
// Patterns between one brain and the next.
constexpr int64_t kBrainSpacingPatterns = 7;

// Counts and clock arithmetic run in 64 bits; results that leave the stored 32-bit range take its
// nearest end instead of wrapping.
int32_t saturated(int64_t value) {
    // For example 2147483648, one past the 32-bit maximum, becomes 2147483647.
    return static_cast<int32_t>(std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}

void storeInt(const SettingKey<int>& key, int64_t value) {
    writeSetting(key, saturated(value));
    stage::SettingsStore::shared().flush();
}

void storeContinues(int64_t count) {
    const int before = readSetting(SettingsKeys::kGameRemaining);
    storeInt(SettingsKeys::kGameRemaining, count);
    // Compares what was really stored, after saturation, so refilling a count that is already 3
    // posts nothing. The post follows the flush, so observers that read the count get the new one.
    if (readSetting(SettingsKeys::kGameRemaining) != before)
        stage::NotificationCenter::shared().post(MyPlayer::kContinuesChanged);
}

}  // namespace

MyPlayer::MyPlayer() : m_baseTime(saturated(stage::wallClockWholeSec())) {}

int MyPlayer::getGameRemaining() {
    return readSetting(SettingsKeys::kGameRemaining);
}

void MyPlayer::saveGameRemaining(int n) {
    storeContinues(n);
}

void MyPlayer::gameRemaingDown() {
    storeContinues(std::max(getGameRemaining() - 1, 0));
}

void MyPlayer::gameRemaingUp(int n) {
    int64_t count = getGameRemaining();
    if (count > kRefillCap)
        return;
    // The sum is made in 64 bits before the cap: 1 left and 5 hours give min(6, 3) = 3.
    storeContinues(std::min(count + n, kRefillCap));
}

void MyPlayer::gameRemaingUpWithNoVali(int n) {
    storeContinues(int64_t{getGameRemaining()} + n);
}

void MyPlayer::saveGameRemaingCDStartTime() {
    if (readSetting(SettingsKeys::kCountdownRunning))
        return;
    // Reads the stored count, so the continue must be spent before this method is called.
    if (getGameRemaining() <= kCountdownStartsAtOrBelow)
        writeSetting(SettingsKeys::kCountdownStart, getCurTimeStamp());
    writeSetting(SettingsKeys::kCountdownRunning, true);
    stage::SettingsStore::shared().flush();
}

int MyPlayer::getGameRemaingCDStartTime() {
    return readSetting(SettingsKeys::kCountdownStart);
}

int MyPlayer::saveGameRemaingNewCDTime() {
    int64_t now = getCurTimeStamp();
    int64_t elapsed = now - getGameRemaingCDStartTime();
    // Whole hours only. With the start at 1000 and now at 9000, 8000 s have run: 2 hours are
    // refilled and 800 s are left over, so a countdown that goes on gets the start 8200.
    int64_t hours = elapsed / kRefillPeriodSec;
    // A clock that went backwards, or less than an hour run: nothing to refill.
    if (hours <= 0)
        return saturated(hours);
    gameRemaingUp(saturated(hours));
    // Tested after the refill, on the new count: at 3 or more there is nothing left to wait for.
    if (getGameRemaining() > kCountdownStartsAtOrBelow) {
        writeSetting(SettingsKeys::kCountdownRunning, false);
        stage::SettingsStore::shared().flush();
        return saturated(hours);
    }
    // Keeps the part of the current hour already run.
    storeInt(SettingsKeys::kCountdownStart, now - elapsed % kRefillPeriodSec);
    return saturated(hours);
}

void MyPlayer::updateGameRemaingData() {
    saveGameRemaingNewCDTime();
}

int MyPlayer::getCurTimeStamp() {
    // Added in 64 bits, because the base is already a large epoch value.
    return saturated(int64_t{m_baseTime} + PlatformTools::getInGameTimeSecs());
}

unsigned MyPlayer::ownBrainCount() {
    return static_cast<unsigned>(readSetting(SettingsKeys::kBrainCount));
}

bool MyPlayer::hasNextBrain() {
    return readSetting(SettingsKeys::kBrainCount) < kBrainsInAll;
}

void MyPlayer::updateBrainCount() {
    if (!hasNextBrain())
        return;
    // Store and run counter move together, and neither moves once all 12 brains are collected.
    storeInt(SettingsKeys::kBrainCount, int64_t{readSetting(SettingsKeys::kBrainCount)} + 1);
    ++m_brainsThisRun;
}

void MyPlayer::clearObtainBrainOneGame() {
    m_brainsThisRun = 0;
}

void MyPlayer::newBrainIdCreated() {
    // Moves on from the planned id, for example from 6 to 13 and then 20.
    m_nextBrainId = saturated(m_nextBrainId + kBrainSpacingPatterns);
}

int MyPlayer::countPage() {
    // Integer division drops an unfinished chapter: 5 brains give 1, 12 give 4.
    return readSetting(SettingsKeys::kBrainCount) / kBrainsPerChapter;
}

float MyPlayer::finishStoryRate() {
    // The 100.0 keeps the fraction: 5 brains give about 41.67.
    return static_cast<float>(readSetting(SettingsKeys::kBrainCount) * 100.0 /
                              static_cast<double>(kBrainsInAll));
}

void MyPlayer::resetOwnBrainCount() {
    storeInt(SettingsKeys::kBrainCount, 0);
}

int MyPlayer::initGameData(int& checkpoint) {
    checkpoint = readSetting(SettingsKeys::kCheckpoint);
    // The checkpoint is already set here, so the caller gets it even when no brain is left;
    // m_nextBrainId then keeps its old value.
    if (!hasNextBrain())
        return 0;
    int64_t best = readSetting(SettingsKeys::kBestScore);
    // The first brain-carrying pattern beyond the best score: best 0 gives 6, 1..7 give 13.
    m_nextBrainId = saturated(kBrainSpacingPatterns * ((best + 6) / kBrainSpacingPatterns) + 6);
    return m_nextBrainId;
}

void MyPlayer::saveGameContinueData(int score) {
    ResourceManager* resources = ResourceManager::getInstance();
    if (!resources->hasPrePipeline(score))
        return;
    TPipelineInfo ahead = resources->findPipelineById(score);
    // The score serves as a pattern id. The empty test must stand before rbegin, which may not be
    // dereferenced on an empty map.
    if (!resources->hasPipeline(score) && !resources->m_pipelines.empty() &&
        score > resources->m_pipelines.rbegin()->first) {
        ahead = resources->m_pipelines.rbegin()->second;
    }
    // Score 10 with a roll-back of 3 stores 7; score 2 with a roll-back of 5 stores 0.
    storeInt(SettingsKeys::kCheckpoint, std::max<int64_t>(int64_t{score} - ahead.backNum, 0));
}

void MyPlayer::resetGameData() {
    storeInt(SettingsKeys::kCheckpoint, 0);
}

bool MyPlayer::isSEEnable() {
    return readSetting(SettingsKeys::kSoundSwitch);
}
