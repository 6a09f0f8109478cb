// PlayerProfile: every accessor's key, type and absent default; every save reaching the file at
// once; the launch defaults; the reset.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <variant>
#include <vector>

#include "Classes/data/PlayerProfile.h"
#include "Classes/net/Db_Info.h"
#include "Classes/net/EvManager.h"
#include "data_test_support.h"
#include "engine/app/wall_clock.h"

namespace {

using data_test::DataTest;
using P = PlayerProfile;
using Value = std::variant<bool, int, float, std::string>;

// What a store holds under `key`, read with the type of `like`.
Value readAs(stage::SettingsStore& store, const std::string& key, const Value& like) {
    struct Reader {
        stage::SettingsStore& store;
        const std::string& key;
        Value operator()(bool v) const { return store.getBool(key, !v); }
        Value operator()(int v) const { return store.getInt(key, v + 1); }
        Value operator()(float v) const { return store.getFloat(key, v + 1.0f); }
        Value operator()(const std::string& v) const { return store.getString(key, v + "?"); }
    };
    return std::visit(Reader{store, key}, like);
}

// One key: its name, what a load of the absent key gives (none for keys with a save only), and a
// save of a sample value that differs from that default.
struct KeyCase {
    const char* key;
    std::function<Value()> load;
    Value absent;
    std::function<void()> save;
    Value saved;
};

template <class T>
KeyCase keyCase(const char* key, T (*load)(), T absent, void (*save)(T), T sample) {
    return {key, [load] { return Value(load()); }, Value(absent), [save, sample] { save(sample); },
            Value(sample)};
}
template <class T>
KeyCase saveOnly(const char* key, void (*save)(T), T sample) {
    return {key, nullptr, Value(), [save, sample] { save(sample); }, Value(sample)};
}
KeyCase textCase(const char* key, std::string (*load)(), void (*save)(const char*)) {
    return {key, [load] { return Value(load()); }, Value(std::string()),
            [save] { save("sample text"); }, Value(std::string("sample text"))};
}
KeyCase textObjectCase(const char* key, std::string (*load)(), void (*save)(const std::string&)) {
    return {key, [load] { return Value(load()); }, Value(std::string()),
            [save] { save("sample text"); }, Value(std::string("sample text"))};
}
// The "first time" flags: true when absent; their save takes no value and writes false.
KeyCase firstTimeCase(const char* key, bool (*load)(), void (*save)()) {
    return {key, [load] { return Value(load()); }, Value(true), save, Value(false)};
}

std::vector<KeyCase> everyKey() {
    return {
        keyCase<float>("Verision", P::loadVersion, 0.0f, P::saveVersion, 2.5f),
        saveOnly<int>("level", P::saveLevel, 7),
        keyCase<int>("lifes", P::loadLives, 0, P::saveLives, 7),
        keyCase<int>("exp", P::loadExp, 0, P::saveExp, 7),
        saveOnly<int>("coins", P::saveCoins, 7),
        textCase("device_id", P::loadDeviceId, P::saveDeviceId),
        keyCase<bool>("ad_start", P::loadAdStart, false, P::saveAdStart, true),
        keyCase<bool>("ad_pause", P::loadAdPause, false, P::saveAdPause, true),
        keyCase<bool>("ad_exit", P::loadAdExit, false, P::saveAdExit, true),
        keyCase<int>("is_show_admob", P::getIsAdmob, 0, P::saveIsAdmob, 7),
        keyCase<int>("show_admob_per", P::getAdmobPer, 0, P::saveAdmobPer, 7),
        keyCase<int>("is_show_cb", P::getIsCb, 0, P::saveIsCb, 7),
        keyCase<int>("show_cb_per", P::getCbPer, 0, P::saveCbPer, 7),
        textCase("more_url", P::loadMoreUrl, P::saveMoreUrl),
        textCase("visit_url", P::loadVisitUrl, P::saveVisitUrl),
        textCase("assess_url", P::loadAssessUrl, P::saveAssessUrl),
        textCase("assess_url_fb", P::loadFBShareUrl, P::saveFBShareUrl),
        firstTimeCase("first_time_play", P::loadFirstTimePlay, P::saveFirstTimePlay),
        firstTimeCase("first_time_from_help_to_game", P::loadFirstTimeFromHelpToGame,
                      P::saveFirstTimeFromHelpToGame),
        firstTimeCase("first_time_login_fonzel_box", P::loadFirstTimeLoginFonzelBox,
                      P::saveFirstTimeLoginFonzelBox),
        saveOnly<int>("last_free_life_time", P::saveLastFreeLifeTime, 7),
        keyCase<int>("highest_socre", P::loadHighestScore, 0, P::saveHighestScore, 7),
        keyCase<bool>("sound_mute", P::loadSoundMute, false, P::saveSoundMute, true),
        keyCase<bool>("enable_notification", P::loadEnableNotification, true,
                      P::saveEnableNotification, false),
        keyCase<bool>("post_highest_score_status", P::loadPostHighestScoreStatus, true,
                      P::savePostHighestScoreStatus, false),
        keyCase<int>("last_award_ver", P::loadAwardVersion, 0, P::saveLastAwardVersion, 7),
        keyCase<int>("last_login_base_time", P::loadLoginBaseTime, 0, P::saveLastLoginBaseTime, 7),
        keyCase<int>("login_succession_count", P::loadLoginSuccessionCount, 1,
                     P::saveLoginiSuccessionCount, 7),
        keyCase<int>("login_award_time", P::loadLoginAwardTime, 0, P::saveLoginAwardTime, 7),
        keyCase<int>("hadcoin", P::loadHadcoin, 0, P::SaveHadcoin, 7),
        keyCase<int>("playcount", P::loadPlaygameCount, 0, P::SavePlaygameCount, 7),
        keyCase<int>("time_items", P::loadTimeItems, 0, P::SaveTimeItems, 7),
        keyCase<int>("doubleScore", P::loadDoubleScoreItems, 0, P::SaveDoubleScoreItems, 7),
        keyCase<int>("small_changeColour", P::loadSmallChangeColor, 0, P::SaveSmallChangeColor, 7),
        keyCase<int>("big_changeColour", P::loadBigChangeColor, 0, P::SaveBigChangeColor, 7),
        keyCase<int>("unclock_item", P::loadUnclockItem, 0, P::SaveUnclockItem, 7),
        keyCase<int>("lockID", P::loadlockItemID, 0, P::SavelockItemID, 7),
        keyCase<int>("showID", P::loadShowItemID, 0, P::SaveShowItemID, 7),
        keyCase<int>("small_changecolourpropcount", P::loadUseSmallColorPropCount, 0,
                     P::saveUseSmallColorPropCount, 7),
        keyCase<int>("big_changecolourpropcount", P::loadUseBigColorPropCount, 0,
                     P::saveUseBigColorPropCount, 7),
        keyCase<int>("score_propcount", P::loadUseScorePropCount, 0, P::saveUseScorePropCount, 7),
        keyCase<int>("time_propcount", P::loadUseTimePropCount, 0, P::saveUseTimePropCount, 7),
        keyCase<bool>("unclockitem1", P::loadunclockItem2, false, P::saveunclockItem2, true),
        keyCase<bool>("unclockitem2", P::loadunclockItem3, false, P::saveunclockItem3, true),
        keyCase<bool>("unclockitem3", P::loadunclockItem4, false, P::saveunclockItem4, true),
        keyCase<int>("post_time", P::loadPostTime, 0, P::SavePostTime, 7),
        keyCase<int>("myself_rank", P::loadmyselfRank, 0, P::saveMyselfRank, 7),
        keyCase<int>("front_user_rank", P::loadFrontRank, 0, P::saveFrontRank, 7),
        keyCase<int>("later_user_rank", P::loadLaterRan, 0, P::saveLaterRank, 7),
        keyCase<int>("front_topScore", P::loadFrontscore, 0, P::savefrontTopScore, 7),
        keyCase<int>("later_topScore", P::loadLaterscore, 0, P::saveLaterTopScore, 7),
        textObjectCase("mac_Adress", P::loadMacAddress, P::saveMacAdress),
        textObjectCase("Facebook_Id", P::loadFacebookId, P::saveFacebookId),
        textCase("Heart_Time", P::loadHeartTime, P::saveHeartTime),
        keyCase<int>("score", P::loadScore, 0, P::saveScore, 7),
        keyCase<int>("facebook_award", P::loadFacebookAwardTime, 0, P::saveFacebookAwardTime, 7),
    };
}

class PlayerProfileTest : public DataTest {};

TEST_F(PlayerProfileTest, EachAccessorReadsItsDefaultAndSavesItsKeyWithItsTypeFlushedAtOnce) {
    for (const KeyCase& c : everyKey()) {
        SCOPED_TRACE(c.key);
        if (c.load) {
            EXPECT_EQ(c.load(), c.absent);
        }
        c.save();
        EXPECT_EQ(readAs(*flushedSettings(), c.key, c.saved), c.saved);
        if (c.load) {
            EXPECT_EQ(c.load(), c.saved);
        }
    }
}

TEST_F(PlayerProfileTest, KeyConstantsAreTheStoredKeys) {
    EXPECT_STREQ(P::SKEY_VERSION, "Verision");
    EXPECT_STREQ(P::SKEY_HIGHEST_SCORE, "highest_socre");
    EXPECT_STREQ(P::SKEY_UNCLOCKLOCKITEM1, "unclockitem1");
    EXPECT_STREQ(P::SKEY_MAC_ADRESS, "mac_Adress");
    EXPECT_STREQ(P::SKEY_ASSESS_URL_FB, "assess_url_fb");
    EXPECT_STREQ(P::SKEY_ADMOBFFRONT_KEY, "admobf_key_front");
    EXPECT_STREQ(P::SKEY_ADMOBBFRONT_KEY, "admobb_key_front");
    EXPECT_STREQ(P::SKEY_ADMOBF_KEY, "admobf_key");
    EXPECT_STREQ(P::SKEY_ADMOBB_KEY, "admobb_key");
}

TEST_F(PlayerProfileTest, NullTextStoresTheEmptyText) {
    P::saveAssessUrl("kept?");
    P::saveAssessUrl(nullptr);
    EXPECT_EQ(P::loadAssessUrl(), "");
}

TEST_F(PlayerProfileTest, LastFreeLifeTimeNeverStoredIsNow) {
    stage::useScriptedWallClock(1'700'000'123.75);
    EXPECT_EQ(P::loadLastFreeLifeTime(), 1'700'000'123);
    P::saveLastFreeLifeTime(5);
    EXPECT_EQ(P::loadLastFreeLifeTime(), 5);
    stage::useSystemWallClock();
}

TEST_F(PlayerProfileTest, LaunchDefaultsOverrideWhatWasStored) {
    settings().setFloat("Verision", 9.0f);
    settings().setInt("level", 40);
    settings().setInt("lifes", 1);
    settings().setInt("exp", 900);
    settings().setInt("coins", 3);
    settings().setString("device_id", "phone");
    settings().setBool("ad_start", false);
    settings().setBool("ad_pause", false);
    settings().setBool("ad_exit", false);
    settings().setString("more_url", "old");
    settings().setString("visit_url", "old");
    settings().setInt("is_show_admob", 1);
    settings().setInt("show_admob_per", 1);
    settings().setInt("is_show_cb", 0);
    settings().setInt("show_cb_per", 1);
    settings().setString("assess_url", "kept");
    settings().flush();

    P::init();

    auto onDisk = flushedSettings();
    EXPECT_EQ(onDisk->getFloat("Verision", 0.0f), 1.0f);
    EXPECT_EQ(onDisk->getInt("level", 0), 1);
    EXPECT_EQ(onDisk->getInt("lifes", 0), 5);
    EXPECT_EQ(onDisk->getInt("exp", -1), 0);
    EXPECT_EQ(onDisk->getInt("coins", 0), 100);
    EXPECT_EQ(onDisk->getString("device_id", ""), "1");
    EXPECT_TRUE(onDisk->getBool("ad_start", false));
    EXPECT_TRUE(onDisk->getBool("ad_pause", false));
    EXPECT_TRUE(onDisk->getBool("ad_exit", false));
    EXPECT_EQ(onDisk->getString("more_url", "").rfind("https://", 0), 0u);
    EXPECT_EQ(onDisk->getString("visit_url", "").rfind("https://", 0), 0u);
    EXPECT_NE(onDisk->getString("more_url", ""), onDisk->getString("visit_url", ""));
    EXPECT_EQ(onDisk->getInt("is_show_admob", -1), 0);
    EXPECT_EQ(onDisk->getInt("show_admob_per", 0), 50);
    EXPECT_EQ(onDisk->getInt("is_show_cb", 0), 1);
    EXPECT_EQ(onDisk->getInt("show_cb_per", 0), 100);
    EXPECT_EQ(onDisk->getString("assess_url", ""), "kept");
}

TEST_F(PlayerProfileTest, ClearAllDataWritesTheResetValuesAndLeavesTheRest) {
    for (const KeyCase& c : everyKey()) c.save();
    settings().setInt("lifes", 5);

    P::clearAllData();

    struct Reset {
        const char* key;
        Value value;
    };
    const Reset resets[] = {
        {"first_time_play", true},
        {"first_time_from_help_to_game", true},
        {"first_time_login_fonzel_box", true},
        {"last_free_life_time", 0},
        {"highest_socre", 0},
        {"sound_mute", false},
        {"enable_notification", false},
        {"post_highest_score_status", false},
        {"last_login_base_time", 0},
        {"login_succession_count", 1},
        {"login_award_time", 0},
        {"hadcoin", 0},
        {"playcount", 0},
        {"time_items", 3},
        {"doubleScore", 0},
        {"small_changeColour", 3},
        {"big_changeColour", 3},
        {"unclock_item", 0},
        {"lockID", 0},
        {"showID", 0},
        {"small_changecolourpropcount", 0},
        {"big_changecolourpropcount", 0},
        {"score_propcount", 0},
        {"time_propcount", 0},
        {"unclockitem1", false},
        {"unclockitem2", false},
        {"unclockitem3", false},
        {"level", 1},
        {"exp", 0},
        {"lifes", 0},
        // Keys without a reset value keep theirs.
        {"last_award_ver", 7},
        {"post_time", 7},
        {"myself_rank", 7},
        {"score", 7},
        {"facebook_award", 7},
        {"Facebook_Id", std::string("sample text")},
        {"ad_start", true},
    };
    auto onDisk = flushedSettings();
    for (const Reset& reset : resets) {
        SCOPED_TRACE(reset.key);
        EXPECT_EQ(readAs(*onDisk, reset.key, reset.value), reset.value);
    }
}

TEST_F(PlayerProfileTest, SaveDataToServerStoresTheAccountScoreAndGoldAsDecimalIntegers) {
    ASSERT_TRUE(EvManager::getInstance()->init());
    Db_Info& table = *EvManager::getInstance()->m_dbInfo;
    struct Case {
        const char* gameScore;
        const char* gold;
        int exp;
        int coins;
    };
    const Case cases[] = {
        {"42", "120", 42, 120},
        {"  +7 points", "-3", 7, -3},
        {"", "lots", 0, 0},
        {"99999999999", "12.9", 2147483647, 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.gameScore);
        table.setDbInfo("game_score", std::string(c.gameScore));
        table.setDbInfo("gold", std::string(c.gold));
        P::SaveDataToServer();
        auto onDisk = flushedSettings();
        EXPECT_EQ(onDisk->getInt("exp", -1), c.exp);
        EXPECT_EQ(onDisk->getInt("coins", -1), c.coins);
        EXPECT_EQ(onDisk->getFloat("Verision", 0.0f), 1.0f);
        EXPECT_EQ(onDisk->getInt("level", 0), 1);
        EXPECT_EQ(onDisk->getInt("lifes", 0), 5);
    }
}

}  // namespace
