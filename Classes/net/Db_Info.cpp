/*
 * Keeps account values as text in a table keyed by name, each with a type that decides how it is
 * checked and saved. Loading fixes the set of keys; later calls change only values. Gold and item
 * counts go to the settings store as soon as they change, while other values, level results
 * included, stay in memory until saveData writes the whole table.
 */
#include "Classes/net/Db_Info.h"

#include <algorithm>
#include <limits>
#include <map>
#include <sstream>

#include "Classes/Base/SpritebuilderBase.h"
#include "Classes/data/ConfigFiles.h"
#include "Classes/data/ConfigNumbers.h"
#include "Classes/data/ConfigReaders.h"
#include "engine/settings/settings_store.h"

namespace {

// A level's count of perfect results stops here.
constexpr int kMaxPerfectCount = 3;

// The settings key that holds the count of item `name`; null for a name that has none.
const char* itemKey(const std::string& name) {
    // Built once, on the first call. The names are the callers' and the values are both table keys
    // and settings keys.
    static const std::map<std::string, const char*> kItemKeys = {
        {"Mushroom", "obj_3_num"},       {"Flower", "obj_4_num"},
        {"MagicPotion", "obj_5_num"},    {"AnimalSurgery", "obj_6_num"},
        {"TamerTechnique", "obj_7_num"}, {"Alchemy", "obj_8_num"},
    };
    auto found = kItemKeys.find(name);
    return found == kItemKeys.end() ? nullptr : found->second;
}

int tableType(int fileTypeCode) {
    // The file and the table number their types differently: text is 2 in the file and 3 here,
    // float 3 in the file and 2 here. Codes must pass through this function and never be copied
    // across.
    if (fileTypeCode == kDataConfigString)
        return Db_Info::kTypeText;
    if (fileTypeCode == kDataConfigFloat)
        return Db_Info::kTypeFloat;
    // kDataConfigInteger, and any code the file's types do not know.
    return Db_Info::kTypeInteger;
}

std::int32_t integerValue(const DbInfo& entry) {
    return configInteger(entry.value.c_str());
}

// a + b held to the 32-bit range, so no count of gold or items can wrap round.
std::int32_t saturatingAdd(std::int32_t a, std::int64_t b) {
    // The sum is formed in 64 bits, where it cannot overflow, and then clamped: 2147483647 plus 1
    // stays 2147483647.
    std::int64_t sum = std::int64_t{a} + b;
    sum = std::clamp<std::int64_t>(sum, std::numeric_limits<std::int32_t>::min(),
                                   std::numeric_limits<std::int32_t>::max());
    return static_cast<std::int32_t>(sum);
}

// Stores `value` in the entry and in the integer setting of the same key, on disk at once: these
// are the player's gold and items.
void storeCount(const std::string& key, DbInfo& entry, std::int32_t value) {
    // Entry and setting change together, so a later saveData writes the same number again.
    entry.value = std::to_string(value);
    stage::SettingsStore& store = stage::SettingsStore::shared();
    store.setInt(key, value);
    store.flush();
}

// One "level@count" item of "game_score".
struct LevelItem {
    std::string text;  // as it stands in the value, rewritten when its count changes
    bool hasLevel = false;
    int level = 0;
    int count = 0;
};

std::vector<LevelItem> levelItems(const std::string& gameScore) {
    std::vector<std::string> pieces;
    // "3@2;5" gives level 3 with count 2 and level 5 with count 0, since a missing count reads as
    // 0. Empty pieces, such as one after a closing semicolon, are skipped.
    SpritebuilderBase::split(gameScore, ";", pieces);
    std::vector<LevelItem> items;
    for (std::string& piece : pieces) {
        if (piece.empty())
            continue;
        std::vector<std::string> parts;
        SpritebuilderBase::split(piece, "@", parts);
        LevelItem item;
        // Tells an item with no level, such as "@2", from one for level 0. It matches no level but
        // keeps its text when the value is rewritten.
        item.hasLevel = !parts[0].empty();
        item.level = configInteger(parts[0].c_str());
        item.count = parts.size() > 1 ? configInteger(parts[1].c_str()) : 0;
        item.text = std::move(piece);
        items.push_back(std::move(item));
    }
    return items;
}

std::string levelItemText(int level, int count) {
    return std::to_string(level) + "@" + std::to_string(count);
}

}  // namespace

Db_Info* Db_Info::create() {
    // The table has no keys yet; init or loadConfig must run before any lookup can succeed.
    return stage::autoreleased(new Db_Info());
}

bool Db_Info::init() {
    loadConfig();
    return true;
}

void Db_Info::loadConfig() {
    // Goes in first because emplace keeps an existing key: a file item called "UID" cannot replace
    // it, and loading again does not reset values already set.
    m_dbInfos.emplace(kUidKey, DbInfo{"1", {}, {}, kTypeInteger});
    std::vector<DataConfigItem> items;
    readConfigFile(kDataConfigFile,
                   [&items](const std::string& xml) { return readDataConfig(xml, items); });
    // If the file yields no items, the table holds the user id alone.
    for (const DataConfigItem& item : items) {
        DbInfo entry;
        entry.type = tableType(item.typeCode);
        m_dbInfos.emplace(item.key, std::move(entry));
    }
}

int Db_Info::getUID() const {
    auto found = m_dbInfos.find(kUidKey);
    return found == m_dbInfos.end() ? 0 : integerValue(found->second);
}

