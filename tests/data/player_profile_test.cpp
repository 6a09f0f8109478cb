// PlayerProfile: every accessor's key, type and absent default; every save reaching the file at
// once; the launch defaults; the reset.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <variant>
#include <vector>

#include "Classes/data/PlayerProfile.h"
#include "Classes/data/SettingsKeys.h"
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
    // Each overload hands the store a fallback that differs from the value it was given: !v, v +
    // 1, v + 1.0f or the text with "?" added. A key that is missing therefore can't pass for a
    // match. With 7 expected, an absent key reads as 8; with false expected, it reads as true.
    struct Reader {
        stage::SettingsStore& store;
        const std::string& key;
        Value operator()(bool v) const { return store.getBool(key, !v); }
        Value operator()(int v) const { return store.getInt(key, v + 1); }
        Value operator()(float v) const { return store.getFloat(key, v + 1.0f); }
        Value operator()(const std::string& v) const { return store.getString(key, v + "?"); }
    };
    // The alternative held by `like` picks the getter, so the caller has to build it with the
    // exact stored type. A 0 is read with getInt and a false with getBool, even though the two
    // look alike in a table.
    return std::visit(Reader{store, key}, like);
}

// One key: its name, what a load of the absent key gives (none for keys with a save only), and a
// save of a sample value that differs from that default.
struct KeyCase {
    // Points at the text of a SettingsKeys entry and doesn't own it.
    const char* key;
    // Empty for save-only keys, and calling an empty std::function throws, so a test has to check
    // it first.
    std::function<Value()> load;
    // Compared only when `load` is set. For save-only keys it is a default-built Value, which
    // holds false and says nothing about the key.
    Value absent;
    // The sample is already bound inside, so a test can run every save in the same way whatever
    // its parameter type.
    std::function<void()> save;
    // Serves twice: as the expected value, and as the `like` argument of readAs(), where its type
    // decides how the file is read.
    Value saved;
};

// Function pointers don't convert between value types, so the T named at the call must match both
// accessors exactly. An accessor changed from int to float stops this table from compiling instead
// of being converted quietly.
template <class T>
KeyCase keyCase(const char* key, T (*load)(), T absent, void (*save)(T), T sample) {
    // The lambdas copy the pointer and the sample, because they run long after this call has
    // returned.
    return {key, [load] { return Value(load()); }, Value(absent), [save, sample] { save(sample); },
            Value(sample)};
}
// For keys that have no fixed default checked here. The last free life time is one: its load gives
// the current time when nothing is stored, which a later test checks with a scripted clock.
template <class T>
KeyCase saveOnly(const char* key, void (*save)(T), T sample) {
    return {key, nullptr, Value(), [save, sample] { save(sample); }, Value(sample)};
}
// For saves that take a C string. The absent default is the empty text, so any sample with
// characters in it differs from the default.
KeyCase textCase(const char* key, std::string (*load)(), void (*save)(const char*)) {
    return {key, [load] { return Value(load()); }, Value(std::string()),
            [save] { save("sample text"); }, Value(std::string("sample text"))};
}
// The same case for saves that take a std::string reference. The two pointer types are unrelated,
// so one factory couldn't accept both without a template.
KeyCase textObjectCase(const char* key, std::string (*load)(), void (*save)(const std::string&)) {
    return {key, [load] { return Value(load()); }, Value(std::string()),
            [save] { save("sample text"); }, Value(std::string("sample text"))};
}
// The "first time" flags: true when absent; their save takes no value and writes false.
KeyCase firstTimeCase(const char* key, bool (*load)(), void (*save)()) {
    // The save already has the shape of KeyCase::save, so it is stored without a wrapper. The
    // sample is fixed at false because that is the only value these saves write.
    return {key, [load] { return Value(load()); }, Value(true), save, Value(false)};
}

