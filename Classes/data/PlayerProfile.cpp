#include "Classes/data/PlayerProfile.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "Classes/data/ConfigNumbers.h"
#include "Classes/net/Db_Info.h"
#include "Classes/net/EvManager.h"
#include "engine/app/wall_clock.h"
#include "engine/settings/settings_store.h"

namespace {

// Launch values of the two links: where "more games" and "visit us" lead until the server's ad
// settings replace them.
constexpr char kMoreGamesUrl[] = "https://apps.wingbeat.example/more";
constexpr char kVisitUrl[] = "https://social.wingbeat.example/wingbeat";

stage::SettingsStore& settings() {
    return stage::SettingsStore::shared();
}

void saveInt(const char* key, int value) {
    settings().setInt(key, value);
    settings().flush();
}

void saveFloat(const char* key, float value) {
    settings().setFloat(key, value);
    settings().flush();
}

void saveBool(const char* key, bool value) {
    settings().setBool(key, value);
    settings().flush();
}

void saveString(const char* key, const std::string& value) {
    settings().setString(key, value);
    settings().flush();
}

}  // namespace

void PlayerProfile::init() {
    saveVersion(1.0f);
    saveLevel(1);
    saveLives(5);
    saveExp(0);
    saveCoins(100);
    saveDeviceId("1");
    saveAdStart(true);
    saveAdPause(true);
    saveAdExit(true);
    saveMoreUrl(kMoreGamesUrl);
    saveVisitUrl(kVisitUrl);
    saveIsAdmob(0);
    saveAdmobPer(50);
    saveIsCb(1);
    saveCbPer(100);
}

void PlayerProfile::clearAllData() {
    stage::SettingsStore& store = settings();
    store.setBool(SKEY_FIRST_TIME_PLAY, true);
    store.setBool(SKEY_FIRST_TIME_FROM_HELP_TO_GAME, true);
    store.setBool(SKEY_FIRST_TIME_LOGIN_FONZEL_BOX, true);
    store.setInt(SKEY_LAST_FREE_LIFE_TIME, 0);
    store.setInt(SKEY_HIGHEST_SCORE, 0);
    store.setBool(SKEY_SOUND_MUTE, false);
    store.setBool(SKEY_ENABLE_NOTIFICATION, false);
    store.setBool(SKEY_POST_HIGHEST_SCORE_STATUS, false);
    store.setInt(SKEY_LAST_LOGIN_BASE_TIME, 0);
    store.setInt(SKEY_LOGIN_SUCCESSION_COUNT, 1);
    store.setInt(SKEY_LOGIN_AWARD_TIME, 0);
    store.setInt(SKEY_HADCOIN, 0);
    store.setInt(SKEY_PLAYCOUNT, 0);
    store.setInt(SKEY_TIMEITEMS_COUNT, 3);
    store.setInt(SKEY_DOUBLE_SCORE_COUNT, 0);
    store.setInt(SKEY_SMALL_CHANGE_COLOUR, 3);
    store.setInt(SKEY_BIG_CHANGE_COLOUR, 3);
    store.setInt(SKEY_UNCLOCK_ITEM, 0);
    store.setInt(SKEY_LOCK_ID, 0);
    store.setInt(SKEY_SHOW_ID, 0);
    store.setInt(SKEY_SMALL_COLOUR_PROP_COUNT, 0);
    store.setInt(SKEY_BIG_COLOUR_PROP_COUNT, 0);
    store.setInt(SKEY_SCORE_PROP_COUNT, 0);
    store.setInt(SKEY_TIME_PROP_COUNT, 0);
    store.setBool(SKEY_UNCLOCKLOCKITEM1, false);
    store.setBool(SKEY_UNCLOCKLOCKITEM2, false);
    store.setBool(SKEY_UNCLOCKLOCKITEM3, false);
    store.setInt(SKEY_LEVEL, 1);
    store.setInt(SKEY_EXP, 0);
    store.setInt(SKEY_LIFES, 0);
    store.flush();
}

void PlayerProfile::SaveDataToServer() {
    saveVersion(1.0f);
    saveLevel(1);
    saveLives(5);
    Db_Info* table = EvManager::getInstance()->m_dbInfo.get();
    // An absent table reads like absent records: no digits, so 0.
    saveExp(table ? configInteger(table->getDbInfo("game_score").c_str()) : 0);
    saveCoins(table ? configInteger(table->getDbInfo("gold").c_str()) : 0);
}

int PlayerProfile::loadLastFreeLifeTime() {
    // Never stored: as if the last free life came just now.
    double nowSecs = std::floor(stage::wallClockSec());
    int now = static_cast<int>(std::clamp(nowSecs, double{std::numeric_limits<int>::min()},
                                          double{std::numeric_limits<int>::max()}));
    return settings().getInt(SKEY_LAST_FREE_LIFE_TIME, now);
}

