/*
 * Reads and writes the player's profile as single keys in the shared settings store, keeping no
 * copy in memory. Each save method writes one key and flushes, and its load counterpart reads the
 * same key back, so a value is visible to the next load at once. init and clearAllData write whole
 * groups with one flush at the end. Values are stored as given: ranges, comparisons and increments
 * are the caller's work. SaveDataToServer fills some of the same keys from the account table.
 */
#include "Classes/data/PlayerProfile.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "Classes/data/ConfigNumbers.h"
#include "Classes/data/SettingsKeys.h"
#include "Classes/net/Db_Info.h"
#include "Classes/net/EvManager.h"
#include "engine/app/wall_clock.h"
#include "engine/settings/settings_store.h"

namespace {

// Launch values of the two links: where "more games" and "visit us" lead until the server's ad
// settings replace them.
constexpr char kMoreGamesUrl[] = "https://apps.wingbeat.example/more";
constexpr char kVisitUrl[] = "https://social.wingbeat.example/wingbeat";

// Every save writes one key and flushes at once.
template <typename T, typename Value>
void saveSetting(const SettingKey<T>& key, const Value& value) {
    // Key type and value type are deduced separately, so a C string can be passed for a key that
    // is read back as std::string.
    writeSetting(key, value);
    stage::SettingsStore::shared().flush();
}

}  // namespace

// Written at every launch, so a crash partway through loses nothing that the next launch does
// not write again: the fifteen go to the file as one commit (all or none) instead of fifteen
// synced ones, and a launch that finds them stored already commits nothing.
void PlayerProfile::init() {
    // These are plain writes, not defaults for missing keys: whatever an earlier run saved under
    // these fifteen keys is replaced. A value that must outlast a launch needs a key that is not
    // in this list.
    writeSetting(SettingsKeys::kProfileVersion, 1.0f);
    writeSetting(SettingsKeys::kLevel, 1);
    writeSetting(SettingsKeys::kLifes, 5);
    writeSetting(SettingsKeys::kExp, 0);
    writeSetting(SettingsKeys::kCoins, 100);
    writeSetting(SettingsKeys::kDeviceId, "1");
    writeSetting(SettingsKeys::kAdStart, true);
    writeSetting(SettingsKeys::kAdPause, true);
    writeSetting(SettingsKeys::kAdExit, true);
    writeSetting(SettingsKeys::kMoreUrl, kMoreGamesUrl);
    writeSetting(SettingsKeys::kVisitUrl, kVisitUrl);
    writeSetting(SettingsKeys::kIsShowAdmob, 0);
    writeSetting(SettingsKeys::kShowAdmobPer, 50);
    writeSetting(SettingsKeys::kIsShowCb, 1);
    writeSetting(SettingsKeys::kShowCbPer, 100);
    // The single flush commits the whole group; a flush between the writes would split it into
    // several commits.
    stage::SettingsStore::shared().flush();
}

