/*
 * Feeds chosen share texts to NetManager::saveShareDatas through a "loadConfig" host method and
 * checks what then stands in the settings store. A case goes through linksAfter, which presets
 * both links, hosts the text, runs the save and reads the links back, so "old" in a result means
 * that link was left alone. The host table and the settings store are reached through shared(), so
 * what one test registers would stay for the next unless it is cleared.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "Classes/data/SettingsKeys.h"
#include "Classes/net/NetManager.h"
#include "engine/host/host_classes.h"
#include "engine/host/native_host_table.h"
#include "engine/settings/settings_store.h"
#include "tests/net/net_test_support.h"

namespace {

// The host's share data, as its "loadConfig" method hands it over.
class ShareData : public nettest::NetTest {
  protected:
    // Empties the shared table before the base class tears down its own part, so no later test
    // gets this one's share data.
    void TearDown() override {
        stage::NativeHostTable::shared().clear();
        NetTest::TearDown();
    }

    // The handler holds its own copy of the text, because it runs after this function has
    // returned. An empty optional means the method exists but answers with nothing.
    void hostShareData(std::optional<std::string> json) {
        stage::NativeHostTable::shared().setString(stage::kHttpUtilsClass, "loadConfig",
                                                   [json] { return json; });
    }

    // Runs saveShareDatas over `json` with both links set to "old" first; gives them after.
    std::pair<std::string, std::string> linksAfter(std::optional<std::string> json) {
        stage::SettingsStore& store = stage::SettingsStore::shared();
        // Set afresh on every call, so a link written by an earlier case can't pass for one
        // written by this one.
        store.setString(SettingsKeys::kAssessUrl.name, "old");
        store.setString(SettingsKeys::kAssessUrlFb.name, "old");
        hostShareData(std::move(json));
        NetManager::getInstance()->saveShareDatas();
        return {store.getString(SettingsKeys::kAssessUrl.name),
                store.getString(SettingsKeys::kAssessUrlFb.name)};
    }
};

// The root must have a "strings" member before share_1 is taken, but a "strings" of the wrong type
// blocks top_url alone. So {"strings": "top_url", "share_1": "s"} gives "old" and "s", while
// {"share_1": "Fly with me"} gives "old" twice.
TEST_F(ShareData, TheTopAndShareLinksReachTheirSettings) {
    struct Case {
        const char* what;
        std::optional<std::string> json;
        const char* assessUrl;
        const char* shareUrl;
    };
    const Case cases[] = {
        {"both", R"({"strings": {"top_url": "http://top.test"}, "share_1": "Fly with me"})",
         "http://top.test", "Fly with me"},
        {"share_1 without strings", R"({"share_1": "Fly with me"})", "old", "old"},
        {"share_1 inside strings only", R"({"strings": {"share_1": "x"}})", "old", "old"},
        {"top_url not a text", R"({"strings": {"top_url": 3}, "share_1": "s"})", "old", "s"},
        {"strings not an object", R"({"strings": "top_url", "share_1": "s"})", "old", "s"},
        {"a root array", R"([{"strings": {"top_url": "t"}}])", "old", "old"},
        {"no share data", std::nullopt, "old", "old"},
        {"empty share data", "", "old", "old"},
    };
    for (const Case& c : cases) {
        auto [assessUrl, shareUrl] = linksAfter(c.json);
        EXPECT_EQ(assessUrl, c.assessUrl) << c.what;
        EXPECT_EQ(shareUrl, c.shareUrl) << c.what;
    }
}

// Here the table has no "loadConfig" at all, unlike the "no share data" case above, where the
// method is there and returns nothing.
TEST_F(ShareData, WithoutAHostMethodNothingChanges) {
    stage::NativeHostTable::shared().clear();
    stage::SettingsStore::shared().setString(SettingsKeys::kAssessUrl.name, "old");
    NetManager::getInstance()->saveShareDatas();
    EXPECT_EQ(stage::SettingsStore::shared().getString(SettingsKeys::kAssessUrl.name), "old");
}

TEST_F(ShareData, TextThatIsNotJsonIsReported) {
    EXPECT_EQ(linksAfter("top_url=x").first, "old");
    EXPECT_TRUE(logged("GetParseError Invalid value.\n"));
}

// The share data has no size limit, so nesting of any depth must parse without recursion.
TEST_F(ShareData, AMillionNestedArraysAreParsedWithoutRecursion) {
    const std::size_t depth = 1'000'000;
    std::string nested = std::string(depth, '[') + std::string(depth, ']');
    EXPECT_EQ(linksAfter(nested).first, "old");
    // The deep value stands between the two wanted members, so "t" can arrive only if the parser
    // gets through all the brackets and carries on with the rest of the object.
    std::string inObject =
        R"({"share_1": "deep", "x": )" + nested + R"(, "strings": {"top_url": "t"}})";
    auto [assessUrl, shareUrl] = linksAfter(inObject);
    EXPECT_EQ(assessUrl, "t");
    EXPECT_EQ(shareUrl, "deep");
}

}  // namespace