void PlayerProfile::saveVersion(float value) {
    saveFloat(SKEY_VERSION, value);
}
float PlayerProfile::loadVersion() {
    return settings().getFloat(SKEY_VERSION, 0.0f);
}

void PlayerProfile::saveLevel(int value) {
    saveInt(SKEY_LEVEL, value);
}

void PlayerProfile::saveLives(int value) {
    saveInt(SKEY_LIFES, value);
}
int PlayerProfile::loadLives() {
    return settings().getInt(SKEY_LIFES, 0);
}

void PlayerProfile::saveExp(int value) {
    saveInt(SKEY_EXP, value);
}
int PlayerProfile::loadExp() {
    return settings().getInt(SKEY_EXP, 0);
}

void PlayerProfile::saveCoins(int value) {
    saveInt(SKEY_COINS, value);
}

void PlayerProfile::saveDeviceId(const char* text) {
    saveString(SKEY_DEVICE_ID_KEY, text ? text : "");
}
std::string PlayerProfile::loadDeviceId() {
    return settings().getString(SKEY_DEVICE_ID_KEY, "");
}

void PlayerProfile::saveAdStart(bool value) {
    saveBool(SKEY_AD_START_KEY, value);
}
bool PlayerProfile::loadAdStart() {
    return settings().getBool(SKEY_AD_START_KEY, false);
}

void PlayerProfile::saveAdPause(bool value) {
    saveBool(SKEY_AD_PAUSE_KEY, value);
}
bool PlayerProfile::loadAdPause() {
    return settings().getBool(SKEY_AD_PAUSE_KEY, false);
}

void PlayerProfile::saveAdExit(bool value) {
    saveBool(SKEY_AD_EXIT_KEY, value);
}
bool PlayerProfile::loadAdExit() {
    return settings().getBool(SKEY_AD_EXIT_KEY, false);
}

void PlayerProfile::saveIsAdmob(int value) {
    saveInt(SKEY_IS_SHOW_ADMOB, value);
}
int PlayerProfile::getIsAdmob() {
    return settings().getInt(SKEY_IS_SHOW_ADMOB, 0);
}

void PlayerProfile::saveAdmobPer(int value) {
    saveInt(SKEY_SHOW_ADMOB_PER, value);
}
int PlayerProfile::getAdmobPer() {
    return settings().getInt(SKEY_SHOW_ADMOB_PER, 0);
}

void PlayerProfile::saveIsCb(int value) {
    saveInt(SKEY_IS_SHOW_CB, value);
}
int PlayerProfile::getIsCb() {
    return settings().getInt(SKEY_IS_SHOW_CB, 0);
}

void PlayerProfile::saveCbPer(int value) {
    saveInt(SKEY_SHOW_CB_PER, value);
}
int PlayerProfile::getCbPer() {
    return settings().getInt(SKEY_SHOW_CB_PER, 0);
}

void PlayerProfile::saveMoreUrl(const char* text) {
    saveString(SKEY_MORE_URL, text ? text : "");
}
std::string PlayerProfile::loadMoreUrl() {
    return settings().getString(SKEY_MORE_URL, "");
}

void PlayerProfile::saveVisitUrl(const char* text) {
    saveString(SKEY_VISIT_URL, text ? text : "");
}
std::string PlayerProfile::loadVisitUrl() {
    return settings().getString(SKEY_VISIT_URL, "");
}

void PlayerProfile::saveAssessUrl(const char* text) {
    saveString(SKEY_ASSESS_URL, text ? text : "");
}
std::string PlayerProfile::loadAssessUrl() {
    return settings().getString(SKEY_ASSESS_URL, "");
}

void PlayerProfile::saveFBShareUrl(const char* text) {
    saveString(SKEY_ASSESS_URL_FB, text ? text : "");
}
std::string PlayerProfile::loadFBShareUrl() {
    return settings().getString(SKEY_ASSESS_URL_FB, "");
}

void PlayerProfile::saveFirstTimePlay() {
    saveBool(SKEY_FIRST_TIME_PLAY, false);
}
bool PlayerProfile::loadFirstTimePlay() {
    return settings().getBool(SKEY_FIRST_TIME_PLAY, true);
}

void PlayerProfile::saveFirstTimeFromHelpToGame() {
    saveBool(SKEY_FIRST_TIME_FROM_HELP_TO_GAME, false);
}
bool PlayerProfile::loadFirstTimeFromHelpToGame() {
    return settings().getBool(SKEY_FIRST_TIME_FROM_HELP_TO_GAME, true);
}

void PlayerProfile::saveFirstTimeLoginFonzelBox() {
    saveBool(SKEY_FIRST_TIME_LOGIN_FONZEL_BOX, false);
}
bool PlayerProfile::loadFirstTimeLoginFonzelBox() {
    return settings().getBool(SKEY_FIRST_TIME_LOGIN_FONZEL_BOX, true);
}

