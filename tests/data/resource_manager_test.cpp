// ResourceManager: the tables read from the packaged files, the lookups on them, and the
// first-run defaults of the launch.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Classes/data/MyPlayer.h"
#include "Classes/data/ResourceManager.h"
#include "Classes/data/SettingsKeys.h"
#include "data_test_support.h"

namespace {

using data_test::DataTest;
using stage::Vec2;

class ResourceManagerTest : public DataTest {
  protected:
    // Asks for the instance on every call, so no test holds a reference to it across a change of
    // resource tree.
    ResourceManager& resources() { return *ResourceManager::getInstance(); }
};

TEST_F(ResourceManagerTest, CourseFilesFillEveryTable) {
    // The result is 1 for missing and broken files too, as a later test shows, so it doesn't tell
    // whether anything was loaded. The table checks do that.
    EXPECT_EQ(resources().initConfig(), 1);
    resources().ParseGameConfigByXML();

    // An ASSERT, because at() below throws for an id that isn't in the table.
    ASSERT_EQ(resources().m_pipelines.size(), 3u);
    const TPipelineInfo& first = resources().m_pipelines.at(0);
    EXPECT_EQ(first.ccbName, "PillarPair");
    EXPECT_EQ(first.actionName, "AutoPlay");
    EXPECT_EQ(first.posY, 568u);
    EXPECT_EQ(first.distance, 140u);
    EXPECT_EQ(first.backNum, 4u);
    EXPECT_EQ(resources().m_pipelines.at(1).distance, 0u);
    EXPECT_EQ(resources().m_pipelines.at(1).posY, 600u);
    EXPECT_EQ(resources().m_pipelines.at(2).ccbName, "PillarNarrow & Low");

    EXPECT_EQ(resources().m_storyPages,
              (std::vector<std::string>{"The egg hatched.", "The bird looked up.", "It flapped.",
                                        "It fell.", "It flew."}));
    // The counts split the flat page list into rows: 2 + 3 covers the five pages, and the second
    // row starts at page index 2.
    EXPECT_EQ(resources().m_storyRowPageCounts, (std::vector<int32_t>{2, 3}));

    NodeKeyPointTable expectedPoints = {
        {"PillarPair",
         {{"ChildSpr1", {Vec2(12.5f, -3), Vec2(1, 2)}}, {"ChildSpr2", {Vec2(-40, 0)}}}},
        {"PillarMoving", {{"ChildSpr1", {Vec2(0, 100)}}}},
    };
    EXPECT_EQ(resources().m_nodeKeyPoints, expectedPoints);

    EXPECT_EQ(resources().m_pillarStartX, 700.0f);
    EXPECT_EQ(resources().m_medalNames,
              (MedalNames{"img/medal/medal_1.png", "img/medal/medal_2.png", "img/medal/medal_3.png",
                          "img/medal/medal_4.png"}));

    // A group without paths stays in the table with an empty list; "home" is not dropped.
    ResourceGroupTable expectedGroups = {
        {"game", {"img/game1", "img/game2", "img/game3"}},
        {"loading", {"common/loadtps"}},
        {"home", {}},
    };
    EXPECT_EQ(resources().m_resourceGroups, expectedGroups);
}

TEST_F(ResourceManagerTest, MissingOrBrokenFilesLeaveEveryTableEmpty) {
    for (const char* tree : {"no-such-tree", "broken"}) {
        SCOPED_TRACE(tree);
        // Has to come before the two parse calls, which read from whichever tree is selected at
        // that moment.
        useResources(tree);
        EXPECT_EQ(resources().initConfig(), 1);
        resources().ParseGameConfigByXML();
        EXPECT_TRUE(resources().m_pipelines.empty());
        EXPECT_TRUE(resources().m_storyPages.empty());
        EXPECT_TRUE(resources().m_storyRowPageCounts.empty());
        EXPECT_TRUE(resources().m_nodeKeyPoints.empty());
        EXPECT_EQ(resources().m_pillarStartX, 0.0f);
        EXPECT_EQ(resources().m_medalNames, MedalNames{});
        EXPECT_TRUE(resources().m_resourceGroups.empty());
    }
}

TEST_F(ResourceManagerTest, StoryReadTwiceGrowsAgainWhileMapsKeepTheirFirstEntries) {
    resources().ParseGameConfigByXMLStory();
    // The second read appends: the counts become 2, 3, 2, 3. A caller that wants a single copy has
    // to read the story once.
    resources().ParseGameConfigByXMLStory();
    EXPECT_EQ(resources().m_storyRowPageCounts, (std::vector<int32_t>{2, 3, 2, 3}));
    resources().ParseGameConfigByXMLPipeline();
    resources().ParseGameConfigByXMLPipeline();
    // Pipelines are stored by id, so reading ids 0 to 2 again adds nothing and the size stays 3,
    // not 6.
    EXPECT_EQ(resources().m_pipelines.size(), 3u);
}

TEST_F(ResourceManagerTest, LookupsOnTheCourse) {
    resources().ParseGameConfigByXMLPipeline();
    struct Case {
        int id;
        bool has;
        bool hasPre;
        std::string ccbName;  // of findPipelineById; empty for the default record
    };
    // The ids are 0 to 2, so 3 is the first one past the end. hasPipeline() rejects it while
    // hasPrePipeline() accepts it, since the latter turns down only the negative id here.
    const Case cases[] = {
        {0, true, true, "PillarPair"},
        {2, true, true, "PillarNarrow & Low"},
        {3, false, true, ""},
        {-1, false, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(resources().hasPipeline(c.id), c.has);
        EXPECT_EQ(resources().hasPrePipeline(c.id), c.hasPre);
        TPipelineInfo found = resources().findPipelineById(c.id);
        EXPECT_EQ(found.ccbName, c.ccbName);
        // The record for an unknown id carries id 0, which is also the id of a real pipeline.
        // Callers have to ask hasPipeline() first, as the id alone doesn't show a miss.
        if (!c.has) {
            EXPECT_EQ(found.id, 0);
            EXPECT_EQ(found.backNum, 0u);
            EXPECT_EQ(found.distance, 0u);
            EXPECT_EQ(found.posY, 0u);
            EXPECT_EQ(found.actionName, "");
        }
    }
}

TEST_F(ResourceManagerTest, PrePipelineGuardDoesNotNeedTheTable) {
    // Nothing has been parsed in this test, so the answer for 0 can't come from the table;
    // hasPipeline(0) below is false for that reason.
    EXPECT_TRUE(resources().hasPrePipeline(0));
    EXPECT_FALSE(resources().hasPrePipeline(-1));
    EXPECT_FALSE(resources().hasPipeline(0));
}

TEST_F(ResourceManagerTest, FirstLaunchTurnsSoundOnAndGivesThreeContinuesOnce) {
    EXPECT_FALSE(settings().getBool(SettingsKeys::kSoundSwitch.name, false));
    resources().ParseGameConfigByXML();
    auto onDisk = flushedSettings();
    EXPECT_TRUE(onDisk->getBool(SettingsKeys::kSoundSwitch.name, false));
    // The fallback of -1 keeps a missing count from looking like a stored one.
    EXPECT_EQ(onDisk->getInt(SettingsKeys::kGameRemaining.name, -1), 3);
    EXPECT_TRUE(onDisk->getBool(SettingsKeys::kGameDataInited.name, false));

    // The player turns sound off and spends two continues; the next launch keeps that.
    settings().setBool(SettingsKeys::kSoundSwitch.name, false);
    MyPlayer::getInstance()->saveGameRemaining(1);
    // kGameDataInited is now stored as true, so this second launch must not give the defaults
    // again. If it did, sound would be back on and the count would be 3 instead of 1.
    resources().ParseGameConfigByXML();
    // The fallback is true here, so only a stored false passes.
    EXPECT_FALSE(settings().getBool(SettingsKeys::kSoundSwitch.name, true));
    EXPECT_EQ(MyPlayer::getInstance()->getGameRemaining(), 1);
}

}  // namespace
