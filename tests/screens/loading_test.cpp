// The sheet loader behind the loading screen, the loading screen itself and its two bars.
#include <cmath>

#include "Classes/app/StartScene.h"
#include "Classes/data/GameLoading.h"
#include "Classes/data/LoadingBar.h"
#include "Classes/data/ProgressShowBar.h"
#include "Classes/data/ResourceManager.h"
#include "engine/files/file_utils.h"
#include "engine/resources/sprite_frame_cache.h"
#include "engine/resources/texture_cache.h"
#include "engine/sprite/progress_bar.h"
#include "engine/sprite/sprite.h"
#include "engine/text/label.h"
#include "tests/screens/screens_fixture.h"

namespace screens_test {
namespace {

class LoadingTest : public ScreensTest {
  protected:
    // A receiver registered for the progress reports.
    PercentProbe* listen() {
        // Each call makes a fresh probe and registers it in place of the last, so a test that
        // calls listen again starts with an empty record.
        probe = PercentProbe::create();
        resources()->registerNotifyLoading(probe, &PercentProbe::hear);
        return probe;
    }
    static ResourceManager* resources() { return ResourceManager::getInstance(); }
    static bool hasFrame(const std::string& name) {
        // Frames are looked up by their own name and not by their sheet, so one frame stands for
        // its whole sheet having been added.
        return stage::SpriteFrameCache::shared().frame(name) != nullptr;
    }

