// CLocalDataUtils: the account values declared in "xml/data_config.xml", kept in the settings
// store under their own keys and mirrored into the account table.
//
// The typed accessors pass straight to stage::SettingsStore::shared() and do not flush: callers
// flush, or rely on a later flush. Main thread only.
#pragma once

#include <string>

#include "Classes/data/SingtonTemplate.h"

class CLocalDataUtils : public SingtonTemplate<CLocalDataUtils> {
  public:
    // What the first start stores under "Version"; a stored value below it (0.0 when never
    // stored) means the account values still need their start values.
    static constexpr float kAccountVersion = 1.0f;

    int getIntegerForKey(const std::string& key);         // 0 when absent
    float getFloatForKey(const std::string& key);         // 0.0 when absent
    std::string getStringForKey(const std::string& key);  // empty when absent
    void setIntegerForKey(const std::string& key, int value);
    void setFloatForKey(const std::string& key, float value);
    void setStringForKey(const std::string& key, const std::string& value);

    // First start of the account values: "Version" = 1.0, then each declared item at its start
    // value: integers 0 ("game_level" 101), strings empty, floats 0.0; other type codes nothing.
    void FirstInitUserLocalData();
    // Copies each declared item's stored value, by its type, into the account table.
    void initUserLocalData();

  private:
    friend class SingtonTemplate<CLocalDataUtils>;
    CLocalDataUtils() = default;
};
