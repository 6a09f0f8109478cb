/*
 * Checks the account table, Db_Info, and how EvManager fills it from server answers. The table
 * holds text values with a type each, loaded from an XML fixture; the first group of tests changes
 * them through setters and counters and looks for the results in the table and the shared settings
 * store. The second group passes JSON text to responeCmd as if a server had sent it, then reads
 * the same kind of table and the step numbers reported to a registered target. In both groups the
 * fixture files must be copied before init(), which reads them.
 */
#include <gtest/gtest.h>

#include <string>

#include "Classes/net/Db_Info.h"
#include "Classes/net/EvManager.h"
#include "Classes/net/NetManager.h"
#include "engine/base/ref_ptr.h"
#include "engine/settings/settings_store.h"
#include "tests/net/net_test_support.h"

namespace {

using nettest::NetTest;

// A table loaded from the packaged "xml/data_config.xml" fixture.
class AccountTable : public NetTest {
  protected:
    void SetUp() override {
        NetTest::SetUp();
        copyFixture("xml/data_config.xml");
        table = Db_Info::create();
        ASSERT_TRUE(table->init());
    }

    // Tests read it with a default that the code under test would not store, such as -1 or "?", so
    // getting the default back means the key was never written.
    stage::SettingsStore& store() { return stage::SettingsStore::shared(); }

