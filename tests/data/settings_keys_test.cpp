// The settings key table against the settings files already on players' devices: every entry's
// text, type and absent value written out as those files have them, because a changed one loses
// that value for every player who has one stored. Other tests name keys by their entries.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "Classes/data/SettingsKeys.h"
#include "data_test_support.h"

namespace {

using data_test::DataTest;
namespace K = SettingsKeys;

class SettingsKeysTest : public DataTest {
  protected:
    // `key` must be stored as `text` with type T (a different type does not compile) and read
    // `absent` when never stored; a value stored under `text` by an earlier build must read back
    // through the entry. Checked by checkEveryKey().
    template <typename T, typename Stored>
    void expectKey(const SettingKey<T>& key, const char* text, T absent, Stored stored) {
        EXPECT_STREQ(key.name, text);
        EXPECT_TRUE(m_texts.insert(text).second) << text << ": two entries share the text";
        m_readsAbsent.push_back(
            [&key, text, absent] { EXPECT_EQ(readSetting(key), absent) << text; });
        m_earlierBuildWrites.push_back(
            [text, stored](stage::SettingsStore& file) { storeAs(file, text, stored); });
        m_readsStored.push_back(
            [&key, text, stored] { EXPECT_EQ(readSetting(key), stored) << text; });
    }

    // A fresh installation reads every absent value; then a file written by a store of its own,
    // as an earlier build left it, is opened by the game's store and every value is found.
    void checkEveryKey() {
        for (const auto& check : m_readsAbsent) check();
        {
            auto earlierBuild = flushedSettings();
            for (const auto& write : m_earlierBuildWrites) write(*earlierBuild);
            ASSERT_TRUE(earlierBuild->flush());
        }
        settings().close();
        ASSERT_TRUE(settings().open(m_settingsDir.str()));
        for (const auto& check : m_readsStored) check();
    }

  private:
    static void storeAs(stage::SettingsStore& file, const char* text, bool value) {
        file.setBool(text, value);
    }
    static void storeAs(stage::SettingsStore& file, const char* text, int value) {
        file.setInt(text, value);
    }
    static void storeAs(stage::SettingsStore& file, const char* text, float value) {
        file.setFloat(text, value);
    }
    static void storeAs(stage::SettingsStore& file, const char* text, const char* value) {
        file.setString(text, value);
    }