std::string Db_Info::getDbInfo(const std::string& key) const {
    auto found = m_dbInfos.find(key);
    return found == m_dbInfos.end() ? std::string() : found->second.value;
}

DbInfo Db_Info::getDbInfoToDbInfo(const std::string& key) const {
    auto found = m_dbInfos.find(key);
    return found == m_dbInfos.end() ? DbInfo() : found->second;
}

DbInfo* Db_Info::getDbInfoToDbInfo_(const std::string& key) {
    // The changing methods write through this pointer, so a missing key is found here and never
    // created, as operator[] would do.
    auto found = m_dbInfos.find(key);
    return found == m_dbInfos.end() ? nullptr : &found->second;
}

bool Db_Info::setDbInfo(const std::string& key, const std::string& text) {
    // An unknown key is ignored yet still answers true, so the result does not prove that anything
    // was stored.
    if (DbInfo* entry = getDbInfoToDbInfo_(key))
        entry->value = text;
    return true;
}

bool Db_Info::setDbInfo(const std::string& key, int value) {
    DbInfo* entry = getDbInfoToDbInfo_(key);
    if (!entry)
        return true;
    // False means a type mismatch only; the old value is then left as it was.
    if (entry->type != kTypeInteger)
        return false;
    entry->value = std::to_string(value);
    return true;
}

bool Db_Info::setDbInfo(const std::string& key, float value) {
    DbInfo* entry = getDbInfoToDbInfo_(key);
    if (!entry)
        return true;
    if (entry->type != kTypeFloat)
        return false;
    std::ostringstream text;
    // The classic locale keeps the decimal point a point whatever the global locale. At the
    // stream's default precision 1234567 becomes "1.23457e+06", and saveData later reads the
    // number back from that text.
    text.imbue(std::locale::classic());
    text << value;
    entry->value = text.str();
    return true;
}

void Db_Info::addGold(int n) {
    if (DbInfo* gold = getDbInfoToDbInfo_(kGoldKey))
        storeCount(kGoldKey, *gold, saturatingAdd(integerValue(*gold), n));
}

bool Db_Info::reduceGold(int n) {
    DbInfo* gold = getDbInfoToDbInfo_(kGoldKey);
    // The balance is checked before anything is written: taking 50 from 30 fails and leaves entry
    // and setting alone.
    if (!gold || integerValue(*gold) < n)
        return false;
    // Widened before the sign is changed, because the lowest 32-bit value has no 32-bit negative.
    storeCount(kGoldKey, *gold, saturatingAdd(integerValue(*gold), -std::int64_t{n}));
    return true;
}

bool Db_Info::addObjNum(const std::string& name, int n) {
    const char* key = itemKey(name);
    // The null test comes first, since a string cannot be built from a null key. An unknown name
    // therefore adds nothing.
    DbInfo* entry = key ? getDbInfoToDbInfo_(key) : nullptr;
    if (entry)
        storeCount(key, *entry, saturatingAdd(integerValue(*entry), n));
    return true;
}

bool Db_Info::reduceObjNum(const std::string& name, int n) {
    const char* key = itemKey(name);
    DbInfo* entry = key ? getDbInfoToDbInfo_(key) : nullptr;
    // Unlike addObjNum, an unknown name or missing entry is reported as failure, so a caller can
    // treat true as paid.
    if (!entry || integerValue(*entry) < n)
        return false;
    storeCount(key, *entry, saturatingAdd(integerValue(*entry), -std::int64_t{n}));
    return true;
}

void Db_Info::setLevelPrefect(int level) {
    DbInfo* gameScore = getDbInfoToDbInfo_(kGameScoreKey);
    if (!gameScore)
        return;
    // The whole value is taken apart and rebuilt. From "1@3;2@1;", level 2 gives "1@3;2@2;", level
    // 1 changes nothing as it is at the cap, and level 5 gives "1@3;2@1;5@1;".
    std::vector<LevelItem> items = levelItems(gameScore->value);
    bool levelListed = false;
    std::string rewritten;
    for (LevelItem& item : items) {
        // There is no break: if a level is listed twice, both items are counted up, and the loop
        // has to copy the remaining items anyway.
        if (item.hasLevel && item.level == level) {
            levelListed = true;
            if (item.count < kMaxPerfectCount)
                item.text = levelItemText(level, item.count + 1);
        }
        rewritten += item.text + ";";
    }
    if (!levelListed)
        rewritten += levelItemText(level, 1) + ";";
    // Only the entry changes here; the setting follows at the next saveData.
    gameScore->value = rewritten;
}

int Db_Info::getLevelPerfect(int level) const {
    auto found = m_dbInfos.find(kGameScoreKey);
    if (found == m_dbInfos.end())
        return 0;
    int count = 0;
    for (const LevelItem& item : levelItems(found->second.value)) {
        // The last matching item wins when a level is listed more than once.
        if (item.hasLevel && item.level == level)
            count = item.count;
    }
    return count;
}

void Db_Info::saveData() {
    stage::SettingsStore& store = stage::SettingsStore::shared();
    for (const auto& [key, entry] : m_dbInfos) {
        // The entry's type picks the kind of setting, and numbers are parsed from their text on
        // the way out.
        if (entry.type == kTypeInteger) {
            store.setInt(key, integerValue(entry));
        } else if (entry.type == kTypeFloat) {
            store.setFloat(key, configFloat(entry.value.c_str()));
        } else if (entry.type == kTypeText) {
            store.setString(key, entry.value);
        }
    }
    // One flush after the loop covers all entries, where storeCount flushes for each change.
    store.flush();
}
