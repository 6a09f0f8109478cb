/*
 * Moves the declared account values between the settings store and the account table. The
 * configuration file gives each value's key and type code, and the code picks the typed call used
 * for it. FirstInitUserLocalData writes to the store only; initUserLocalData carries stored values
 * into the table, so on a first start it has to run second. The declarations are not cached: each
 * pass reads the file again.
 */
#include "Classes/data/CLocalDataUtils.h"

#include <vector>

#include "Classes/data/ConfigFiles.h"
#include "Classes/data/ConfigReaders.h"
#include "Classes/data/SettingsKeys.h"
#include "Classes/net/Db_Info.h"
#include "Classes/net/EvManager.h"
#include "engine/settings/settings_store.h"

namespace {

// The one integer item that does not start at 0.
constexpr char kGameLevelKey[] = "game_level";
constexpr int kGameLevelStart = 101;

std::vector<DataConfigItem> declaredItems() {
    std::vector<DataConfigItem> items;
    readConfigFile(kDataConfigFile,
                   [&items](const std::string& xml) { return readDataConfig(xml, items); });
    // A file that cannot be read gives an empty list, and the loops over it then do nothing.
    return items;
}

stage::SettingsStore& settings() {
    return stage::SettingsStore::shared();
}

}  // namespace

int CLocalDataUtils::getIntegerForKey(const std::string& key) {
    return settings().getInt(key, 0);
}

float CLocalDataUtils::getFloatForKey(const std::string& key) {
    return settings().getFloat(key, 0.0f);
}

std::string CLocalDataUtils::getStringForKey(const std::string& key) {
    return settings().getString(key, "");
}

void CLocalDataUtils::setIntegerForKey(const std::string& key, int value) {
    settings().setInt(key, value);
}

void CLocalDataUtils::setFloatForKey(const std::string& key, float value) {
    settings().setFloat(key, value);
}

void CLocalDataUtils::setStringForKey(const std::string& key, const std::string& value) {
    settings().setString(key, value);
}

void CLocalDataUtils::FirstInitUserLocalData() {
    writeSetting(SettingsKeys::kAccountVersion, kAccountVersion);
    for (const DataConfigItem& item : declaredItems()) {
        switch (item.typeCode) {
            case kDataConfigInteger:
                // Stores 101 under "game_level" and 0 under any other integer key, overwriting
                // whatever was there.
                setIntegerForKey(item.key, item.key == kGameLevelKey ? kGameLevelStart : 0);
                break;
            case kDataConfigString:
                setStringForKey(item.key, "");
                break;
            case kDataConfigFloat:
                setFloatForKey(item.key, 0.0f);
                break;
            default:
                break;
        }
    }
}

void CLocalDataUtils::initUserLocalData() {
    // Borrowed from the event manager, which keeps ownership.
    Db_Info* table = EvManager::getInstance()->m_dbInfo.get();
    // Without the table (EvManager::init has not run) there is nothing to mirror into.
    if (!table)
        return;
    for (const DataConfigItem& item : declaredItems()) {
        switch (item.typeCode) {
            case kDataConfigInteger:
                // setDbInfo is given an int, a string or a float, so the declared code also
                // decides the type the table receives.
                table->setDbInfo(item.key, getIntegerForKey(item.key));
                break;
            case kDataConfigString:
                table->setDbInfo(item.key, getStringForKey(item.key));
                break;
            case kDataConfigFloat:
                table->setDbInfo(item.key, getFloatForKey(item.key));
                break;
            default:
                break;
        }
    }
}