    stage::RefPtr<Db_Info> table;
};

// A listed key exists even while its value is empty, as gold does here. Only a key that is not in
// the table gives a null entry.
TEST_F(AccountTable, KeysAndTypesComeFromTheFileWithTheirCodesMapped) {
    struct Case {
        const char* key;
        int type;
    };
    const Case cases[] = {{"UID", Db_Info::kTypeInteger}, {"gold", Db_Info::kTypeInteger},
                          {"name", Db_Info::kTypeText},   {"game_score", Db_Info::kTypeText},
                          {"speed", Db_Info::kTypeFloat}, {"odd_code", Db_Info::kTypeInteger}};
    for (const Case& c : cases) {
        const DbInfo* entry = table->getDbInfoToDbInfo_(c.key);
        ASSERT_NE(entry, nullptr) << c.key;
        EXPECT_EQ(entry->type, c.type) << c.key;
    }
    EXPECT_EQ(table->getDbInfo("UID"), "1");
    EXPECT_EQ(table->getUID(), 1);
    EXPECT_EQ(table->getDbInfo("gold"), "");
    EXPECT_EQ(table->getDbInfoToDbInfo_("absent"), nullptr);
}

TEST_F(AccountTable, WithoutADataFileOnlyTheUserIdIsThere) {
    // SetUp has already copied the file and loaded its own table from it, so the file is removed
    // and a second table is initialised without it. The user id is still there, with the value 1.
    std::filesystem::remove(resources() / "xml/data_config.xml");
    stage::RefPtr<Db_Info> bare = Db_Info::create();
    bare->init();
    ASSERT_EQ(bare->m_dbInfos.size(), 1u);
    EXPECT_EQ(bare->getUID(), 1);
}

// The C++ argument type picks the setter, which compares itself with the entry's type and returns
// false on a mismatch, leaving the value as it was. The text setter is wider: it also writes into
// an integer entry, even "lots". Floats are stored with six decimals, so 2/3 becomes "0.666667".
TEST_F(AccountTable, TypedSettersOnlyChangeEntriesOfTheirType) {
    struct Case {
        const char* what;
        std::function<bool(Db_Info&)> set;
        const char* key;
        bool result;
        const char* value;
    };
    const Case cases[] = {
        {"int into an integer", [](Db_Info& t) { return t.setDbInfo("gold", 120); }, "gold", true,
         "120"},
        {"float into an integer", [](Db_Info& t) { return t.setDbInfo("gold", 1.5f); }, "gold",
         false, ""},
        {"int into a float", [](Db_Info& t) { return t.setDbInfo("speed", 3); }, "speed", false,
         ""},
        {"float into a float", [](Db_Info& t) { return t.setDbInfo("speed", 2.0f / 3.0f); },
         "speed", true, "0.666667"},
        {"int into a text", [](Db_Info& t) { return t.setDbInfo("name", 4); }, "name", false, ""},
        {"text into an integer",
         [](Db_Info& t) { return t.setDbInfo("gold", std::string("lots")); }, "gold", true, "lots"},
        {"text into a text", [](Db_Info& t) { return t.setDbInfo("name", std::string("Robin")); },
         "name", true, "Robin"},
    };
    for (const Case& c : cases) {
        // A new table for each case, so that a value set by one case cannot hide a refusal in the
        // next.
        stage::RefPtr<Db_Info> fresh = Db_Info::create();
        fresh->init();
        EXPECT_EQ(c.set(*fresh), c.result) << c.what;
        EXPECT_EQ(fresh->getDbInfo(c.key), c.value) << c.what;
    }
}

// True does not mean that a value was stored: the setters also return it for an unknown key. The
// pointer lookup then gives null, while the copying lookup gives an empty entry of integer type,
// so only the first can tell a missing key.
TEST_F(AccountTable, SettersNeverCreateAnEntry) {
    EXPECT_TRUE(table->setDbInfo("nope", 1));
    EXPECT_TRUE(table->setDbInfo("nope", 1.0f));
    EXPECT_TRUE(table->setDbInfo("nope", std::string("x")));
    EXPECT_EQ(table->getDbInfoToDbInfo_("nope"), nullptr);
    DbInfo copy = table->getDbInfoToDbInfo("nope");
    EXPECT_EQ(copy.value, "");
    EXPECT_EQ(copy.type, Db_Info::kTypeInteger);
}

// From 9, taking 10 is refused and leaves 9. Adding 1 makes 10, and taking 10 is then allowed,
// since having exactly enough counts as enough. Both successful changes are also written to the
// settings store.
TEST_F(AccountTable, GoldIsTakenOnlyWhenThereIsEnoughAndReachesTheSettings) {
    table->setDbInfo("gold", 9);
    EXPECT_FALSE(table->reduceGold(10));
    EXPECT_EQ(table->getDbInfo("gold"), "9");
    table->addGold(1);
    EXPECT_EQ(store().getInt("gold", -1), 10);
    EXPECT_TRUE(table->reduceGold(10));
    EXPECT_EQ(table->getDbInfo("gold"), "0");
    EXPECT_EQ(store().getInt("gold", -1), 0);
}

// 2147483600 + 1000 is 953 more than a 32-bit int can hold. The sum stops at 2147483647 and does
// not turn negative.
TEST_F(AccountTable, GoldNeverWrapsRound) {
    table->setDbInfo("gold", 2147483600);
    table->addGold(1000);
    EXPECT_EQ(table->getDbInfo("gold"), "2147483647");
}

// Taking 0 would pass any check of the amount, so the false comes from the missing entry. Adding
// creates no entry and writes nothing to the settings store.
TEST_F(AccountTable, WithoutAGoldEntryNothingHappens) {
    table->m_dbInfos.erase("gold");
    table->addGold(5);
    EXPECT_FALSE(table->reduceGold(0));
    EXPECT_EQ(table->getDbInfoToDbInfo_("gold"), nullptr);
    EXPECT_EQ(store().getInt("gold", -1), -1);
}

// An item name is turned into a numbered key: "Mushroom" counts under obj_3_num and "Alchemy"
// under obj_8_num. As with gold, taking more than there is gets refused and taking the exact
// number leaves 0.
TEST_F(AccountTable, ItemsAreCountedUnderTheirKeys) {
    EXPECT_TRUE(table->addObjNum("Mushroom", 4));
    EXPECT_EQ(table->getDbInfo("obj_3_num"), "4");
    EXPECT_EQ(store().getInt("obj_3_num", -1), 4);
    EXPECT_FALSE(table->reduceObjNum("Mushroom", 5));
    EXPECT_TRUE(table->reduceObjNum("Mushroom", 4));
    EXPECT_EQ(store().getInt("obj_3_num", -1), 0);

    EXPECT_TRUE(table->addObjNum("Alchemy", 2));
    EXPECT_EQ(table->getDbInfo("obj_8_num"), "2");
    // A true from addObjNum does not prove that anything was counted. After adding 2 of "Broom"
    // even taking 0 fails, just as it does for "Flower" once its entry obj_4_num is erased.
    EXPECT_TRUE(table->addObjNum("Broom", 2));
    EXPECT_FALSE(table->reduceObjNum("Broom", 0));
    table->m_dbInfos.erase("obj_4_num");
    EXPECT_TRUE(table->addObjNum("Flower", 1));
    EXPECT_FALSE(table->reduceObjNum("Flower", 0));
}

// The text is a list of "level@count;" records. A known level has its count raised by one up to 3,
// other records keep their place, and a new level is appended, so "2@3;" with level 4 gives
// "2@3;4@1;". Empty records, as in ";;", are dropped when the text is written back.
TEST_F(AccountTable, PerfectResultsCountUpToThreePerLevel) {
    struct Case {
        const char* before;
        int level;
        const char* after;
    };
    const Case cases[] = {
        {"", 4, "4@1;"},     {"4@1;", 4, "4@2;"},         {"4@2;", 4, "4@3;"},
        {"4@3;", 4, "4@3;"}, {"2@1;4@1;", 4, "2@1;4@2;"}, {"2@3;", 4, "2@3;4@1;"},
        {";;", 7, "7@1;"},
    };
    for (const Case& c : cases) {
        table->setDbInfo("game_score", std::string(c.before));
        table->setLevelPrefect(c.level);
        EXPECT_EQ(table->getDbInfo("game_score"), c.after) << c.before;
    }
}

// The count goes 1, 2, 3 and then stays at 3. A level without a record reads as 0.
TEST_F(AccountTable, TwoPerfectsRaiseACountOfOneToThreeAndItStaysThere) {
    table->setDbInfo("game_score", std::string("4@1;"));
    table->setLevelPrefect(4);
    table->setLevelPrefect(4);
    EXPECT_EQ(table->getLevelPerfect(4), 3);
    table->setLevelPrefect(4);
    EXPECT_EQ(table->getLevelPerfect(4), 3);
    EXPECT_EQ(table->getLevelPerfect(5), 0);
}

TEST_F(AccountTable, WithoutAGameScoreEntryPerfectsAreNotCounted) {
    table->m_dbInfos.erase("game_score");
    table->setLevelPrefect(4);
    EXPECT_EQ(table->getDbInfoToDbInfo_("game_score"), nullptr);
    EXPECT_EQ(table->getLevelPerfect(4), 0);
}

// The entry's type decides how its text is written. Gold is an integer, so "75 coins" is saved as
// 75, from its leading digits. An empty text is written as well: "sex" reads back as "" and not as
// the default.
TEST_F(AccountTable, SaveDataWritesEveryEntryByItsType) {
    table->setDbInfo("gold", std::string("75 coins"));
    table->setDbInfo("speed", 2.5f);
    table->setDbInfo("name", std::string("Robin"));
    table->saveData();
    EXPECT_EQ(store().getInt("gold", -1), 75);
    EXPECT_EQ(store().getInt("UID", -1), 1);
    EXPECT_FLOAT_EQ(store().getFloat("speed", -1.0f), 2.5f);
    EXPECT_EQ(store().getString("name", "?"), "Robin");
    EXPECT_EQ(store().getString("sex", "?"), "");
}

// A target that notes what EvCallBack gave it.
class CallbackTarget : public stage::Object {
  public:
    void onStep(int step) { steps.push_back(step); }
    std::vector<int> steps;
};

// The launched EvManager, with the fixture's command ids and account keys.
class CommandAnswers : public NetTest {
  protected:
    // Both files must be in place before init(), which reads the command ids and the account keys.
    // The target is registered last, so the tests start with no steps noted.
    void SetUp() override {
        NetTest::SetUp();
        copyFixture("xml/cmd_config.xml");
        copyFixture("xml/data_config.xml");
        ev = EvManager::getInstance();
        ASSERT_TRUE(ev->init());
        table = ev->m_dbInfo.get();
        ASSERT_NE(table, nullptr);
        target = stage::makeRef<CallbackTarget>();
        ev->registerEvCallBack(target.get(),
                               static_cast<EvManager::EvCallbackSelector>(&CallbackTarget::onStep));
    }