void PlayerProfile::clearAllData() {
    // Puts the first-time flags back to true; the three saveFirstTime methods can only turn them
    // off.
    writeSetting(SettingsKeys::kFirstTimePlay, true);
    writeSetting(SettingsKeys::kFirstTimeFromHelpToGame, true);
    writeSetting(SettingsKeys::kFirstTimeLoginFonzelBox, true);
    // Storing 0 is not the same as never storing: afterwards loadLastFreeLifeTime returns 0 and no
    // longer falls back to the current time.
    writeSetting(SettingsKeys::kLastFreeLifeTime, 0);
    writeSetting(SettingsKeys::kHighestScore, 0);
    writeSetting(SettingsKeys::kSoundMute, false);
    writeSetting(SettingsKeys::kEnableNotification, false);
    writeSetting(SettingsKeys::kPostHighestScoreStatus, false);
    writeSetting(SettingsKeys::kLastLoginBaseTime, 0);
    writeSetting(SettingsKeys::kLoginSuccessionCount, 1);
    writeSetting(SettingsKeys::kLoginAwardTime, 0);
    writeSetting(SettingsKeys::kHadcoin, 0);
    writeSetting(SettingsKeys::kPlaycount, 0);
    writeSetting(SettingsKeys::kTimeItemsCount, 3);
    writeSetting(SettingsKeys::kDoubleScoreCount, 0);
    writeSetting(SettingsKeys::kSmallChangeColour, 3);
    writeSetting(SettingsKeys::kBigChangeColour, 3);
    writeSetting(SettingsKeys::kUnclockItem, 0);
    writeSetting(SettingsKeys::kLockId, 0);
    writeSetting(SettingsKeys::kShowId, 0);
    writeSetting(SettingsKeys::kSmallColourPropCount, 0);
    writeSetting(SettingsKeys::kBigColourPropCount, 0);
    writeSetting(SettingsKeys::kScorePropCount, 0);
    writeSetting(SettingsKeys::kTimePropCount, 0);
    writeSetting(SettingsKeys::kUnclockLockItem1, false);
    writeSetting(SettingsKeys::kUnclockLockItem2, false);
    writeSetting(SettingsKeys::kUnclockLockItem3, false);
    // Level and experience get the same values as in init, but lives become 0 here and 5 there, so
    // the next init raises them again. Coins, device id, links, ranks and the award version are
    // not touched by this method.
    writeSetting(SettingsKeys::kLevel, 1);
    writeSetting(SettingsKeys::kExp, 0);
    writeSetting(SettingsKeys::kLifes, 0);
    stage::SettingsStore::shared().flush();
}

void PlayerProfile::SaveDataToServer() {
    // Writes to the local settings store through the save methods, so each of the five values is
    // flushed on its own. Version, level and lives are fixed; experience and coins come from the
    // account table.
    saveVersion(1.0f);
    saveLevel(1);
    saveLives(5);
    // A borrowed pointer, used only within this call; m_dbInfo keeps the ownership.
    Db_Info* table = EvManager::getInstance()->m_dbInfo.get();
    // An absent table reads like absent records: no digits, so 0.
    saveExp(table ? configInteger(table->getDbInfo(Db_Info::kGameScoreKey).c_str()) : 0);
    // Coins come from the gold record, while experience above is taken from the game score record.
    saveCoins(table ? configInteger(table->getDbInfo(Db_Info::kGoldKey).c_str()) : 0);
}

int PlayerProfile::loadLastFreeLifeTime() {
    // Never stored: as if the last free life came just now.
    double nowSecs = std::floor(stage::wallClockSec());
    // Clamped while still a double, because converting a double outside the int range is undefined
    // behaviour. In range only the fraction goes: 1700000000.9 gives 1700000000.
    int now = static_cast<int>(std::clamp(nowSecs, double{std::numeric_limits<int>::min()},
                                          double{std::numeric_limits<int>::max()}));
    // Goes to the store directly because the fallback is the time of this call. The fallback is
    // not saved, so it moves on with the clock until saveLastFreeLifeTime stores a value.
    return stage::SettingsStore::shared().getInt(SettingsKeys::kLastFreeLifeTime.name, now);
}

void PlayerProfile::saveVersion(float value) {
    saveSetting(SettingsKeys::kProfileVersion, value);
}
float PlayerProfile::loadVersion() {
    // No fallback is passed, here or in the other loads that use readSetting: what a key that was
    // never stored gives is settled outside these methods.
    return readSetting(SettingsKeys::kProfileVersion);
}

// Lasts until the next init, which sets the level back to 1.
void PlayerProfile::saveLevel(int value) {
    saveSetting(SettingsKeys::kLevel, value);
}

// Replaces the count and does not add to it; init sets it to 5, clearAllData to 0.
void PlayerProfile::saveLives(int value) {
    saveSetting(SettingsKeys::kLifes, value);
}
int PlayerProfile::loadLives() {
    return readSetting(SettingsKeys::kLifes);
}

void PlayerProfile::saveExp(int value) {
    saveSetting(SettingsKeys::kExp, value);
}
int PlayerProfile::loadExp() {
    return readSetting(SettingsKeys::kExp);
}

