/*
 * Sends named commands through NetManager and turns each answer into updates of the account table.
 * An answer reaches responeCmd as a method name and a JSON text; the name is looked up as an id,
 * and the id picks a handler, most of which write through storeIntegers and storeTexts. Integers
 * are overwritten with 0 when absent, while texts keep their old value. init() must run first,
 * because it creates the table and loads the ids, without which answers are dropped or match no
 * handler.
 */
#include "Classes/net/EvManager.h"

#include <cstdio>
#include <string>

#include "Classes/net/NetJson.h"
#include "Classes/net/NetManager.h"

namespace {

// Command ids the answers are dispatched by ("xml/cmd_config.xml" maps names to them).
constexpr std::uint32_t kCmdUserInfo = 1;
constexpr std::uint32_t kCmdUserBuy = 2;
constexpr std::uint32_t kCmdFarmInfo = 3;
constexpr std::uint32_t kCmdCollectFarm = 4;
constexpr std::uint32_t kCmdFarmInfoAgain = 5;
constexpr std::uint32_t kCmdMissionInfo = 6;

// The step number EvCallBack reports when the user information has been handled.
constexpr int kUserInfoArrived = 1;

// Farm monsters are numbered 1 to this.
constexpr int kFarmMonsterSlots = 20;

// Tests only that the member is present, not its type or value. A root that is not an object has
// no members, so it fails too.
bool hasUid(const rapidjson::Value& root) {
    return findJsonMember(root, "uid") != nullptr;
}

// `pattern` is used as a printf format and must hold exactly one %d. The longest name built here,
// "monster_20_gold_time_over", has 25 characters, well inside the 64 bytes; a longer one would be
// cut.
std::string monsterMemberName(const char* pattern, int index) {
    char name[64];
    std::snprintf(name, sizeof name, pattern, index);
    return name;
}

}  // namespace

bool EvManager::init() {
    if (!stage::Layer::init())
        return false;
    m_dbInfo = Db_Info::create();
    NetManager::getInstance()->init();
    m_dbInfo->init();
    return true;
}

// The selector is usually cast from a derived class, so `target` must really be an object of that
// class. Passing null does not unregister: the old target stays held until another pair replaces
// it.
void EvManager::registerEvCallBack(stage::Object* target, EvCallbackSelector selector) {
    if (!target || !selector)
        return;
    m_callbackTarget = target;
    m_callbackSelector = selector;
}

void EvManager::EvCallBack(int n) {
    if (!m_callbackTarget || !m_callbackSelector)
        return;
    // Held for the call, so a callback that registers another target cannot free its own.
    stage::RefPtr<stage::Object> target = m_callbackTarget;
    (target.get()->*m_callbackSelector)(n);
}

int EvManager::sendCmd(const char* cmd, const char* data) {
    return NetManager::getInstance()->sendCmd(cmd, data);
}

int EvManager::sendCmdByUid(const char* cmd, const char* data) {
    if (!cmd)
        return 0;
    // Without a table the command still goes out, with user id 0.
    int uid = m_dbInfo ? m_dbInfo->getUID() : 0;
    // With data "&id=2" and user id 7 this gives "&id=2&uid=7". The text lands straight after the
    // command name in the URL, so non-empty data must begin with "&".
    std::string withUid = std::string(data ? data : "") + "&uid=" + std::to_string(uid);
    return sendCmd(cmd, withUid.c_str());
}

void EvManager::responeCmd(const char* method, const char* data) {
    if (!method)
        return;
    // A name that is not in the table gives 0, which matches no case below.
    std::uint32_t id = NetManager::getInstance()->getCmdId(method);
    rapidjson::Document document;
    // A text that is not JSON leaves a null root, which every handler passes over.
    parseJsonText(data, document);
    switch (id) {
        case kCmdUserInfo:
            dealUserInfo(document);
            break;
        case kCmdUserBuy:
            userBuy(document);
            break;
        case kCmdFarmInfo:
        case kCmdFarmInfoAgain:
            farmInfo(document);
            break;
        case kCmdCollectFarm:
            collect_farm(document);
            break;
        case kCmdMissionInfo:
            missionInfo(document);
            break;
        default:
            break;
    }
}

void EvManager::storeIntegers(const rapidjson::Value& root,
                              std::initializer_list<const char*> keys) {
    if (!m_dbInfo)
        return;
    // A member that is missing, or is not a 32-bit integer, stores 0.
    for (const char* key : keys) m_dbInfo->setDbInfo(key, jsonIntMember(root, key).value_or(0));
}

void EvManager::storeTexts(const rapidjson::Value& root, std::initializer_list<const char*> keys) {
    if (!m_dbInfo)
        return;
    for (const char* key : keys) {
        // Unlike the integers, a text that is missing or is not a JSON string leaves the stored
        // one untouched.
        if (auto text = jsonStringMember(root, key))
            m_dbInfo->setDbInfo(key, *text);
    }
}

void EvManager::dealUserInfo(const rapidjson::Value& root) {
    if (hasUid(root)) {
        storeTexts(root, {"facebook_acc", "name", "sex"});
        storeIntegers(root,
                      {"gold", "game_level", "birthday", "pre_time", "obj_1_num", "obj_2_num",
                       "obj_3_num", "obj_4_num", "obj_5_num", "obj_6_num", "obj_7_num", "obj_8_num",
                       "present_1_flag", "present_2_flag", "present_3_flag", "present_4_flag"});
        // Read as a text: a score sent as a JSON number is not stored.
        storeTexts(root, {"game_score"});
    }
    // Outside the test for "uid", so the target is also told when nothing was stored; the call
    // alone does not prove that the table is fresh.
    EvCallBack(kUserInfoArrived);
}

void EvManager::userBuy(const rapidjson::Value& root) {
    if (!hasUid(root))
        return;
    storeIntegers(root, {"gold", "obj_1_num", "obj_2_num", "obj_3_num", "obj_4_num", "obj_5_num",
                         "obj_6_num", "obj_7_num", "obj_8_num"});
}

void EvManager::missionInfo(const rapidjson::Value& root) {
    if (!hasUid(root))
        return;
    storeIntegers(root, {"flag_time", "mission_1_status", "mission_1_progress", "mission_2_status",
                         "mission_2_progress", "mission_3_status", "mission_3_progress"});
}

void EvManager::farmInfo(const rapidjson::Value& root) {
    if (!m_dbInfo || !root.IsObject())
        return;
    for (int index = 1; index <= kFarmMonsterSlots; ++index) {
        std::string idName = monsterMemberName("monster_%d_id", index);
        // Slots may have gaps: if only monsters 1 and 4 are sent, 2 and 3 are passed over and the
        // loop goes on.
        if (!findJsonMember(root, idName.c_str()))
            continue;
        TFarmMonsterInfo monster;
        monster.monsterIndex = index;
        monster.monsterId = jsonIntMember(root, idName.c_str()).value_or(0);
        monster.goldTimeOver =
            jsonIntMember(root, monsterMemberName("monster_%d_gold_time_over", index).c_str())
                .value_or(0);
        monster.timeOver =
            jsonIntMember(root, monsterMemberName("monster_%d_time_over", index).c_str())
                .value_or(0);
        // emplace does nothing when the index is already a key, so a later answer does not refresh
        // the times of a known monster.
        m_dbInfo->m_farmMonsters.emplace(static_cast<std::uint32_t>(index), monster);
    }
}

void EvManager::collect_farm(const rapidjson::Value&) {}

bool EvManager::initGameVer() {
    return true;
}