// Builds the table anew on each call and touches no store until a test runs the cases. A new entry
// needs a key not used above it, or its absent check would read the earlier sample, and a sample
// unlike its default: kEnableNotification is true when absent, so it saves false. The item
// accessors are numbered one ahead of their keys, so loadunclockItem2 goes with kUnclockLockItem1.
std::vector<KeyCase> everyKey() {
    return {
        keyCase<float>(SettingsKeys::kProfileVersion.name, P::loadVersion, 0.0f, P::saveVersion,
                       2.5f),
        saveOnly<int>(SettingsKeys::kLevel.name, P::saveLevel, 7),
        keyCase<int>(SettingsKeys::kLifes.name, P::loadLives, 0, P::saveLives, 7),
        keyCase<int>(SettingsKeys::kExp.name, P::loadExp, 0, P::saveExp, 7),
        saveOnly<int>(SettingsKeys::kCoins.name, P::saveCoins, 7),
        textCase(SettingsKeys::kDeviceId.name, P::loadDeviceId, P::saveDeviceId),
        keyCase<bool>(SettingsKeys::kAdStart.name, P::loadAdStart, false, P::saveAdStart, true),
        keyCase<bool>(SettingsKeys::kAdPause.name, P::loadAdPause, false, P::saveAdPause, true),
        keyCase<bool>(SettingsKeys::kAdExit.name, P::loadAdExit, false, P::saveAdExit, true),
        keyCase<int>(SettingsKeys::kIsShowAdmob.name, P::getIsAdmob, 0, P::saveIsAdmob, 7),
        keyCase<int>(SettingsKeys::kShowAdmobPer.name, P::getAdmobPer, 0, P::saveAdmobPer, 7),
        keyCase<int>(SettingsKeys::kIsShowCb.name, P::getIsCb, 0, P::saveIsCb, 7),
        keyCase<int>(SettingsKeys::kShowCbPer.name, P::getCbPer, 0, P::saveCbPer, 7),
        textCase(SettingsKeys::kMoreUrl.name, P::loadMoreUrl, P::saveMoreUrl),
        textCase(SettingsKeys::kVisitUrl.name, P::loadVisitUrl, P::saveVisitUrl),
        textCase(SettingsKeys::kAssessUrl.name, P::loadAssessUrl, P::saveAssessUrl),
        textCase(SettingsKeys::kAssessUrlFb.name, P::loadFBShareUrl, P::saveFBShareUrl),
        firstTimeCase(SettingsKeys::kFirstTimePlay.name, P::loadFirstTimePlay,
                      P::saveFirstTimePlay),
        firstTimeCase(SettingsKeys::kFirstTimeFromHelpToGame.name, P::loadFirstTimeFromHelpToGame,
                      P::saveFirstTimeFromHelpToGame),
        firstTimeCase(SettingsKeys::kFirstTimeLoginFonzelBox.name, P::loadFirstTimeLoginFonzelBox,
                      P::saveFirstTimeLoginFonzelBox),
        saveOnly<int>(SettingsKeys::kLastFreeLifeTime.name, P::saveLastFreeLifeTime, 7),
        keyCase<int>(SettingsKeys::kHighestScore.name, P::loadHighestScore, 0, P::saveHighestScore,
                     7),
        keyCase<bool>(SettingsKeys::kSoundMute.name, P::loadSoundMute, false, P::saveSoundMute,
                      true),
        keyCase<bool>(SettingsKeys::kEnableNotification.name, P::loadEnableNotification, true,
                      P::saveEnableNotification, false),
        keyCase<bool>(SettingsKeys::kPostHighestScoreStatus.name, P::loadPostHighestScoreStatus,
                      true, P::savePostHighestScoreStatus, false),
        keyCase<int>(SettingsKeys::kAwardVersion.name, P::loadAwardVersion, 0,
                     P::saveLastAwardVersion, 7),
        keyCase<int>(SettingsKeys::kLastLoginBaseTime.name, P::loadLoginBaseTime, 0,
                     P::saveLastLoginBaseTime, 7),
        keyCase<int>(SettingsKeys::kLoginSuccessionCount.name, P::loadLoginSuccessionCount, 1,
                     P::saveLoginiSuccessionCount, 7),
        keyCase<int>(SettingsKeys::kLoginAwardTime.name, P::loadLoginAwardTime, 0,
                     P::saveLoginAwardTime, 7),
        keyCase<int>(SettingsKeys::kHadcoin.name, P::loadHadcoin, 0, P::SaveHadcoin, 7),
        keyCase<int>(SettingsKeys::kPlaycount.name, P::loadPlaygameCount, 0, P::SavePlaygameCount,
                     7),
        keyCase<int>(SettingsKeys::kTimeItemsCount.name, P::loadTimeItems, 0, P::SaveTimeItems, 7),
        keyCase<int>(SettingsKeys::kDoubleScoreCount.name, P::loadDoubleScoreItems, 0,
                     P::SaveDoubleScoreItems, 7),
        keyCase<int>(SettingsKeys::kSmallChangeColour.name, P::loadSmallChangeColor, 0,
                     P::SaveSmallChangeColor, 7),
        keyCase<int>(SettingsKeys::kBigChangeColour.name, P::loadBigChangeColor, 0,
                     P::SaveBigChangeColor, 7),
        keyCase<int>(SettingsKeys::kUnclockItem.name, P::loadUnclockItem, 0, P::SaveUnclockItem, 7),
        keyCase<int>(SettingsKeys::kLockId.name, P::loadlockItemID, 0, P::SavelockItemID, 7),
        keyCase<int>(SettingsKeys::kShowId.name, P::loadShowItemID, 0, P::SaveShowItemID, 7),
        keyCase<int>(SettingsKeys::kSmallColourPropCount.name, P::loadUseSmallColorPropCount, 0,
                     P::saveUseSmallColorPropCount, 7),
        keyCase<int>(SettingsKeys::kBigColourPropCount.name, P::loadUseBigColorPropCount, 0,
                     P::saveUseBigColorPropCount, 7),
        keyCase<int>(SettingsKeys::kScorePropCount.name, P::loadUseScorePropCount, 0,
                     P::saveUseScorePropCount, 7),
        keyCase<int>(SettingsKeys::kTimePropCount.name, P::loadUseTimePropCount, 0,
                     P::saveUseTimePropCount, 7),
        keyCase<bool>(SettingsKeys::kUnclockLockItem1.name, P::loadunclockItem2, false,
                      P::saveunclockItem2, true),
        keyCase<bool>(SettingsKeys::kUnclockLockItem2.name, P::loadunclockItem3, false,
                      P::saveunclockItem3, true),
        keyCase<bool>(SettingsKeys::kUnclockLockItem3.name, P::loadunclockItem4, false,
                      P::saveunclockItem4, true),
        keyCase<int>(SettingsKeys::kPostTime.name, P::loadPostTime, 0, P::SavePostTime, 7),
        keyCase<int>(SettingsKeys::kMyselfRank.name, P::loadmyselfRank, 0, P::saveMyselfRank, 7),
        keyCase<int>(SettingsKeys::kFrontUserRank.name, P::loadFrontRank, 0, P::saveFrontRank, 7),
        keyCase<int>(SettingsKeys::kLaterUserRank.name, P::loadLaterRan, 0, P::saveLaterRank, 7),
        keyCase<int>(SettingsKeys::kFrontScore.name, P::loadFrontscore, 0, P::savefrontTopScore, 7),
        keyCase<int>(SettingsKeys::kLaterScore.name, P::loadLaterscore, 0, P::saveLaterTopScore, 7),
        textObjectCase(SettingsKeys::kMacAdress.name, P::loadMacAddress, P::saveMacAdress),
        textObjectCase(SettingsKeys::kFacebookId.name, P::loadFacebookId, P::saveFacebookId),
        textCase(SettingsKeys::kHeartTime.name, P::loadHeartTime, P::saveHeartTime),
        keyCase<int>(SettingsKeys::kScore.name, P::loadScore, 0, P::saveScore, 7),
        keyCase<int>(SettingsKeys::kFacebookAward.name, P::loadFacebookAwardTime, 0,
                     P::saveFacebookAwardTime, 7),
    };
}