    // Null until listen has run; tests without a receiver must not touch it.
    PercentProbe* probe = nullptr;
};

// A counter of completions, for the bar's receiver.
class FullProbe : public stage::Object {
  public:
    // The new object is autoreleased, so whoever needs it beyond the current tick has to hold a
    // reference.
    static FullProbe* create() { return stage::autoreleased(new FullProbe); }
    void full() { ++calls; }
    int calls = 0;
};

TEST_F(LoadingTest, FourSheetsReportEachShareThenOneHundredOnceMore) {
    // The group is written straight into the manager's table, which lets a test choose the number
    // of sheets. Each sheet is worth 100 / 4 = 25, and the end of the list sends a further 100 of
    // its own, hence five reports for four sheets.
    resources()->m_resourceGroups["game"] = sheetNames(4);
    listen();
    resources()->preLoad(LOADING_CONTENT_GAME);
    // Nothing may be reported from inside preLoad when there are sheets to load; the reports come
    // with the ticks that pick up the decoded images.
    EXPECT_TRUE(probe->heard.empty()) << "the images decode off the main thread";
    tickThroughImageLoads();
    EXPECT_EQ(probe->heard, (std::vector<int32_t>{25, 50, 75, 100, 100}));
    for (const char* frame : {"s1.png", "s2.png", "s3.png", "s4.png"})
        EXPECT_TRUE(hasFrame(frame)) << frame;
    EXPECT_NE(stage::TextureCache::shared().find("sheets/s4.png"), nullptr);
}

TEST_F(LoadingTest, SheetsLoadOneAtATimeInListOrder) {
    resources()->m_resourceGroups["game"] = sheetNames(3);
    listen();
    resources()->preLoad(LOADING_CONTENT_GAME);
    // With three sheets listed only one image is waiting, because the next is requested once the
    // one before it has arrived.
    EXPECT_EQ(stage::TextureCache::shared().pendingLoads(), 1);
    tickThroughImageLoads();
    ASSERT_EQ(probe->heard.size(), 4u);
    // Thirds do not divide evenly: 33.3 and 66.7 are cut to 33 and 66, and the third sheet still
    // gives a full 100.
    EXPECT_EQ(probe->heard, (std::vector<int32_t>{33, 66, 100, 100}));
}

TEST_F(LoadingTest, ProgressIsTheFractionTimesOneHundredTruncated) {
    // The third case tells cutting from rounding: 0.999 * 100 = 99.9 must be reported as 99, so
    // 100 is not shown before the load is complete.
    const std::pair<float, int32_t> cases[] = {{0.0f, 0}, {0.25f, 25}, {0.999f, 99}, {1.0f, 100}};
    listen();
    for (const auto& [fraction, percent] : cases) {
        probe->heard.clear();
        resources()->loadingCallBack(fraction);
        EXPECT_EQ(probe->heard, std::vector<int32_t>{percent}) << fraction;
    }
}

TEST_F(LoadingTest, ANullReceiverKeepsTheLastOne) {
    listen();
    // Receiver and method are both required. One call lacks the receiver and the next lacks the
    // method, and after both the first probe still hears the 50.
    resources()->registerNotifyLoading(nullptr, &PercentProbe::hear);
    resources()->registerNotifyLoading(
        PercentProbe::create(), static_cast<ResourceManager::LoadingPercentCallback>(nullptr));
    resources()->loadingCallBack(0.5f);
    EXPECT_EQ(probe->heard, std::vector<int32_t>{50});
}

TEST_F(LoadingTest, WithoutAReceiverReportsGoNowhere) {
    resources()->m_resourceGroups["game"] = sheetNames(1);
    // No listen call comes before this, so the load has to run to its end without anyone to report
    // to.
    resources()->preLoad(LOADING_CONTENT_GAME);
    tickThroughImageLoads();
    EXPECT_TRUE(hasFrame("s1.png"));
}

TEST_F(LoadingTest, AnEmptyOrMissingGroupCompletesAtOnce) {
    // The two ways of having nothing to load: a group that is listed but empty, and one that is
    // not in the table at all. No tick runs here, so the single 100 comes from within preLoad.
    resources()->m_resourceGroups["menu"] = {};
    const LoadingContent contents[] = {LOADING_CONTENT_MENU, LOADING_CONTENT_MAP};
    for (LoadingContent content : contents) {
        listen();
        resources()->preLoad(content);
        EXPECT_EQ(probe->heard, std::vector<int32_t>{100}) << content;
        EXPECT_EQ(stage::TextureCache::shared().pendingLoads(), 0);
    }
}

TEST_F(LoadingTest, HomeLoadsOncePerProcess) {
    resources()->m_resourceGroups["home"] = sheetNames(2);
    listen();
    resources()->preLoad(LOADING_CONTENT_HOME);
    tickThroughImageLoads();
    EXPECT_EQ(probe->heard, (std::vector<int32_t>{50, 100, 100}));
    // This flag is what makes the second request below finish at once, with a single 100 and no
    // image requested.
    EXPECT_TRUE(resources()->m_homeLoaded);

    probe->heard.clear();
    resources()->preLoad(LOADING_CONTENT_HOME);
    EXPECT_EQ(probe->heard, std::vector<int32_t>{100});
    EXPECT_EQ(stage::TextureCache::shared().pendingLoads(), 0);
}

TEST_F(LoadingTest, AGameLoadAfterAnotherGroupStartsAtTheGroupsFirstSheet) {
    // The menu load moves the manager's place in the list on by one. If the next load did not
    // begin again at the start, it would skip s1, which is why the frames of both sheets are
    // checked at the end.
    resources()->m_resourceGroups["menu"] = {"sheets/s4"};
    resources()->m_resourceGroups["game"] = sheetNames(2);
    listen();
    resources()->preLoad(LOADING_CONTENT_MENU);
    tickThroughImageLoads();
    // Forgets the menu's reports, so that the list below belongs to the game load alone.
    probe->heard.clear();
    resources()->preLoad(LOADING_CONTENT_GAME);
    tickThroughImageLoads();
    EXPECT_EQ(probe->heard, (std::vector<int32_t>{50, 100, 100}));
    EXPECT_TRUE(hasFrame("s1.png"));
    EXPECT_TRUE(hasFrame("s2.png"));
}

TEST_F(LoadingTest, ASheetWhosePictureFailsStillAddsItsFramesAndCounts) {
    // The sheet without a picture comes first, so the test also shows that the failure does not
    // stop the sheets after it. It still counts as one of two and reports 50.
    resources()->m_resourceGroups["game"] = {"sheets/nopicture", "sheets/s1"};
    listen();
    resources()->preLoad(LOADING_CONTENT_GAME);
    tickThroughImageLoads();
    EXPECT_EQ(probe->heard, (std::vector<int32_t>{50, 100, 100}));
    EXPECT_TRUE(hasFrame("nopicture.png"));
    EXPECT_TRUE(hasFrame("s1.png"));
}

TEST_F(LoadingTest, OnlyTheLoadingContentIsEverUnloaded) {
    stage::SpriteFrameCache::shared().addSheet("common/loadtps.plist", "common/loadtps.png");
    for (LoadingContent other :
         {LOADING_CONTENT_GAME, LOADING_CONTENT_HOME, LOADING_CONTENT_MENU}) {
        // The result is true whether or not something was unloaded, so only the frame lookup shows
        // what really happened.
        EXPECT_TRUE(resources()->preRemove(other));
        EXPECT_TRUE(hasFrame("loadtps.png")) << other;
    }
    EXPECT_TRUE(resources()->preRemove(LOADING_CONTENT_LOADING));
    EXPECT_FALSE(hasFrame("loadtps.png"));
    // The texture must go along with the frames; dropping the frames alone would leave the picture
    // in the cache.
    EXPECT_EQ(stage::TextureCache::shared().find("common/loadtps.png"), nullptr);
}

TEST_F(LoadingTest, TheBarTellsItsReceiverOnce0_3SecondsAfterTheLastChangeTo100) {
    LoadingBar* bar = LoadingBar::create();
    ASSERT_NE(bar, nullptr);
    scene->addChild(bar);
    // The bar only borrows its receiver.
    const stage::RefPtr<FullProbe> full(FullProbe::create());
    bar->registerFullNoitfy(full.get(), &FullProbe::full);
    for (int percent : {25, 50, 75}) {
        bar->setPercent(percent);
        ticks(1);
    }
    bar->setPercent(100);
    int ticksToFull = 0;
    // The limit of 120 ticks ends the loop if the receiver is never called, so the test fails and
    // does not hang.
    while (full->calls == 0 && ticksToFull < 120) {
        ticks(1);
        ++ticksToFull;
        // Sends 100 again one tick into the wait. If the repeat restarted the 0.3 s, the call
        // would come at 1 + 18 = 19 ticks and not at 18.
        if (ticksToFull == 1)
            bar->setPercent(100);
    }
    EXPECT_EQ(ticksToFull, 18) << "0.3 s of ticks after the change to 100, the repeat ignored";
    EXPECT_FLOAT_EQ(bar->m_progress->percent(), 100);
    EXPECT_EQ(bar->getPercent(), 100);
    // Another second goes by to show that the completion is reported once and not on each tick
    // spent at 100.
    ticks(60);
    EXPECT_EQ(full->calls, 1);
}

TEST_F(LoadingTest, TheBarFillsFromTheLeftAboveItsFrame) {
    LoadingBar* bar = LoadingBar::create();
    ASSERT_NE(bar, nullptr);
    // The midpoint at x 0 fixes the left edge, and the change rate (1, 0) lets only the width
    // follow the percentage while the height stays full.
    EXPECT_EQ(bar->m_progress->midpoint(), stage::Vec2(0, 0));
    EXPECT_EQ(bar->m_progress->barChangeRate(), stage::Vec2(1, 0));
    EXPECT_FLOAT_EQ(bar->m_progress->position().y, bar->m_background->position().y + 31);
    EXPECT_GT(bar->m_progress->zOrder(), bar->m_background->zOrder());
}

TEST_F(LoadingTest, BarsNeedBothPictures) {
    // Points the files at a folder without the bars' pictures. create must then give null and not
    // a half-built bar, so callers have to check its result.
    stage::FileUtils::shared().setResourceRoot(ownerWelcomeRoot());
    EXPECT_EQ(LoadingBar::create(), nullptr);
    EXPECT_EQ(ProgressShowBar::create(), nullptr);
}

TEST_F(LoadingTest, TheShowBarWritesItsPercentAndIgnoresARepeat) {
    ProgressShowBar* bar = ProgressShowBar::create();
    ASSERT_NE(bar, nullptr);
    scene->addChild(bar);
    EXPECT_EQ(bar->m_label->text(), "0%");
    EXPECT_FLOAT_EQ(bar->m_label->position().y, 31);
    bar->setPercent(41);
    ticks(1);
    EXPECT_EQ(bar->m_label->text(), "41%");
    EXPECT_FLOAT_EQ(bar->m_progress->percent(), 41);

    // Writes a marker into the label from outside. A bar that rewrote its text for an unchanged
    // percentage would replace it.
    bar->m_label->setText("touched");
    bar->setPercent(41);
    EXPECT_EQ(bar->m_label->text(), "touched") << "the same percent changes nothing";
    // Going to 40 and back makes 41 a real change again, so the label is rewritten and the marker
    // disappears.
    bar->setPercent(40);
    bar->setPercent(41);
    EXPECT_EQ(bar->m_label->text(), "41%");
}

TEST_F(LoadingTest, TheLoadingScreenShowsItsPictureAndBarWhileItLoads) {
    // The list must be in place before the screen is created, because creating it already requests
    // the first sheet; no tick runs in this test.
    resources()->m_resourceGroups["game"] = sheetNames(2);
    stage::Scene* loading = GameLoading::createScene(LOADING_CONTENT_GAME);
    ASSERT_EQ(loading->children().size(), 1u);
    auto* screen = dynamic_cast<GameLoading*>(loading->children().front());
    ASSERT_NE(screen, nullptr);
    // The screen's parts are found by tag: 0 is the background and 1 the bar, which the hand-over
    // test below relies on too.
    stage::Node* background = screen->childByTag(0);
    ASSERT_NE(dynamic_cast<stage::Sprite*>(background), nullptr);
    EXPECT_EQ(background->position(), stage::Vec2(320, 568));
    auto* bar = dynamic_cast<LoadingBar*>(screen->childByTag(1));
    ASSERT_NE(bar, nullptr);
    EXPECT_NEAR(bar->position().x, 320, 1e-3);
    // The bar is centred across the 640 wide screen and sits a fifth of the way up: 1136 / 5 =
    // 227.2.
    EXPECT_NEAR(bar->position().y, 1136.0 / 5, 1e-3);
    EXPECT_EQ(resources()->m_loadingTarget.get(), screen);
    EXPECT_EQ(stage::TextureCache::shared().pendingLoads(), 1) << "the load starts with the screen";
}

// The whole hand-over: the loading screen replaces the running scene, the bar fills as each
// sheet arrives, and 0.3 s after 100 the loading sheet goes and the next scene starts.
struct HandOverCase {
    // Becomes the last part of the test's name, so it must differ between cases and use only
    // characters that googletest allows there.
    const char* name;
    LoadingContent content;
    std::vector<std::string> sheets;
    // When false, the group is left out of the manager's table and the sheets field is not used.
    bool groupListed;
    bool gameplayFollows;  // otherwise the start screen
};

// Takes the probes and helpers from LoadingTest and adds the parameter, so the cases below run on
// the same fixture as the single tests.
class LoadingHandOverTest : public LoadingTest,
                            public ::testing::WithParamInterface<HandOverCase> {};

TEST_P(LoadingHandOverTest, TheNextSceneStartsOnceTheBarIsFull) {
    const HandOverCase& c = GetParam();
    if (c.groupListed)
        resources()->m_resourceGroups[c.content == LOADING_CONTENT_HOME ? "home" : "game"] =
            c.sheets;
    // Loaded by hand so that the last check can see it go; without it the frame would be missing
    // from the start and the check would prove nothing.
    stage::SpriteFrameCache::shared().addSheet("common/loadtps.plist", "common/loadtps.png");
    GameLoading::StartLoadingScene(c.content);
    // The loading scene takes over on the next tick, so the screen can be looked up only after
    // this one.
    ticks(1);
    auto* screen = runningMain<GameLoading>();
    ASSERT_NE(screen, nullptr);
    auto* bar = dynamic_cast<LoadingBar*>(screen->childByTag(1));
    ASSERT_NE(bar, nullptr);
    // Brings in the images still waiting. With a missing group there are none, and the bar gets
    // its 100 at once.
    tickThroughImageLoads();
    EXPECT_EQ(bar->getPercent(), 100);
    // The two waits lie on either side of the bar's 0.3 s delay: after 0.25 s the loading screen
    // is still running, and after 0.35 s it has been replaced.
    seconds(0.25);
    EXPECT_EQ(runningMain<GameLoading>(), screen) << "the bar is still filling";
    seconds(0.1);
    EXPECT_EQ(runningMain<GameLoading>(), nullptr);
    // Both scene types are checked each time, so a hand-over to the wrong scene fails as well as
    // one that does not happen.
    EXPECT_EQ(runningMain<GameLayer>() != nullptr, c.gameplayFollows);
    EXPECT_EQ(runningMain<StartScene>() != nullptr, !c.gameplayFollows);
    EXPECT_FALSE(hasFrame("loadtps.png")) << "the loading sheet is let go";
}

INSTANTIATE_TEST_SUITE_P(
    Contents, LoadingHandOverTest,
    ::testing::Values(
        HandOverCase{"GameOfOneSheet", LOADING_CONTENT_GAME, {"sheets/s1"}, true, true},
        HandOverCase{"GameOfFourSheets", LOADING_CONTENT_GAME, sheetNames(4), true, true},
        HandOverCase{"GameGroupMissing", LOADING_CONTENT_GAME, {}, false, true},
        HandOverCase{"Home", LOADING_CONTENT_HOME, sheetNames(2), true, false},
        HandOverCase{"HomeGroupMissing", LOADING_CONTENT_HOME, {}, false, false}),
    [](const ::testing::TestParamInfo<HandOverCase>& param) {
        // Without this function googletest would number the cases; with it a failing case is
        // reported by its own name.
        return std::string(param.param.name);
    });

}  // namespace
}  // namespace screens_test