// Takes the new total, not the amount earned or spent. init sets it back to 100.
void PlayerProfile::saveCoins(int value) {
    saveSetting(SettingsKeys::kCoins, value);
}

void PlayerProfile::saveDeviceId(const char* text) {
    // Null is turned into empty text first, since a std::string must not be built from a null
    // pointer. The other savers that take a C string do the same.
    saveSetting(SettingsKeys::kDeviceId, text ? text : "");
}
std::string PlayerProfile::loadDeviceId() {
    return readSetting(SettingsKeys::kDeviceId);
}

// The start, pause and exit flags have separate keys, so one can be changed alone. init sets all
// three to true again.
void PlayerProfile::saveAdStart(bool value) {
    saveSetting(SettingsKeys::kAdStart, value);
}
bool PlayerProfile::loadAdStart() {
    return readSetting(SettingsKeys::kAdStart);
}

void PlayerProfile::saveAdPause(bool value) {
    saveSetting(SettingsKeys::kAdPause, value);
}
bool PlayerProfile::loadAdPause() {
    return readSetting(SettingsKeys::kAdPause);
}

void PlayerProfile::saveAdExit(bool value) {
    saveSetting(SettingsKeys::kAdExit, value);
}
bool PlayerProfile::loadAdExit() {
    return readSetting(SettingsKeys::kAdExit);
}

// Stored as an int, not a bool, and not limited to 0 and 1 here. init writes 0.
void PlayerProfile::saveIsAdmob(int value) {
    saveSetting(SettingsKeys::kIsShowAdmob, value);
}
int PlayerProfile::getIsAdmob() {
    return readSetting(SettingsKeys::kIsShowAdmob);
}

// Not range-checked; init writes 50.
void PlayerProfile::saveAdmobPer(int value) {
    saveSetting(SettingsKeys::kShowAdmobPer, value);
}
int PlayerProfile::getAdmobPer() {
    return readSetting(SettingsKeys::kShowAdmobPer);
}

// Has its own key beside the one of saveIsAdmob, with the opposite start value: init writes 1.
void PlayerProfile::saveIsCb(int value) {
    saveSetting(SettingsKeys::kIsShowCb, value);
}
int PlayerProfile::getIsCb() {
    return readSetting(SettingsKeys::kIsShowCb);
}

// Not range-checked; init writes 100.
void PlayerProfile::saveCbPer(int value) {
    saveSetting(SettingsKeys::kShowCbPer, value);
}
int PlayerProfile::getCbPer() {
    return readSetting(SettingsKeys::kShowCbPer);
}

// Replaces the launch link until the next init writes that one back.
void PlayerProfile::saveMoreUrl(const char* text) {
    saveSetting(SettingsKeys::kMoreUrl, text ? text : "");
}
std::string PlayerProfile::loadMoreUrl() {
    return readSetting(SettingsKeys::kMoreUrl);
}

// Like the link above, this one is overwritten by init and has to be saved again in each run.
void PlayerProfile::saveVisitUrl(const char* text) {
    saveSetting(SettingsKeys::kVisitUrl, text ? text : "");
}
std::string PlayerProfile::loadVisitUrl() {
    return readSetting(SettingsKeys::kVisitUrl);
}

// Neither init nor clearAllData writes this key, so a saved link is still there after a restart.
void PlayerProfile::saveAssessUrl(const char* text) {
    saveSetting(SettingsKeys::kAssessUrl, text ? text : "");
}
std::string PlayerProfile::loadAssessUrl() {
    return readSetting(SettingsKeys::kAssessUrl);
}

// Uses a key of its own, so it never replaces the link kept by saveAssessUrl, and it too is left
// alone by init.
void PlayerProfile::saveFBShareUrl(const char* text) {
    saveSetting(SettingsKeys::kAssessUrlFb, text ? text : "");
}
std::string PlayerProfile::loadFBShareUrl() {
    return readSetting(SettingsKeys::kAssessUrlFb);
}