// Adds nothing to the base fixture; it gives these tests a suite name of their own.
class PlayerProfileTest : public DataTest {};

// Runs all cases against one store, and each case goes through the same steps: load while absent,
// save, read the file, load again. The order matters, since the absent default can't be seen once
// the key has been saved.
TEST_F(PlayerProfileTest, EachAccessorReadsItsDefaultAndSavesItsKeyWithItsTypeFlushedAtOnce) {
    for (const KeyCase& c : everyKey()) {
        SCOPED_TRACE(c.key);
        if (c.load) {
            EXPECT_EQ(c.load(), c.absent);
        }
        c.save();
        // Reads the file through another store object, with no flush called by the test in
        // between. A save that only changed values in memory would fail here, and so would one
        // that wrote under another key or with another type.
        EXPECT_EQ(readAs(*flushedSettings(), c.key, c.saved), c.saved);
        // The first load can't show which key the accessor reads, because a wrong key that is
        // absent too may give the same default. Getting the sample back ties the load to the key
        // that was just saved.
        if (c.load) {
            EXPECT_EQ(c.load(), c.saved);
        }
    }
}

// Compares characters, not pointers. The odd spellings are the data being checked: a corrected
// constant would look up a different key and miss the value stored under the old one.
TEST_F(PlayerProfileTest, KeyConstantsAreTheStoredKeys) {
    EXPECT_STREQ(P::SKEY_VERSION, "Verision");
    EXPECT_STREQ(P::SKEY_HIGHEST_SCORE, "highest_socre");
    EXPECT_STREQ(P::SKEY_UNCLOCKLOCKITEM1, "unclockitem1");
    EXPECT_STREQ(P::SKEY_MAC_ADRESS, "mac_Adress");
    EXPECT_STREQ(P::SKEY_ASSESS_URL_FB, "assess_url_fb");
    // These four texts differ only by one letter, f or b, and by the "_front" ending, so a slip
    // between them is easy to make and hard to spot.
    EXPECT_STREQ(P::SKEY_ADMOBFFRONT_KEY, "admobf_key_front");
    EXPECT_STREQ(P::SKEY_ADMOBBFRONT_KEY, "admobb_key_front");
    EXPECT_STREQ(P::SKEY_ADMOBF_KEY, "admobf_key");
    EXPECT_STREQ(P::SKEY_ADMOBB_KEY, "admobb_key");
}