void PlayerProfile::saveLastFreeLifeTime(int value) {
    saveInt(SKEY_LAST_FREE_LIFE_TIME, value);
}

void PlayerProfile::saveHighestScore(int value) {
    saveInt(SKEY_HIGHEST_SCORE, value);
}
int PlayerProfile::loadHighestScore() {
    return settings().getInt(SKEY_HIGHEST_SCORE, 0);
}

void PlayerProfile::saveSoundMute(bool value) {
    saveBool(SKEY_SOUND_MUTE, value);
}
bool PlayerProfile::loadSoundMute() {
    return settings().getBool(SKEY_SOUND_MUTE, false);
}

void PlayerProfile::saveEnableNotification(bool value) {
    saveBool(SKEY_ENABLE_NOTIFICATION, value);
}
bool PlayerProfile::loadEnableNotification() {
    return settings().getBool(SKEY_ENABLE_NOTIFICATION, true);
}

void PlayerProfile::savePostHighestScoreStatus(bool value) {
    saveBool(SKEY_POST_HIGHEST_SCORE_STATUS, value);
}
bool PlayerProfile::loadPostHighestScoreStatus() {
    return settings().getBool(SKEY_POST_HIGHEST_SCORE_STATUS, true);
}

void PlayerProfile::saveLastAwardVersion(int value) {
    saveInt(SKEY_AWARD_VERSION, value);
}
int PlayerProfile::loadAwardVersion() {
    return settings().getInt(SKEY_AWARD_VERSION, 0);
}

void PlayerProfile::saveLastLoginBaseTime(int value) {
    saveInt(SKEY_LAST_LOGIN_BASE_TIME, value);
}
int PlayerProfile::loadLoginBaseTime() {
    return settings().getInt(SKEY_LAST_LOGIN_BASE_TIME, 0);
}

void PlayerProfile::saveLoginiSuccessionCount(int value) {
    saveInt(SKEY_LOGIN_SUCCESSION_COUNT, value);
}
int PlayerProfile::loadLoginSuccessionCount() {
    return settings().getInt(SKEY_LOGIN_SUCCESSION_COUNT, 1);
}

void PlayerProfile::saveLoginAwardTime(int value) {
    saveInt(SKEY_LOGIN_AWARD_TIME, value);
}
int PlayerProfile::loadLoginAwardTime() {
    return settings().getInt(SKEY_LOGIN_AWARD_TIME, 0);
}

void PlayerProfile::SaveHadcoin(int value) {
    saveInt(SKEY_HADCOIN, value);
}
int PlayerProfile::loadHadcoin() {
    return settings().getInt(SKEY_HADCOIN, 0);
}

void PlayerProfile::SavePlaygameCount(int value) {
    saveInt(SKEY_PLAYCOUNT, value);
}
int PlayerProfile::loadPlaygameCount() {
    return settings().getInt(SKEY_PLAYCOUNT, 0);
}

void PlayerProfile::SaveTimeItems(int value) {
    saveInt(SKEY_TIMEITEMS_COUNT, value);
}
int PlayerProfile::loadTimeItems() {
    return settings().getInt(SKEY_TIMEITEMS_COUNT, 0);
}

void PlayerProfile::SaveDoubleScoreItems(int value) {
    saveInt(SKEY_DOUBLE_SCORE_COUNT, value);
}
int PlayerProfile::loadDoubleScoreItems() {
    return settings().getInt(SKEY_DOUBLE_SCORE_COUNT, 0);
}

void PlayerProfile::SaveSmallChangeColor(int value) {
    saveInt(SKEY_SMALL_CHANGE_COLOUR, value);
}
int PlayerProfile::loadSmallChangeColor() {
    return settings().getInt(SKEY_SMALL_CHANGE_COLOUR, 0);
}

void PlayerProfile::SaveBigChangeColor(int value) {
    saveInt(SKEY_BIG_CHANGE_COLOUR, value);
}
int PlayerProfile::loadBigChangeColor() {
    return settings().getInt(SKEY_BIG_CHANGE_COLOUR, 0);
}

void PlayerProfile::SaveUnclockItem(int value) {
    saveInt(SKEY_UNCLOCK_ITEM, value);
}
int PlayerProfile::loadUnclockItem() {
    return settings().getInt(SKEY_UNCLOCK_ITEM, 0);
}

void PlayerProfile::SavelockItemID(int value) {
    saveInt(SKEY_LOCK_ID, value);
}
int PlayerProfile::loadlockItemID() {
    return settings().getInt(SKEY_LOCK_ID, 0);
}

void PlayerProfile::SaveShowItemID(int value) {
    saveInt(SKEY_SHOW_ID, value);
}
int PlayerProfile::loadShowItemID() {
    return settings().getInt(SKEY_SHOW_ID, 0);
}