// Takes no value because it works one way: it marks the first play as done. Of the methods here,
// only clearAllData sets the flag back to true.
void PlayerProfile::saveFirstTimePlay() {
    saveSetting(SettingsKeys::kFirstTimePlay, false);
}
bool PlayerProfile::loadFirstTimePlay() {
    return readSetting(SettingsKeys::kFirstTimePlay);
}

// One way like saveFirstTimePlay, with a separate flag, so the two steps can be completed
// independently.
void PlayerProfile::saveFirstTimeFromHelpToGame() {
    saveSetting(SettingsKeys::kFirstTimeFromHelpToGame, false);
}
bool PlayerProfile::loadFirstTimeFromHelpToGame() {
    return readSetting(SettingsKeys::kFirstTimeFromHelpToGame);
}

void PlayerProfile::saveFirstTimeLoginFonzelBox() {
    saveSetting(SettingsKeys::kFirstTimeLoginFonzelBox, false);
}
bool PlayerProfile::loadFirstTimeLoginFonzelBox() {
    return readSetting(SettingsKeys::kFirstTimeLoginFonzelBox);
}

// Once this has run, loadLastFreeLifeTime returns the stored second and its current-time fallback
// is no longer used.
void PlayerProfile::saveLastFreeLifeTime(int value) {
    saveSetting(SettingsKeys::kLastFreeLifeTime, value);
}

// Does not compare with the stored value: saving 10 after 50 leaves 10, so the caller must check
// for a new record first.
void PlayerProfile::saveHighestScore(int value) {
    saveSetting(SettingsKeys::kHighestScore, value);
}
int PlayerProfile::loadHighestScore() {
    return readSetting(SettingsKeys::kHighestScore);
}

// Separate from the sound switch that MyPlayer::isSEEnable reads: changing this flag does not
// change what MusicMannager::preLoadMusic sees.
void PlayerProfile::saveSoundMute(bool value) {
    saveSetting(SettingsKeys::kSoundMute, value);
}
bool PlayerProfile::loadSoundMute() {
    return readSetting(SettingsKeys::kSoundMute);
}

void PlayerProfile::saveEnableNotification(bool value) {
    saveSetting(SettingsKeys::kEnableNotification, value);
}
bool PlayerProfile::loadEnableNotification() {
    return readSetting(SettingsKeys::kEnableNotification);
}

// A plain flag with no link to the stored score: saving a new highest score does not reset it.
void PlayerProfile::savePostHighestScoreStatus(bool value) {
    saveSetting(SettingsKeys::kPostHighestScoreStatus, value);
}
bool PlayerProfile::loadPostHighestScoreStatus() {
    return readSetting(SettingsKeys::kPostHighestScoreStatus);
}

// Read back by loadAwardVersion, despite the different name. clearAllData leaves it, so it
// survives a reset of the profile.
void PlayerProfile::saveLastAwardVersion(int value) {
    saveSetting(SettingsKeys::kAwardVersion, value);
}
int PlayerProfile::loadAwardVersion() {
    return readSetting(SettingsKeys::kAwardVersion);
}

// Paired with loadLoginBaseTime on the same key; clearAllData sets it to 0.
void PlayerProfile::saveLastLoginBaseTime(int value) {
    saveSetting(SettingsKeys::kLastLoginBaseTime, value);
}
int PlayerProfile::loadLoginBaseTime() {
    return readSetting(SettingsKeys::kLastLoginBaseTime);
}

// Expects the finished count: extending a run of 3 means loading 3 and saving 4. After
// clearAllData the count starts at 1, not 0.
void PlayerProfile::saveLoginiSuccessionCount(int value) {
    saveSetting(SettingsKeys::kLoginSuccessionCount, value);
}
int PlayerProfile::loadLoginSuccessionCount() {
    return readSetting(SettingsKeys::kLoginSuccessionCount);
}

void PlayerProfile::saveLoginAwardTime(int value) {
    saveSetting(SettingsKeys::kLoginAwardTime, value);
}
int PlayerProfile::loadLoginAwardTime() {
    return readSetting(SettingsKeys::kLoginAwardTime);
}

