// The story pages: the open pages follow the brains collected, paging stops at the last open
// page, and the bar above the book shows the share of the story open.
#include <vector>

#include "Classes/data/MyPlayer.h"
#include "Classes/data/ProgressShowBar.h"
#include "Classes/data/ResourceManager.h"
#include "Classes/data/SettingsKeys.h"
#include "Classes/game/GameStory.h"
#include "engine/text/label.h"
#include "tests/screens/screens_fixture.h"

namespace screens_test {
namespace {

constexpr char kPageSound[] = "sound:sounds/sfx_turnPage.ogg";

// The tests share one order of calls: setStory fills the story texts and the brain count,
// openStory then builds the layer, and turn sends commands to the opened story. A count set after
// openStory does not move the page limit, so the setup has to come first.
class StoryTest : public ScreensTest {
  protected:
    // Chapters of `pagesPerChapter` pages, named "c<chapter>p<page>", and `brains` collected.
    static void setStory(const std::vector<int32_t>& pagesPerChapter, int brains) {
        ResourceManager* resources = ResourceManager::getInstance();
        resources->m_storyRowPageCounts = pagesPerChapter;
        // The page names are pushed in reading order across chapters, so {3, 2} gives c0p0, c0p1,
        // c0p2, c1p0, c1p1. They are appended to what m_storyPages already holds, so a second call
        // in the same test would leave the names out of step with the page counts, which are
        // replaced.
        for (std::size_t chapter = 0; chapter < pagesPerChapter.size(); ++chapter) {
            for (int page = 0; page < pagesPerChapter[chapter]; ++page) {
                resources->m_storyPages.push_back("c" + std::to_string(chapter) + "p" +
                                                  std::to_string(page));
            }
        }
        settings().setInt(SettingsKeys::kBrainCount.name, brains);
    }
    GameStory* openStory() {
        makeGameLayer();
        layer->alertStoryLayer();
        return layer->m_storyLayer;
    }
    // Runs the "UseItem" command `command` as its button would; what it recorded.
    std::vector<std::string> turn(GameStory* story, const std::string& command) {
        // Events recorded while the layer was built or by an earlier turn are drained first, so
        // the returned list holds only what this command caused.
        stage::takeRecordedEvents();
        story->onResolveSelector("UseItem", command);
        return stage::takeRecordedEvents();
    }
    static std::string pageOf(GameStory* story) { return story->m_labContent->text(); }
};

// One row of the limit table: the input is the chapter sizes and the brains, the expectation is
// how many pages are open and what the bar shows.
struct LimitCase {
    const char* name;
    std::vector<int32_t> pagesPerChapter;
    int brains;
    // A count of pages summed over whole chapters, not an index: with {3, 2, 4}, no brains open 3
    // pages and five brains open 3 + 2 = 5.
    int32_t pageLimit;
    // The share of twelve brains, rounded down: 5 * 100 / 12 is 41.67 and shows as 41. It does not
    // depend on the chapters, so the last row expects 100 percent beside a page limit of 0.
    int32_t percent;
};

class StoryLimitTest : public StoryTest, public ::testing::WithParamInterface<LimitCase> {};

TEST_P(StoryLimitTest, TheOpenPagesAndThePercentFollowTheBrains) {
    const LimitCase& c = GetParam();
    setStory(c.pagesPerChapter, c.brains);
    GameStory* story = openStory();
    ASSERT_NE(story, nullptr);
    EXPECT_EQ(story->m_pageCountLimit, c.pageLimit);
    // The cast gives null both when no child carries the tag and when that child is of another
    // type, and the assertion below stops the test before the bar is used.
    auto* bar = dynamic_cast<ProgressShowBar*>(story->childByTag(GameStory::kProgressBarTag));
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->getPercent(), c.percent);
    EXPECT_EQ(bar->m_label->text(), std::to_string(c.percent) + "%");
    EXPECT_EQ(pageOf(story), "c0p0");
    EXPECT_EQ(story->m_curPage, 0);
    // The buttons are not matched to the limit on opening: even the row with a limit of 0 starts
    // with the next button shown. Only a page turn switches them.
    EXPECT_TRUE(story->m_btnHasNext->isVisible()) << "the next button shows, whatever the limit";
    EXPECT_FALSE(story->m_btnNoNext->isVisible());
}

INSTANTIATE_TEST_SUITE_P(
    Brains, StoryLimitTest,
    ::testing::Values(LimitCase{"NoBrains", {3, 2, 4}, 0, 3, 0},
                      LimitCase{"FiveBrainsOpenTheSecondChapter", {3, 2, 4}, 5, 5, 41},
                      LimitCase{"AllTwelveWithFiveChapters", {3, 2, 4, 1, 1}, 12, 11, 100},
                      LimitCase{"AllTwelveWithTooFewChapters", {3, 2, 4}, 12, 0, 100}),
    [](const ::testing::TestParamInfo<LimitCase>& param) { return std::string(param.param.name); });

TEST_F(StoryTest, TheBarSitsAtSixSeventhsOfTheScreenAboveTheBook) {
    setStory({1}, 0);
    GameStory* story = openStory();
    ASSERT_NE(story, nullptr);
    stage::Node* bar = story->childByTag(GameStory::kProgressBarTag);
    ASSERT_NE(bar, nullptr);
    EXPECT_NEAR(bar->position().x, 320, 1e-3);
    // The height 1136 is written as a double, so the division keeps its fraction: 6816 / 7 is
    // about 973.714, where integer division would give 973 and miss the tolerance.
    EXPECT_NEAR(bar->position().y, 1136.0 * 6 / 7, 1e-3);
    EXPECT_EQ(layer->m_storyLayer->zOrder(), 100);
}

TEST_F(StoryTest, NextStopsAtTheLastOpenPageAndEveryTurnPlaysTheSound) {
    setStory({3, 2, 4}, 0);
    GameStory* story = openStory();
    ASSERT_NE(story, nullptr);
    struct Step {
        const char* command;
        const char* page;
        bool hasNextShown;
    };
    // Each step starts from the page the one before it left, so the order matters. The limit is 3,
    // so the second nextPage reaches the last open page, c0p2, and swaps the buttons; the third
    // stays there. Going back shows the next button again, and prePage on c0p0 stays put but still
    // plays the sound.
    const Step steps[] = {
        {"nextPage", "c0p1", true}, {"nextPage", "c0p2", false}, {"nextPage", "c0p2", false},
        {"prePage", "c0p1", true},  {"prePage", "c0p0", true},   {"prePage", "c0p0", true},
    };
    for (const Step& step : steps) {
        const std::vector<std::string> events = turn(story, step.command);
        EXPECT_EQ(count(events, kPageSound), 1) << step.command << " to " << step.page;
        EXPECT_EQ(pageOf(story), step.page) << step.command;
        EXPECT_EQ(story->m_btnHasNext->isVisible(), step.hasNextShown)
            << step.command << " to " << step.page;
        EXPECT_EQ(story->m_btnNoNext->isVisible(), !step.hasNextShown)
            << step.command << " to " << step.page;
    }
}

TEST_F(StoryTest, WithoutTheTextsThePageSaysSoAndNextOnlySwitchesTheButtons) {
    // setStory is not called here, so the story opens without page names or page counts.
    GameStory* story = openStory();
    ASSERT_NE(story, nullptr);
    EXPECT_EQ(pageOf(story), "none have to show");
    EXPECT_EQ(story->m_pageCountLimit, 0);
    const std::vector<std::string> events = turn(story, "nextPage");
    EXPECT_EQ(count(events, kPageSound), 1);
    EXPECT_EQ(story->m_curPage, 0);
    EXPECT_FALSE(story->m_btnHasNext->isVisible());
    EXPECT_TRUE(story->m_btnNoNext->isVisible());
}

TEST_F(StoryTest, TheLimitIsTakenWhenTheStoryOpens) {
    setStory({1, 1}, 0);
    GameStory* story = openStory();
    ASSERT_NE(story, nullptr);
    // The count changes between opening and turning, while the limit is still the single page of
    // the first chapter.
    settings().setInt(SettingsKeys::kBrainCount.name, 3);
    turn(story, "nextPage");
    EXPECT_EQ(pageOf(story), "c0p0") << "a brain collected while it is open opens nothing yet";
}

TEST_F(StoryTest, CloseMakesTheGameplayLayerRemoveTheStory) {
    setStory({1}, 0);
    GameStory* story = openStory();
    ASSERT_NE(story, nullptr);
    press(buttonNamed(story, "UseItem@close"));
    EXPECT_EQ(layer->m_storyLayer, nullptr);
    // Clearing m_storyLayer alone would not prove the removal, so the layer's children are
    // searched for a story that is still attached.
    for (stage::Node* child : layer->children())
        EXPECT_EQ(dynamic_cast<GameStory*>(child), nullptr);
    layer->closeStoryLayer();
    EXPECT_EQ(layer->m_storyLayer, nullptr) << "a second close finds nothing";
}

TEST_F(StoryTest, OtherCommandsTurnNoPage) {
    setStory({3}, 0);
    GameStory* story = openStory();
    ASSERT_NE(story, nullptr);
    // Both halves of a command have to match: "next" is no page command under "UseItem", and
    // "nextPage" does nothing under "BuyItem", although that call still returns true.
    const std::vector<std::string> events = turn(story, "next");
    EXPECT_EQ(count(events, kPageSound), 0);
    EXPECT_TRUE(story->onResolveSelector("BuyItem", "nextPage"));
    EXPECT_EQ(pageOf(story), "c0p0");
}

}  // namespace
}  // namespace screens_test