    std::set<std::string> m_texts;
    std::vector<std::function<void()>> m_readsAbsent;
    std::vector<std::function<void(stage::SettingsStore&)>> m_earlierBuildWrites;
    std::vector<std::function<void()>> m_readsStored;
};

TEST_F(SettingsKeysTest, EveryKeyKeepsTheTextTypeAndAbsentValueOfStoredFiles) {
    // Keys read or written during play.
    expectKey<bool>(K::kSoundSwitch, "SE_SWITCH", false, true);
    expectKey<bool>(K::kGameDataInited, "GAME_DATA_INITED", false, true);
    expectKey<int>(K::kBestScore, "m_BestScore", 0, 135);
    expectKey<int>(K::kGameRemaining, "GAME_REMAING", 0, 7);
    expectKey<bool>(K::kCountdownRunning, "GAME_REMAINING_CD_START_TIME_SAVED", false, true);
    expectKey<int>(K::kCountdownStart, "GAME_REMAING_GET_COUNTDOWN_START_TIME", 0, 1'700'000'000);
    expectKey<int>(K::kBrainCount, "game_save_brain_count", 0, 5);
    expectKey<int>(K::kCheckpoint, "game_save_game_retry_lv_id", 0, 9);
    expectKey<float>(K::kAccountVersion, "Version", 0.0f, 1.0f);
    expectKey<float>(K::kProfileVersion, "Verision", 0.0f, 1.0f);
    expectKey<int>(K::kLevel, "level", 0, 1);
    expectKey<int>(K::kLifes, "lifes", 0, 5);
    expectKey<int>(K::kExp, "exp", 0, 900);
    expectKey<int>(K::kCoins, "coins", 0, 100);
    expectKey<const char*>(K::kDeviceId, "device_id", "", "1");
    expectKey<bool>(K::kAdStart, "ad_start", false, true);
    expectKey<bool>(K::kAdPause, "ad_pause", false, true);
    expectKey<bool>(K::kAdExit, "ad_exit", false, true);
    expectKey<int>(K::kIsShowAdmob, "is_show_admob", 0, 1);
    expectKey<int>(K::kShowAdmobPer, "show_admob_per", 0, 50);
    expectKey<int>(K::kIsShowCb, "is_show_cb", 0, 1);
    expectKey<int>(K::kShowCbPer, "show_cb_per", 0, 100);
    expectKey<const char*>(K::kMoreUrl, "more_url", "", "https://more.example");
    expectKey<const char*>(K::kVisitUrl, "visit_url", "", "https://visit.example");
    expectKey<const char*>(K::kAssessUrl, "assess_url", "", "share text");
    expectKey<const char*>(K::kAssessUrlFb, "assess_url_fb", "", "social share");
    // Kept for the account and item features.
    expectKey<bool>(K::kFirstTimePlay, "first_time_play", true, false);
    expectKey<bool>(K::kFirstTimeFromHelpToGame, "first_time_from_help_to_game", true, false);
    expectKey<bool>(K::kFirstTimeLoginFonzelBox, "first_time_login_fonzel_box", true, false);
    expectKey<int>(K::kLastFreeLifeTime, "last_free_life_time", 0, 1'700'000'000);
    expectKey<int>(K::kHighestScore, "highest_socre", 0, 40);
    expectKey<bool>(K::kSoundMute, "sound_mute", false, true);
    expectKey<bool>(K::kEnableNotification, "enable_notification", true, false);
    expectKey<bool>(K::kPostHighestScoreStatus, "post_highest_score_status", true, false);
    expectKey<int>(K::kAwardVersion, "last_award_ver", 0, 2);
    expectKey<int>(K::kLastLoginBaseTime, "last_login_base_time", 0, 86'400);
    expectKey<int>(K::kLoginSuccessionCount, "login_succession_count", 1, 4);
    expectKey<int>(K::kLoginAwardTime, "login_award_time", 0, 86'400);
    expectKey<int>(K::kHadcoin, "hadcoin", 0, 3);
    expectKey<int>(K::kPlaycount, "playcount", 0, 3);
    expectKey<int>(K::kTimeItemsCount, "time_items", 0, 3);
    expectKey<int>(K::kDoubleScoreCount, "doubleScore", 0, 3);
    expectKey<int>(K::kSmallChangeColour, "small_changeColour", 0, 3);
    expectKey<int>(K::kBigChangeColour, "big_changeColour", 0, 3);
    expectKey<int>(K::kUnclockItem, "unclock_item", 0, 3);
    expectKey<int>(K::kLockId, "lockID", 0, 3);
    expectKey<int>(K::kShowId, "showID", 0, 3);
    expectKey<int>(K::kSmallColourPropCount, "small_changecolourpropcount", 0, 3);
    expectKey<int>(K::kBigColourPropCount, "big_changecolourpropcount", 0, 3);
    expectKey<int>(K::kScorePropCount, "score_propcount", 0, 3);
    expectKey<int>(K::kTimePropCount, "time_propcount", 0, 3);
    expectKey<bool>(K::kUnclockLockItem1, "unclockitem1", false, true);
    expectKey<bool>(K::kUnclockLockItem2, "unclockitem2", false, true);
    expectKey<bool>(K::kUnclockLockItem3, "unclockitem3", false, true);
    expectKey<int>(K::kPostTime, "post_time", 0, 3);
    expectKey<int>(K::kMyselfRank, "myself_rank", 0, 3);
    expectKey<int>(K::kFrontUserRank, "front_user_rank", 0, 3);
    expectKey<int>(K::kLaterUserRank, "later_user_rank", 0, 3);
    expectKey<int>(K::kFrontScore, "front_topScore", 0, 3);
    expectKey<int>(K::kLaterScore, "later_topScore", 0, 3);
    expectKey<const char*>(K::kMacAdress, "mac_Adress", "", "00:11:22:33:44:55");
    expectKey<const char*>(K::kFacebookId, "Facebook_Id", "", "id");
    expectKey<const char*>(K::kHeartTime, "Heart_Time", "", "12:00");
    expectKey<int>(K::kScore, "score", 0, 3);
    expectKey<int>(K::kFacebookAward, "facebook_award", 0, 3);
    checkEveryKey();
}

}  // namespace
