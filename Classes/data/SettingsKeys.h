// SettingsKeys: every setting the game keeps between launches, each with its key text, its type
// and what a read of the absent key yields. Every reader and writer names its key from here.
//
// The texts are those that settings files already on players' devices hold, odd spellings
// included: changing one loses that value for every player. The account values that
// "xml/data_config.xml" declares are not listed: their keys come from that file.
//
//   if (!readSetting(SettingsKeys::kGameDataInited)) ...
//   writeSetting(SettingsKeys::kBestScore, score);   // reaches the file at the next flush
//
// Main thread only, like the store.
#pragma once

#include <string>

#include "engine/settings/settings_store.h"

template <typename T>
struct SettingKey {
    const char* name;  // the key text in the settings file
    T absent;          // what a read yields when the key was never stored
};

// Strings are read as std::string; the table holds them as constant texts.
using TextSettingKey = SettingKey<const char*>;

namespace SettingsKeys {

// Read or written during play.
inline constexpr SettingKey<bool> kSoundSwitch{"SE_SWITCH", false};
inline constexpr SettingKey<bool> kGameDataInited{"GAME_DATA_INITED", false};
inline constexpr SettingKey<int> kBestScore{"m_BestScore", 0};
inline constexpr SettingKey<int> kGameRemaining{"GAME_REMAING", 0};
inline constexpr SettingKey<bool> kCountdownRunning{"GAME_REMAINING_CD_START_TIME_SAVED", false};
// Game-clock second at which the running refill countdown's current hour began.
inline constexpr SettingKey<int> kCountdownStart{"GAME_REMAING_GET_COUNTDOWN_START_TIME", 0};
inline constexpr SettingKey<int> kBrainCount{"game_save_brain_count", 0};
// The checkpoint: the score, and pattern id, at which a retried run starts.
inline constexpr SettingKey<int> kCheckpoint{"game_save_game_retry_lv_id", 0};
// Marks the account values of "xml/data_config.xml" as initialised (1.0).
inline constexpr SettingKey<float> kAccountVersion{"Version", 0.0f};

// Written at every launch; the ad and link settings then by the server's ad settings reply.
inline constexpr SettingKey<float> kProfileVersion{"Verision", 0.0f};
inline constexpr SettingKey<int> kLevel{"level", 0};
inline constexpr SettingKey<int> kLifes{"lifes", 0};
inline constexpr SettingKey<int> kExp{"exp", 0};
inline constexpr SettingKey<int> kCoins{"coins", 0};
inline constexpr TextSettingKey kDeviceId{"device_id", ""};
inline constexpr SettingKey<bool> kAdStart{"ad_start", false};
inline constexpr SettingKey<bool> kAdPause{"ad_pause", false};
inline constexpr SettingKey<bool> kAdExit{"ad_exit", false};
inline constexpr SettingKey<int> kIsShowAdmob{"is_show_admob", 0};
inline constexpr SettingKey<int> kShowAdmobPer{"show_admob_per", 0};
inline constexpr SettingKey<int> kIsShowCb{"is_show_cb", 0};
inline constexpr SettingKey<int> kShowCbPer{"show_cb_per", 0};
inline constexpr TextSettingKey kMoreUrl{"more_url", ""};
inline constexpr TextSettingKey kVisitUrl{"visit_url", ""};
inline constexpr TextSettingKey kAssessUrl{"assess_url", ""};
inline constexpr TextSettingKey kAssessUrlFb{"assess_url_fb", ""};

// Kept for the account and item features; nothing in the running game uses them.
inline constexpr SettingKey<bool> kFirstTimePlay{"first_time_play", true};
inline constexpr SettingKey<bool> kFirstTimeFromHelpToGame{"first_time_from_help_to_game", true};
inline constexpr SettingKey<bool> kFirstTimeLoginFonzelBox{"first_time_login_fonzel_box", true};
// Seconds since the epoch. An absent key reads as the wall clock now
// (PlayerProfile::loadLastFreeLifeTime), not as this value.
inline constexpr SettingKey<int> kLastFreeLifeTime{"last_free_life_time", 0};
inline constexpr SettingKey<int> kHighestScore{"highest_socre", 0};
inline constexpr SettingKey<bool> kSoundMute{"sound_mute", false};
inline constexpr SettingKey<bool> kEnableNotification{"enable_notification", true};
inline constexpr SettingKey<bool> kPostHighestScoreStatus{"post_highest_score_status", true};
inline constexpr SettingKey<int> kAwardVersion{"last_award_ver", 0};
inline constexpr SettingKey<int> kLastLoginBaseTime{"last_login_base_time", 0};
inline constexpr SettingKey<int> kLoginSuccessionCount{"login_succession_count", 1};
inline constexpr SettingKey<int> kLoginAwardTime{"login_award_time", 0};
inline constexpr SettingKey<int> kHadcoin{"hadcoin", 0};
inline constexpr SettingKey<int> kPlaycount{"playcount", 0};
inline constexpr SettingKey<int> kTimeItemsCount{"time_items", 0};
inline constexpr SettingKey<int> kDoubleScoreCount{"doubleScore", 0};
inline constexpr SettingKey<int> kSmallChangeColour{"small_changeColour", 0};
inline constexpr SettingKey<int> kBigChangeColour{"big_changeColour", 0};
inline constexpr SettingKey<int> kUnclockItem{"unclock_item", 0};
inline constexpr SettingKey<int> kLockId{"lockID", 0};
inline constexpr SettingKey<int> kShowId{"showID", 0};
inline constexpr SettingKey<int> kSmallColourPropCount{"small_changecolourpropcount", 0};
inline constexpr SettingKey<int> kBigColourPropCount{"big_changecolourpropcount", 0};
inline constexpr SettingKey<int> kScorePropCount{"score_propcount", 0};
inline constexpr SettingKey<int> kTimePropCount{"time_propcount", 0};
inline constexpr SettingKey<bool> kUnclockLockItem1{"unclockitem1", false};
inline constexpr SettingKey<bool> kUnclockLockItem2{"unclockitem2", false};
inline constexpr SettingKey<bool> kUnclockLockItem3{"unclockitem3", false};
inline constexpr SettingKey<int> kPostTime{"post_time", 0};
inline constexpr SettingKey<int> kMyselfRank{"myself_rank", 0};
inline constexpr SettingKey<int> kFrontUserRank{"front_user_rank", 0};
inline constexpr SettingKey<int> kLaterUserRank{"later_user_rank", 0};
inline constexpr SettingKey<int> kFrontScore{"front_topScore", 0};
inline constexpr SettingKey<int> kLaterScore{"later_topScore", 0};
inline constexpr TextSettingKey kMacAdress{"mac_Adress", ""};
inline constexpr TextSettingKey kFacebookId{"Facebook_Id", ""};
inline constexpr TextSettingKey kHeartTime{"Heart_Time", ""};
inline constexpr SettingKey<int> kScore{"score", 0};
inline constexpr SettingKey<int> kFacebookAward{"facebook_award", 0};

}  // namespace SettingsKeys

// Typed reads of stage::SettingsStore::shared(): an absent key yields the entry's `absent`.
inline bool readSetting(const SettingKey<bool>& key) {
    return stage::SettingsStore::shared().getBool(key.name, key.absent);
}
inline int readSetting(const SettingKey<int>& key) {
    return stage::SettingsStore::shared().getInt(key.name, key.absent);
}
inline float readSetting(const SettingKey<float>& key) {
    return stage::SettingsStore::shared().getFloat(key.name, key.absent);
}
inline std::string readSetting(const TextSettingKey& key) {
    return stage::SettingsStore::shared().getString(key.name, key.absent);
}

// Typed writes; they reach the file at the next flush of the store.
inline void writeSetting(const SettingKey<bool>& key, bool value) {
    stage::SettingsStore::shared().setBool(key.name, value);
}
inline void writeSetting(const SettingKey<int>& key, int value) {
    stage::SettingsStore::shared().setInt(key.name, value);
}
inline void writeSetting(const SettingKey<float>& key, float value) {
    stage::SettingsStore::shared().setFloat(key.name, value);
}
inline void writeSetting(const TextSettingKey& key, const std::string& value) {
    stage::SettingsStore::shared().setString(key.name, value);
}