void PlayerProfile::SaveHadcoin(int value) {
    saveSetting(SettingsKeys::kHadcoin, value);
}
int PlayerProfile::loadHadcoin() {
    return readSetting(SettingsKeys::kHadcoin);
}

// Stores a total, so counting one more game takes a load, an addition and a save.
void PlayerProfile::SavePlaygameCount(int value) {
    saveSetting(SettingsKeys::kPlaycount, value);
}
int PlayerProfile::loadPlaygameCount() {
    return readSetting(SettingsKeys::kPlaycount);
}

// The number of items left after a change, not the change itself. clearAllData hands out 3.
void PlayerProfile::SaveTimeItems(int value) {
    saveSetting(SettingsKeys::kTimeItemsCount, value);
}
int PlayerProfile::loadTimeItems() {
    return readSetting(SettingsKeys::kTimeItemsCount);
}

// Unlike the time items, these start from 0 after clearAllData.
void PlayerProfile::SaveDoubleScoreItems(int value) {
    saveSetting(SettingsKeys::kDoubleScoreCount, value);
}
int PlayerProfile::loadDoubleScoreItems() {
    return readSetting(SettingsKeys::kDoubleScoreCount);
}

// Small and big colour changes are counted under separate keys, and clearAllData sets each to 3.
void PlayerProfile::SaveSmallChangeColor(int value) {
    saveSetting(SettingsKeys::kSmallChangeColour, value);
}
int PlayerProfile::loadSmallChangeColor() {
    return readSetting(SettingsKeys::kSmallChangeColour);
}

void PlayerProfile::SaveBigChangeColor(int value) {
    saveSetting(SettingsKeys::kBigChangeColour, value);
}
int PlayerProfile::loadBigChangeColor() {
    return readSetting(SettingsKeys::kBigChangeColour);
}

// An int under its own key, unrelated to the bool flags of saveunclockItem2 to saveunclockItem4.
void PlayerProfile::SaveUnclockItem(int value) {
    saveSetting(SettingsKeys::kUnclockItem, value);
}
int PlayerProfile::loadUnclockItem() {
    return readSetting(SettingsKeys::kUnclockItem);
}

void PlayerProfile::SavelockItemID(int value) {
    saveSetting(SettingsKeys::kLockId, value);
}
int PlayerProfile::loadlockItemID() {
    return readSetting(SettingsKeys::kLockId);
}

void PlayerProfile::SaveShowItemID(int value) {
    saveSetting(SettingsKeys::kShowId, value);
}
int PlayerProfile::loadShowItemID() {
    return readSetting(SettingsKeys::kShowId);
}

// This and the next three savers keep how many of a prop were used, apart from the number owned:
// using one prop does not lower the owned count here. Each takes the new total, so after 4 uses
// the caller saves 5.
void PlayerProfile::saveUseSmallColorPropCount(int value) {
    saveSetting(SettingsKeys::kSmallColourPropCount, value);
}
int PlayerProfile::loadUseSmallColorPropCount() {
    return readSetting(SettingsKeys::kSmallColourPropCount);
}

void PlayerProfile::saveUseBigColorPropCount(int value) {
    saveSetting(SettingsKeys::kBigColourPropCount, value);
}
int PlayerProfile::loadUseBigColorPropCount() {
    return readSetting(SettingsKeys::kBigColourPropCount);
}

void PlayerProfile::saveUseScorePropCount(int value) {
    saveSetting(SettingsKeys::kScorePropCount, value);
}
int PlayerProfile::loadUseScorePropCount() {
    return readSetting(SettingsKeys::kScorePropCount);
}

void PlayerProfile::saveUseTimePropCount(int value) {
    saveSetting(SettingsKeys::kTimePropCount, value);
}
int PlayerProfile::loadUseTimePropCount() {
    return readSetting(SettingsKeys::kTimePropCount);
}

