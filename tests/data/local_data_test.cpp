// CLocalDataUtils: typed pass-through accessors, and the start values of the account values
// declared in xml/data_config.xml.
#include <gtest/gtest.h>

#include <string>

#include "Classes/data/CLocalDataUtils.h"
#include "Classes/data/SettingsKeys.h"
#include "Classes/net/Db_Info.h"
#include "Classes/net/EvManager.h"
#include "data_test_support.h"

namespace {

using data_test::DataTest;

class LocalDataTest : public DataTest {
  protected:
    static CLocalDataUtils& local() { return *CLocalDataUtils::getInstance(); }
};

// Values set through the accessors are visible at once in the shared store. The second store
// opened on the same file still answers its default of -1 for "gold", so the setters leave
// flushing to their caller.
TEST_F(LocalDataTest, AccessorsPassStraightToTheStoreWithoutFlushing) {
    EXPECT_EQ(local().getIntegerForKey("gold"), 0);
    EXPECT_EQ(local().getFloatForKey("ratio"), 0.0f);
    EXPECT_EQ(local().getStringForKey("name"), "");
    local().setIntegerForKey("gold", 12);
    local().setFloatForKey("ratio", 0.5f);
    local().setStringForKey("name", "Pip");
    EXPECT_EQ(settings().getInt("gold", 0), 12);
    EXPECT_EQ(local().getFloatForKey("ratio"), 0.5f);
    EXPECT_EQ(local().getStringForKey("name"), "Pip");
    EXPECT_EQ(flushedSettings()->getInt("gold", -1), -1) << "not flushed";
}

// Values already stored are overwritten, not kept: gold goes from 55 to 0 and the name from "old"
// to empty. The level is the exception among the integers, as it starts at 101.
TEST_F(LocalDataTest, FirstInitialisationGivesEachDeclaredItemItsStartValue) {
    settings().setInt("gold", 55);
    settings().setString("name", "old");
    settings().setFloat("ratio", 9.0f);
    local().FirstInitUserLocalData();
    EXPECT_EQ(local().getFloatForKey(SettingsKeys::kAccountVersion.name), 1.0f);
    EXPECT_EQ(settings().getInt("game_level", -1), 101);
    EXPECT_EQ(settings().getInt("gold", -1), 0);
    // The defaults passed here differ from the expected start values, so a stored empty text or
    // zero can't be confused with a missing key.
    EXPECT_EQ(settings().getString("name", "absent"), "");
    EXPECT_EQ(settings().getFloat("ratio", -1.0f), 0.0f);
    EXPECT_EQ(settings().getInt("legacy", -1), -1) << "type code 4 stores nothing";
    EXPECT_EQ(settings().getString("legacy", "absent"), "absent");
    EXPECT_EQ(settings().getInt("half_item", -1), -1) << "an item without a type stores nothing";
}

TEST_F(LocalDataTest, WithoutTheFileOnlyTheMarkerIsWritten) {
    for (const char* tree : {"no-such-tree", "broken"}) {
        SCOPED_TRACE(tree);
        useResources(tree);
        // Both passes share one settings store, so the marker written for the first tree would
        // still be there. Resetting it makes the second pass prove its own write.
        settings().setFloat(SettingsKeys::kAccountVersion.name, 0.0f);
        local().FirstInitUserLocalData();
        EXPECT_EQ(local().getFloatForKey(SettingsKeys::kAccountVersion.name), 1.0f);
        EXPECT_EQ(settings().getInt("game_level", -1), -1);
    }
}

TEST_F(LocalDataTest, StoredValuesAreMirroredIntoTheAccountTableByTheirDeclaredType) {
    // The table pointer is read and dereferenced only after init() has succeeded.
    ASSERT_TRUE(EvManager::getInstance()->init());
    Db_Info& table = *EvManager::getInstance()->m_dbInfo;
    settings().setInt("game_level", 104);
    settings().setInt("gold", 12);
    settings().setString("name", "Pip");
    settings().setFloat("ratio", 0.5f);
    settings().setInt("legacy", 9);

    local().initUserLocalData();

    // The account table holds text, so numbers arrive formatted: 104 becomes "104" and 0.5 becomes
    // "0.5", without trailing zeros.
    EXPECT_EQ(table.getDbInfo("game_level"), "104");
    EXPECT_EQ(table.getDbInfo("gold"), "12");
    EXPECT_EQ(table.getDbInfo("name"), "Pip");
    EXPECT_EQ(table.getDbInfo("ratio"), "0.5");
    EXPECT_EQ(table.getDbInfo("game_score"), "") << "never stored: the empty text";
    EXPECT_EQ(table.getDbInfo("legacy"), "") << "type code 4 is not copied";
    // An empty text from getDbInfo can't tell an absent entry from an empty one, so this looks in
    // the map itself: the item without a type gets no entry at all.
    EXPECT_EQ(table.m_dbInfos.count("half_item"), 0u);
}

}  // namespace