    EvManager* ev = nullptr;
    // Borrowed from ev->m_dbInfo, so it is valid only as long as the manager keeps that table.
    Db_Info* table = nullptr;
    stage::RefPtr<CallbackTarget> target;
};

// Text fields are taken only from JSON strings, so the number given for "sex" leaves its entry
// empty. Number fields that are absent or not integers are stored as 0: obj_1_num is not in the
// answer and birthday is "soon", and both end up as "0".
TEST_F(CommandAnswers, UserInformationFillsTheTableAndReportsStepOne) {
    ev->responeCmd("getUserInfo",
                   R"({"uid": 7, "name": "Robin", "sex": 1, "facebook_acc": "robin.fb",
                       "gold": 300, "game_level": 104, "obj_3_num": 2, "present_2_flag": 1,
                       "game_score": "4@2;", "birthday": "soon"})");
    EXPECT_EQ(table->getDbInfo("name"), "Robin");
    EXPECT_EQ(table->getDbInfo("sex"), "");  // not a JSON string
    EXPECT_EQ(table->getDbInfo("facebook_acc"), "robin.fb");
    EXPECT_EQ(table->getDbInfo("gold"), "300");
    EXPECT_EQ(table->getDbInfo("game_level"), "104");
    EXPECT_EQ(table->getDbInfo("obj_3_num"), "2");
    EXPECT_EQ(table->getDbInfo("obj_1_num"), "0");
    EXPECT_EQ(table->getDbInfo("present_2_flag"), "1");
    EXPECT_EQ(table->getDbInfo("birthday"), "0");  // not an integer
    EXPECT_EQ(table->getLevelPerfect(4), 2);
    EXPECT_EQ(table->getUID(), 1);  // the answer's uid is not stored
    EXPECT_EQ(target->steps, std::vector<int>{1});
}