// The method numbers run one ahead of the key numbers: item 2 is kept in kUnclockLockItem1, item 3
// in kUnclockLockItem2 and item 4 in kUnclockLockItem3. Keep save and load on the same key, or
// stored unlocks are lost.
void PlayerProfile::saveunclockItem2(bool value) {
    saveSetting(SettingsKeys::kUnclockLockItem1, value);
}
bool PlayerProfile::loadunclockItem2() {
    return readSetting(SettingsKeys::kUnclockLockItem1);
}

void PlayerProfile::saveunclockItem3(bool value) {
    saveSetting(SettingsKeys::kUnclockLockItem2, value);
}
bool PlayerProfile::loadunclockItem3() {
    return readSetting(SettingsKeys::kUnclockLockItem2);
}

void PlayerProfile::saveunclockItem4(bool value) {
    saveSetting(SettingsKeys::kUnclockLockItem3, value);
}
bool PlayerProfile::loadunclockItem4() {
    return readSetting(SettingsKeys::kUnclockLockItem3);
}

// Not part of init or clearAllData, so the value stays until the next save.
void PlayerProfile::SavePostTime(int value) {
    saveSetting(SettingsKeys::kPostTime, value);
}
int PlayerProfile::loadPostTime() {
    return readSetting(SettingsKeys::kPostTime);
}

// The player's own rank and the front and later neighbours' ranks and scores are five separate
// keys. Updating them takes five saves with five flushes, so a load between two of them can mix
// old and new values.
void PlayerProfile::saveMyselfRank(int value) {
    saveSetting(SettingsKeys::kMyselfRank, value);
}
int PlayerProfile::loadmyselfRank() {
    return readSetting(SettingsKeys::kMyselfRank);
}

void PlayerProfile::saveFrontRank(int value) {
    saveSetting(SettingsKeys::kFrontUserRank, value);
}
int PlayerProfile::loadFrontRank() {
    return readSetting(SettingsKeys::kFrontUserRank);
}

void PlayerProfile::saveLaterRank(int value) {
    saveSetting(SettingsKeys::kLaterUserRank, value);
}
int PlayerProfile::loadLaterRan() {
    return readSetting(SettingsKeys::kLaterUserRank);
}

// Belongs to the same neighbour as saveFrontRank; the two should be saved together so that rank
// and score match.
void PlayerProfile::savefrontTopScore(int value) {
    saveSetting(SettingsKeys::kFrontScore, value);
}
int PlayerProfile::loadFrontscore() {
    return readSetting(SettingsKeys::kFrontScore);
}

void PlayerProfile::saveLaterTopScore(int value) {
    saveSetting(SettingsKeys::kLaterScore, value);
}
int PlayerProfile::loadLaterscore() {
    return readSetting(SettingsKeys::kLaterScore);
}

// Takes a std::string, so unlike the savers with a C string it has no null case to handle.
void PlayerProfile::saveMacAdress(const std::string& text) {
    saveSetting(SettingsKeys::kMacAdress, text);
}
std::string PlayerProfile::loadMacAddress() {
    return readSetting(SettingsKeys::kMacAdress);
}

void PlayerProfile::saveFacebookId(const std::string& text) {
    saveSetting(SettingsKeys::kFacebookId, text);
}
std::string PlayerProfile::loadFacebookId() {
    return readSetting(SettingsKeys::kFacebookId);
}

// The time is kept as text exactly as given and is neither parsed nor checked here.
void PlayerProfile::saveHeartTime(const char* text) {
    saveSetting(SettingsKeys::kHeartTime, text ? text : "");
}
std::string PlayerProfile::loadHeartTime() {
    return readSetting(SettingsKeys::kHeartTime);
}

// Uses a different key from the highest score, and saving here never updates that one.
void PlayerProfile::saveScore(int value) {
    saveSetting(SettingsKeys::kScore, value);
}
int PlayerProfile::loadScore() {
    return readSetting(SettingsKeys::kScore);
}

// Left out of clearAllData, which resets the login award time but not this one.
void PlayerProfile::saveFacebookAwardTime(int value) {
    saveSetting(SettingsKeys::kFacebookAward, value);
}
int PlayerProfile::loadFacebookAwardTime() {
    return readSetting(SettingsKeys::kFacebookAward);
}