TEST_F(PlayerProfileTest, NullTextStoresTheEmptyText) {
    // Stores some text first. Without it, the empty result below could simply be the absent
    // default and would not show that the null save replaced anything.
    P::saveAssessUrl("kept?");
    P::saveAssessUrl(nullptr);
    EXPECT_EQ(P::loadAssessUrl(), "");
}

TEST_F(PlayerProfileTest, LastFreeLifeTimeNeverStoredIsNow) {
    // The fraction of .75 tells truncation from rounding: cutting it off gives 1'700'000'123,
    // while rounding would give 1'700'000'124.
    stage::useScriptedWallClock(1'700'000'123.75);
    EXPECT_EQ(P::loadLastFreeLifeTime(), 1'700'000'123);
    // Once a value is stored the clock no longer matters. The scripted time is still in force
    // here, yet the load has to give 5.
    P::saveLastFreeLifeTime(5);
    EXPECT_EQ(P::loadLastFreeLifeTime(), 5);
    // The checks above are EXPECT, which carry on after a failure, so the system clock is put back
    // even when one of them fails. An ASSERT would return before this line.
    stage::useSystemWallClock();
}

TEST_F(PlayerProfileTest, LaunchDefaultsOverrideWhatWasStored) {
    // Each value set here, apart from the share text, differs from what init() has to leave: lives
    // go from 1 to 5, coins from 3 to 100, kIsShowCb from 0 to 1. Equal values would let the test
    // pass without a write.
    settings().setFloat(SettingsKeys::kProfileVersion.name, 9.0f);
    settings().setInt(SettingsKeys::kLevel.name, 40);
    settings().setInt(SettingsKeys::kLifes.name, 1);
    settings().setInt(SettingsKeys::kExp.name, 900);
    settings().setInt(SettingsKeys::kCoins.name, 3);
    settings().setString(SettingsKeys::kDeviceId.name, "phone");
    settings().setBool(SettingsKeys::kAdStart.name, false);
    settings().setBool(SettingsKeys::kAdPause.name, false);
    settings().setBool(SettingsKeys::kAdExit.name, false);
    settings().setString(SettingsKeys::kMoreUrl.name, "old");
    settings().setString(SettingsKeys::kVisitUrl.name, "old");
    settings().setInt(SettingsKeys::kIsShowAdmob.name, 1);
    settings().setInt(SettingsKeys::kShowAdmobPer.name, 1);
    settings().setInt(SettingsKeys::kIsShowCb.name, 0);
    settings().setInt(SettingsKeys::kShowCbPer.name, 1);
    // The one key in this list that init() must not touch. It shows that the launch writes chosen
    // keys and doesn't wipe the store.
    settings().setString(SettingsKeys::kAssessUrl.name, "kept");
    // Puts the old values into the file before the launch, so init() has to replace stored data
    // and not just pending changes.
    settings().flush();

    P::init();

    auto onDisk = flushedSettings();
    // The fallbacks in this block differ from the expected values, so a missing key fails. Where 0
    // is expected, as for exp, the fallback is -1.
    EXPECT_EQ(onDisk->getFloat(SettingsKeys::kProfileVersion.name, 0.0f), 1.0f);
    EXPECT_EQ(onDisk->getInt(SettingsKeys::kLevel.name, 0), 1);
    EXPECT_EQ(onDisk->getInt(SettingsKeys::kLifes.name, 0), 5);
    EXPECT_EQ(onDisk->getInt(SettingsKeys::kExp.name, -1), 0);
    EXPECT_EQ(onDisk->getInt(SettingsKeys::kCoins.name, 0), 100);
    EXPECT_EQ(onDisk->getString(SettingsKeys::kDeviceId.name, ""), "1");
    EXPECT_TRUE(onDisk->getBool(SettingsKeys::kAdStart.name, false));
    EXPECT_TRUE(onDisk->getBool(SettingsKeys::kAdPause.name, false));
    EXPECT_TRUE(onDisk->getBool(SettingsKeys::kAdExit.name, false));
    // Searching backwards from position 0 can match only at the start, so the result is 0 for a
    // text that begins with the prefix and npos for "old". Only the scheme is fixed here; the rest
    // of the address may change without breaking the test.
    EXPECT_EQ(onDisk->getString(SettingsKeys::kMoreUrl.name, "").rfind("https://", 0), 0u);
    EXPECT_EQ(onDisk->getString(SettingsKeys::kVisitUrl.name, "").rfind("https://", 0), 0u);
    // Both texts pass the prefix check, so this one catches a launch that writes the same address
    // under both keys.
    EXPECT_NE(onDisk->getString(SettingsKeys::kMoreUrl.name, ""),
              onDisk->getString(SettingsKeys::kVisitUrl.name, ""));
    EXPECT_EQ(onDisk->getInt(SettingsKeys::kIsShowAdmob.name, -1), 0);
    EXPECT_EQ(onDisk->getInt(SettingsKeys::kShowAdmobPer.name, 0), 50);
    EXPECT_EQ(onDisk->getInt(SettingsKeys::kIsShowCb.name, 0), 1);
    EXPECT_EQ(onDisk->getInt(SettingsKeys::kShowCbPer.name, 0), 100);
    EXPECT_EQ(onDisk->getString(SettingsKeys::kAssessUrl.name, ""), "kept");
}

TEST_F(PlayerProfileTest, ALaunchThatFindsItsDefaultsStoredCommitsNothing) {
    // The first launch has to write, which creates the log and leaves the defaults in the store
    // for the second launch to find.
    P::init();
    // Every commit appends to the write-ahead log, which stays far below its fold-back size here.
    const std::filesystem::path log = m_settingsDir.path / "settings.db-wal";
    // This overload of file_size throws when the file doesn't exist, so the test also fails if the
    // first launch committed nothing.
    const std::uintmax_t logBytes = std::filesystem::file_size(log);
    P::init();
    EXPECT_EQ(std::filesystem::file_size(log), logBytes);
    // Shows that the log size does react to a write. The value has to differ from the 5 lives that
    // init() stored, because saving an equal value might add nothing to the log.
    P::saveLives(4);
    EXPECT_GT(std::filesystem::file_size(log), logBytes);
}

TEST_F(PlayerProfileTest, ClearAllDataWritesTheResetValuesAndLeavesTheRest) {
    // Gives every key a stored value first, so the keys without a reset value have something to
    // keep.
    for (const KeyCase& c : everyKey()) c.save();
    // Replaces the sample of 7 with 5, the number of lives a launch gives. The reset has to bring
    // it to 0, so clearAllData() and init() leave different values for this key.
    settings().setInt(SettingsKeys::kLifes.name, 5);

    P::clearAllData();

    struct Reset {
        const char* key;
        // Its type selects the getter in readAs(), so a flag has to be written as true or false
        // and a text as std::string. A 0 for a flag would be read as an int.
        Value value;
    };
    // Reset values are not the same as absent defaults. kTimeItemsCount loads as 0 when absent but
    // is reset to 3, and kEnableNotification loads as true but is reset to false. Removing the
    // keys would therefore not do the same job.
    const Reset resets[] = {
        {SettingsKeys::kFirstTimePlay.name, true},
        {SettingsKeys::kFirstTimeFromHelpToGame.name, true},
        {SettingsKeys::kFirstTimeLoginFonzelBox.name, true},
        {SettingsKeys::kLastFreeLifeTime.name, 0},
        {SettingsKeys::kHighestScore.name, 0},
        {SettingsKeys::kSoundMute.name, false},
        {SettingsKeys::kEnableNotification.name, false},
        {SettingsKeys::kPostHighestScoreStatus.name, false},
        {SettingsKeys::kLastLoginBaseTime.name, 0},
        {SettingsKeys::kLoginSuccessionCount.name, 1},
        {SettingsKeys::kLoginAwardTime.name, 0},
        {SettingsKeys::kHadcoin.name, 0},
        {SettingsKeys::kPlaycount.name, 0},
        {SettingsKeys::kTimeItemsCount.name, 3},
        {SettingsKeys::kDoubleScoreCount.name, 0},
        {SettingsKeys::kSmallChangeColour.name, 3},
        {SettingsKeys::kBigChangeColour.name, 3},
        {SettingsKeys::kUnclockItem.name, 0},
        {SettingsKeys::kLockId.name, 0},
        {SettingsKeys::kShowId.name, 0},
        {SettingsKeys::kSmallColourPropCount.name, 0},
        {SettingsKeys::kBigColourPropCount.name, 0},
        {SettingsKeys::kScorePropCount.name, 0},
        {SettingsKeys::kTimePropCount.name, 0},
        {SettingsKeys::kUnclockLockItem1.name, false},
        {SettingsKeys::kUnclockLockItem2.name, false},
        {SettingsKeys::kUnclockLockItem3.name, false},
        {SettingsKeys::kLevel.name, 1},
        {SettingsKeys::kExp.name, 0},
        {SettingsKeys::kLifes.name, 0},
        // Keys without a reset value keep theirs.
        {SettingsKeys::kAwardVersion.name, 7},
        {SettingsKeys::kPostTime.name, 7},
        {SettingsKeys::kMyselfRank.name, 7},
        {SettingsKeys::kScore.name, 7},
        {SettingsKeys::kFacebookAward.name, 7},
        {SettingsKeys::kFacebookId.name, std::string("sample text")},
        {SettingsKeys::kAdStart.name, true},
    };
    auto onDisk = flushedSettings();
    for (const Reset& reset : resets) {
        SCOPED_TRACE(reset.key);
        // The fallback in readAs() differs from the expected value, so a key that was erased fails
        // here even when its reset value is 0 or false.
        EXPECT_EQ(readAs(*onDisk, reset.key, reset.value), reset.value);
    }
}

TEST_F(PlayerProfileTest, SaveDataToServerStoresTheAccountScoreAndGoldAsDecimalIntegers) {
    // Has to succeed before m_dbInfo is used below, so a failure ends the test here instead of
    // going on to the dereference.
    ASSERT_TRUE(EvManager::getInstance()->init());
    // A reference to the manager's own table, not a copy, so the texts set in the loop are the
    // ones SaveDataToServer() reads.
    Db_Info& table = *EvManager::getInstance()->m_dbInfo;
    struct Case {
        const char* gameScore;
        const char* gold;
        int exp;
        int coins;
    };
    // Leading spaces and a sign are accepted and reading stops at the first character that isn't a
    // digit: "  +7 points" gives 7 and "12.9" gives 12. Text without a leading number gives 0.
    // "99999999999" is too large for an int and stops at 2147483647 instead of wrapping.
    const Case cases[] = {
        {"42", "120", 42, 120},
        {"  +7 points", "-3", 7, -3},
        {"", "lots", 0, 0},
        {"99999999999", "12.9", 2147483647, 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.gameScore);
        // Both texts are replaced on each pass, so no case depends on what the one before it left
        // in the table.
        table.setDbInfo("game_score", std::string(c.gameScore));
        table.setDbInfo("gold", std::string(c.gold));
        P::SaveDataToServer();
        auto onDisk = flushedSettings();
        // The fallback of -1 is not an expected result in any case, so a key that was not written
        // can't pass for the parsed 0 of the third case.
        EXPECT_EQ(onDisk->getInt(SettingsKeys::kExp.name, -1), c.exp);
        EXPECT_EQ(onDisk->getInt(SettingsKeys::kCoins.name, -1), c.coins);
        // These three don't depend on the table: each call also stores version 1, level 1 and 5
        // lives, the same values that init() leaves.
        EXPECT_EQ(onDisk->getFloat(SettingsKeys::kProfileVersion.name, 0.0f), 1.0f);
        EXPECT_EQ(onDisk->getInt(SettingsKeys::kLevel.name, 0), 1);
        EXPECT_EQ(onDisk->getInt(SettingsKeys::kLifes.name, 0), 5);
    }
}

}  // namespace