// A field that is left out is not a field left alone: the 55 held before is overwritten with 0.
TEST_F(CommandAnswers, AUserInformationAnswerWithoutGoldStoresZero) {
    table->setDbInfo("gold", 55);
    ev->responeCmd("getUserInfo", R"({"uid": 7})");
    EXPECT_EQ(table->getDbInfo("gold"), "0");
}

// An answer is used only if it is a JSON object with a uid; the first one has gold but no uid, and
// the others are not objects. getUserInfo still reports its step each time, five times in the loop
// and once for the null answer, which makes six. The other three commands report nothing.
TEST_F(CommandAnswers, AnswersWithoutAUidOrObjectChangeNothingButStillReportUserInformation) {
    table->setDbInfo("gold", 55);
    const char* answers[] = {R"({"gold": 1})", "[1, 2]", "not json", "", "\"text\""};
    for (const char* answer : answers) {
        ev->responeCmd("getUserInfo", answer);
        ev->responeCmd("buyItem", answer);
        ev->responeCmd("getMissionInfo", answer);
        ev->responeCmd("getFarmInfo", answer);
    }
    ev->responeCmd("getUserInfo", nullptr);
    EXPECT_EQ(table->getDbInfo("gold"), "55");
    EXPECT_TRUE(table->m_farmMonsters.empty());
    EXPECT_EQ(target->steps.size(), 6u);
}

