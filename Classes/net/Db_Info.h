// Db_Info: the account table — named values (user id, gold, item counts, missions, level
// results, ...) that mirror the account settings and that server command answers update; and
// the farm monsters those answers announce.
//
//   Db_Info* table = EvManager::getInstance()->m_dbInfo.get();
//   table->setDbInfo("gold", 120);      // false unless "gold" is an integer entry
//   table->reduceGold(30);              // also writes the setting "gold"
//
// The keys are fixed when loadConfig() has run: "UID" plus the keys of "xml/data_config.xml".
// No operation creates an entry for a key that is not there. Main thread only.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/base/object.h"

// One value of the account table. Numbers are held as their decimal text.
struct DbInfo {
    std::string value;
    std::vector<std::int32_t> reservedInts;   // never filled
    std::vector<std::uint8_t> reservedBytes;  // never filled
    // Db_Info::kTypeInteger, kTypeFloat or kTypeText.
    int type = 1;
};

// One farm monster of a farm-information answer. Times are the server's.
struct TFarmMonsterInfo {
    std::int32_t monsterIndex = 0;
    std::int32_t monsterId = 0;
    std::int32_t goldTimeOver = 0;
    std::int32_t timeOver = 0;
};

class Db_Info : public stage::Object {
  public:
    static constexpr int kTypeInteger = 1;
    static constexpr int kTypeFloat = 2;
    static constexpr int kTypeText = 3;

    // Keys of the records the game reads or writes by name; the file declares the others.
    static constexpr const char* kUidKey = "UID";               // the user id, always present
    static constexpr const char* kGoldKey = "gold";             // gold, also a setting of that key
    static constexpr const char* kGameScoreKey = "game_score";  // "level@count;" items

    // An empty table, autoreleased.
    static Db_Info* create();
    ~Db_Info() override = default;

    // loadConfig(); true.
    bool init();
    // Adds "UID" = "1" (integer), then one empty entry per item of "xml/data_config.xml" (its
    // code 1 integer, 2 text, 3 float, any other integer). A key already present is kept.
    void loadConfig();

    // The "UID" value as a decimal integer; 0 when absent.
    int getUID() const;
    // A copy of the value of `key`; empty when absent.
    std::string getDbInfo(const std::string& key) const;
    // A copy of the whole entry; a default entry (empty integer) when absent.
    DbInfo getDbInfoToDbInfo(const std::string& key) const;
    // The entry itself, or null when absent. Valid until the table changes.
    DbInfo* getDbInfoToDbInfo_(const std::string& key);

    // Sets the value whatever the entry's type; true.
    bool setDbInfo(const std::string& key, const std::string& text);
    // False for an entry that is not an integer; else stores the decimal text; true.
    bool setDbInfo(const std::string& key, int value);
    // False for an entry that is not a float; else stores six significant digits; true.
    bool setDbInfo(const std::string& key, float value);

    // Adds `n` gold to the entry and the setting "gold", when the entry exists.
    void addGold(int n);
    // Takes `n` gold from the entry and the setting; false when there is no entry or less.
    bool reduceGold(int n);
    // Adds `n` of item `name` ("Mushroom", "Flower", ...) to its entry and setting; true.
    bool addObjNum(const std::string& name, int n);
    // Takes `n` of item `name`; false for an unknown name, a missing entry or fewer than `n`.
    bool reduceObjNum(const std::string& name, int n);

    // Counts one perfect result of `level` in "game_score" ("level@count;" items, counts 1..3).
    void setLevelPrefect(int level);
    // The count of `level` in "game_score"; 0 when it has none.
    int getLevelPerfect(int level) const;

    // Writes every entry to the settings store by its type (integers as their leading digits)
    // and flushes.
    void saveData();

    std::map<std::string, DbInfo> m_dbInfos;
    std::map<std::uint32_t, TFarmMonsterInfo> m_farmMonsters;

  private:
    Db_Info() = default;
};