void PlayerProfile::saveUseSmallColorPropCount(int value) {
    saveInt(SKEY_SMALL_COLOUR_PROP_COUNT, value);
}
int PlayerProfile::loadUseSmallColorPropCount() {
    return settings().getInt(SKEY_SMALL_COLOUR_PROP_COUNT, 0);
}

void PlayerProfile::saveUseBigColorPropCount(int value) {
    saveInt(SKEY_BIG_COLOUR_PROP_COUNT, value);
}
int PlayerProfile::loadUseBigColorPropCount() {
    return settings().getInt(SKEY_BIG_COLOUR_PROP_COUNT, 0);
}

void PlayerProfile::saveUseScorePropCount(int value) {
    saveInt(SKEY_SCORE_PROP_COUNT, value);
}
int PlayerProfile::loadUseScorePropCount() {
    return settings().getInt(SKEY_SCORE_PROP_COUNT, 0);
}

void PlayerProfile::saveUseTimePropCount(int value) {
    saveInt(SKEY_TIME_PROP_COUNT, value);
}
int PlayerProfile::loadUseTimePropCount() {
    return settings().getInt(SKEY_TIME_PROP_COUNT, 0);
}

void PlayerProfile::saveunclockItem2(bool value) {
    saveBool(SKEY_UNCLOCKLOCKITEM1, value);
}
bool PlayerProfile::loadunclockItem2() {
    return settings().getBool(SKEY_UNCLOCKLOCKITEM1, false);
}

void PlayerProfile::saveunclockItem3(bool value) {
    saveBool(SKEY_UNCLOCKLOCKITEM2, value);
}
bool PlayerProfile::loadunclockItem3() {
    return settings().getBool(SKEY_UNCLOCKLOCKITEM2, false);
}

void PlayerProfile::saveunclockItem4(bool value) {
    saveBool(SKEY_UNCLOCKLOCKITEM3, value);
}
bool PlayerProfile::loadunclockItem4() {
    return settings().getBool(SKEY_UNCLOCKLOCKITEM3, false);
}

void PlayerProfile::SavePostTime(int value) {
    saveInt(SKEY_POST_TIME, value);
}
int PlayerProfile::loadPostTime() {
    return settings().getInt(SKEY_POST_TIME, 0);
}

void PlayerProfile::saveMyselfRank(int value) {
    saveInt(SKEY_MYSELF_RANK, value);
}
int PlayerProfile::loadmyselfRank() {
    return settings().getInt(SKEY_MYSELF_RANK, 0);
}

void PlayerProfile::saveFrontRank(int value) {
    saveInt(SKEY_FRONT_USER_RANK, value);
}
int PlayerProfile::loadFrontRank() {
    return settings().getInt(SKEY_FRONT_USER_RANK, 0);
}

void PlayerProfile::saveLaterRank(int value) {
    saveInt(SKEY_LATER_USER_RANK, value);
}
int PlayerProfile::loadLaterRan() {
    return settings().getInt(SKEY_LATER_USER_RANK, 0);
}

void PlayerProfile::savefrontTopScore(int value) {
    saveInt(SKEY_FRONT_SCORE, value);
}
int PlayerProfile::loadFrontscore() {
    return settings().getInt(SKEY_FRONT_SCORE, 0);
}

void PlayerProfile::saveLaterTopScore(int value) {
    saveInt(SKEY_LATER_SCORE, value);
}
int PlayerProfile::loadLaterscore() {
    return settings().getInt(SKEY_LATER_SCORE, 0);
}

void PlayerProfile::saveMacAdress(const std::string& text) {
    saveString(SKEY_MAC_ADRESS, text);
}
std::string PlayerProfile::loadMacAddress() {
    return settings().getString(SKEY_MAC_ADRESS, "");
}

void PlayerProfile::saveFacebookId(const std::string& text) {
    saveString(SKEY_FACEBOOKID, text);
}
std::string PlayerProfile::loadFacebookId() {
    return settings().getString(SKEY_FACEBOOKID, "");
}

void PlayerProfile::saveHeartTime(const char* text) {
    saveString(SKEY_HEART_TIME, text ? text : "");
}
std::string PlayerProfile::loadHeartTime() {
    return settings().getString(SKEY_HEART_TIME, "");
}

void PlayerProfile::saveScore(int value) {
    saveInt(SKEY_SCORE_KEY, value);
}
int PlayerProfile::loadScore() {
    return settings().getInt(SKEY_SCORE_KEY, 0);
}

void PlayerProfile::saveFacebookAwardTime(int value) {
    saveInt(SKEY_FACEBOOK_AWARD, value);
}
int PlayerProfile::loadFacebookAwardTime() {
    return settings().getInt(SKEY_FACEBOOK_AWARD, 0);
}