// Counts missing from an answer are stored as 0 here too, such as obj_8_num and mission_1_status.
// Neither command calls the registered target.
TEST_F(CommandAnswers, PurchaseAndMissionAnswersStoreTheirCounts) {
    ev->responeCmd("buyItem", R"({"uid": 1, "gold": 40, "obj_5_num": 3})");
    EXPECT_EQ(table->getDbInfo("gold"), "40");
    EXPECT_EQ(table->getDbInfo("obj_5_num"), "3");
    EXPECT_EQ(table->getDbInfo("obj_8_num"), "0");
    ev->responeCmd("getMissionInfo", R"({"uid": 1, "flag_time": 99, "mission_2_progress": 4})");
    EXPECT_EQ(table->getDbInfo("flag_time"), "99");
    EXPECT_EQ(table->getDbInfo("mission_2_progress"), "4");
    EXPECT_EQ(table->getDbInfo("mission_1_status"), "0");
    EXPECT_TRUE(target->steps.empty());
}

TEST_F(CommandAnswers, FarmAnswersAddMonstersOneToTwentyAndKeepTheFirstRecord) {
    // Starts from an empty map, so the size checked below counts only the records these two
    // answers add.
    table->m_farmMonsters.clear();
    // A record is made only for an index from 1 to 20 that has an id: monster_2 has just a time
    // and monster_21 is out of range. A missing time is stored as 0, as for monster_20. These
    // answers carry no uid and are still used.
    ev->responeCmd("getFarmInfo", R"({"monster_1_id": 11, "monster_1_time_over": 100,
                                      "monster_1_gold_time_over": 50, "monster_20_id": 20,
                                      "monster_21_id": 21, "monster_2_time_over": 5})");
    // Index 1 already has a record, so id 99 is ignored and 11 stays. Index 3 is new, which makes
    // three records: 1, 3 and 20.
    ev->responeCmd("refreshFarm", R"({"monster_1_id": 99, "monster_3_id": 33})");
    ASSERT_EQ(table->m_farmMonsters.size(), 3u);
    const TFarmMonsterInfo& first = table->m_farmMonsters.at(1);
    EXPECT_EQ(first.monsterIndex, 1);
    EXPECT_EQ(first.monsterId, 11);
    EXPECT_EQ(first.goldTimeOver, 50);
    EXPECT_EQ(first.timeOver, 100);
    EXPECT_EQ(table->m_farmMonsters.at(20).timeOver, 0);
    EXPECT_EQ(table->m_farmMonsters.at(3).monsterId, 33);
    EXPECT_EQ(table->m_farmMonsters.count(21), 0u);
}

// The answer holds a uid, gold and a monster id, so a command wrongly sent to a purchase handler
// would change the gold and fail the check.
TEST_F(CommandAnswers, CommandsWithoutAHandlerChangeNothing) {
    table->setDbInfo("gold", 55);
    for (const char* method : {"collectFarm", "getNews", "neverListed"}) {
        ev->responeCmd(method, R"({"uid": 1, "gold": 1, "monster_1_id": 1})");
    }
    EXPECT_EQ(table->getDbInfo("gold"), "55");
    EXPECT_TRUE(target->steps.empty());
}

// A registration with either half missing is ignored and does not clear the earlier one, so step 3
// still goes to the target from SetUp.
TEST_F(CommandAnswers, ARegistrationNeedsBothTargetAndSelector) {
    auto other = stage::makeRef<CallbackTarget>();
    ev->registerEvCallBack(other.get(), nullptr);
    ev->registerEvCallBack(nullptr,
                           static_cast<EvManager::EvCallbackSelector>(&CallbackTarget::onStep));
    ev->EvCallBack(3);
    EXPECT_EQ(target->steps, std::vector<int>{3});
    EXPECT_TRUE(other->steps.empty());
}

// 0 is the result when nothing was sent. The null command is caught at both levels, in EvManager
// and in NetManager itself, whether or not parameters are given.
TEST_F(CommandAnswers, SendingWithoutACommandSendsNothing) {
    EXPECT_EQ(ev->sendCmd(nullptr, "&x=1"), 0);
    EXPECT_EQ(ev->sendCmdByUid(nullptr, "&x=1"), 0);
    EXPECT_EQ(NetManager::getInstance()->sendCmd(nullptr, nullptr), 0);
    EXPECT_TRUE(ev->initGameVer());
}

}  // namespace
