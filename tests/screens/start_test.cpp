// The start screen: the welcome plays at once, its end prepares the account values and hands
// over to the loading screen of the game; the start screen's dialog marks a new game.
#include "Classes/Base/SceneCommandHooks.h"
#include "Classes/app/DialogLayer.h"
#include "Classes/app/GameApp.h"
#include "Classes/app/StartLayer.h"
#include "Classes/app/StartScene.h"
#include "Classes/data/CLocalDataUtils.h"
#include "Classes/data/GameLoading.h"
#include "Classes/data/Global.h"
#include "Classes/data/MyPlayer.h"
#include "Classes/data/SettingsKeys.h"
#include "Classes/game/GameEndLayer.h"
#include "Classes/game/GameView.h"
#include "Classes/platform/PlatformTools.h"
#include "engine/app/trace_fields.h"
#include "engine/files/file_utils.h"
#include "engine/host/purchase_channel.h"
#include "engine/scenefile/loader_registry.h"
#include "engine/scenefile/scene_reader.h"
#include "engine/text/label.h"
#include "tests/screens/screens_fixture.h"

#include <filesystem>
#include <thread>

namespace screens_test {
namespace {

namespace fs = std::filesystem;
using StartTest = ScreensTest;

StartScene* showStartScreen() {
    stage::Engine::shared().replaceScene(StartScene::createScene());
    // The tick lets the replacement take effect before the running scene is read.
    stage::Engine::shared().tick();
    auto* running = stage::Engine::shared().runningScene();
    return running->children().empty() ? nullptr
                                       : dynamic_cast<StartScene*>(running->children().front());
}

TEST_F(StartTest, TheAppOpensOnTheStartScreenAndChangeSceneReachesTheLoadingScreen) {
    // Launching the app fills these process-wide hooks, so the earlier ones are kept and put back
    // at the end, where the purchase handler and the trace provider are cleared too.
    const SceneCommandHooks saved = sceneCommandHooks();
    stage::Engine::shared().reset();
    GameApp app;
    EXPECT_TRUE(app.launch());
    EXPECT_NE(runningMain<StartScene>(), nullptr);
    ASSERT_TRUE(sceneCommandHooks().startLoadingScene);
    sceneCommandHooks().startLoadingScene(LOADING_CONTENT_HOME);
    ticks(1);
    auto* loading = runningMain<GameLoading>();
    ASSERT_NE(loading, nullptr);
    EXPECT_EQ(loading->m_loadingType, LOADING_CONTENT_HOME);
    sceneCommandHooks() = saved;
    stage::setPurchaseHandler({});
    stage::setTraceFieldProvider("gameplay", {});
}

// Starting from 1 remaining game, purchases of 3 and 2 must give 6. Each is delivered on another
// thread, joined before the tick. Since eventsOfTicks first drops earlier events, counting two
// notifications shows that the credits were made during the ticks, not on the delivering thread.
TEST_F(StartTest, PurchasesDuringTheStartAndLoadingScreensAreCreditedOnceSavedAndShownLater) {
    stage::setPurchaseHandler(PlatformTools::invokeBuyItem);
    MyPlayer::getInstance()->saveGameRemaining(1);
    ASSERT_NE(showStartScreen(), nullptr);
    std::thread([] { stage::deliverPurchase({3}); }).join();
    std::vector<std::string> events = eventsOfTicks(1);
    GameLoading::StartLoadingScene(LOADING_CONTENT_GAME);
    ticks(1);
    ASSERT_NE(runningMain<GameLoading>(), nullptr);
    std::thread([] { stage::deliverPurchase({2}); }).join();
    const std::vector<std::string> loadingEvents = eventsOfTicks(1);
    events.insert(events.end(), loadingEvents.begin(), loadingEvents.end());
    stage::setPurchaseHandler({});
    EXPECT_EQ(count(events, "notify:BUY_ITEM_SUCCESS"), 2);
    EXPECT_EQ(MyPlayer::getInstance()->getGameRemaining(), 6);
    // A second store opened on the same folder reads the saved file, so a value held only in the
    // shared store's memory would not pass.
    stage::SettingsStore onDisk;
    ASSERT_TRUE(onDisk.open(fs::path(settings().path()).parent_path().string()));
    EXPECT_EQ(onDisk.getInt(SettingsKeys::kGameRemaining.name), 6) << "flushed when credited";

    scene = stage::Engine::shared().runningScene();  // the next gameplay layer goes in there
    makeGameLayer();
    EXPECT_EQ(layer->m_gameView->m_labGameRemaining->text(), "X6");
    layer->createGameEndLayer();
    seconds(0.15);
    EXPECT_EQ(layer->m_gameEndLayer->m_labGameRemaining->text(), "X6");
}

// No tick runs in this test: whatever is found here was done by createScene alone, including the
// two loader registrations.
TEST_F(StartTest, TheWelcomeIsReadAndAlreadyPlayingBeforeTheSceneIsShown) {
    stage::Scene* first = StartScene::createScene();
    ASSERT_EQ(first->children().size(), 1u);
    auto* start = dynamic_cast<StartScene*>(first->children().front());
    ASSERT_NE(start, nullptr);
    ASSERT_EQ(start->children().size(), 1u);
    auto* welcome = dynamic_cast<StartLayer*>(start->children().front());
    ASSERT_NE(welcome, nullptr);
    EXPECT_EQ(welcome->anchor(), stage::Vec2(0, 0));
    EXPECT_TRUE(welcome->isRunning()) << "its timeline moves before the scene runs";
    EXPECT_FALSE(first->isRunning());
    EXPECT_GT(welcome->actionCount(), 0);
    stage::NodeLoaderRegistry& registry = stage::NodeLoaderRegistry::shared();
    EXPECT_NE(registry.loader("StartLayer"), nullptr);
    EXPECT_NE(registry.loader("DialogLayer"), nullptr);
}

// "WelcomeEnd" after 0.5 s: a first start ("Version" below 1.0) gives the account values their
// first-start values before the ordinary copy; a later start only copies.
struct WelcomeEndCase {
    // Becomes the suffix of the generated test's name, so it must be unique and alphanumeric.
    const char* name;
    float storedVersion;  // 0: never stored
    int storedLevel;
    // 101 is the first-start value, which replaces the stored 7; a later start keeps the 7.
    int levelAfter;
};

class WelcomeEndTest : public StartTest, public ::testing::WithParamInterface<WelcomeEndCase> {};

TEST_P(WelcomeEndTest, TheWelcomesEndLeadsToTheGamesLoadingScreen) {
    const WelcomeEndCase& c = GetParam();
    // For zero the key is left unwritten, so the case covers a missing version rather than a
    // stored 0.
    if (c.storedVersion > 0)
        settings().setFloat(SettingsKeys::kAccountVersion.name, c.storedVersion);
    settings().setInt("game_level", c.storedLevel);
    ASSERT_NE(showStartScreen(), nullptr);
    // 27 ticks, plus the one in showStartScreen, stay short of the 30 that make 0.5 s; the 6 ticks
    // after them go past it. The two checks thus hold the hand-over to a narrow window.
    seconds(0.45);
    EXPECT_NE(runningMain<StartScene>(), nullptr);
    seconds(0.1);
    auto* loading = runningMain<GameLoading>();
    ASSERT_NE(loading, nullptr);
    EXPECT_EQ(loading->m_loadingType, LOADING_CONTENT_GAME);
    // A missing version and 0.5 both end at 1.0, and a stored 1.0 stays.
    EXPECT_FLOAT_EQ(settings().getFloat(SettingsKeys::kAccountVersion.name, 0),
                    std::max(c.storedVersion, 1.0f));
    EXPECT_EQ(settings().getInt("game_level", 0), c.levelAfter);
}

INSTANTIATE_TEST_SUITE_P(Starts, WelcomeEndTest,
                         ::testing::Values(WelcomeEndCase{"FirstStart", 0, 7, 101},
                                           WelcomeEndCase{"OlderData", 0.5f, 7, 101},
                                           WelcomeEndCase{"LaterStart", 1.0f, 7, 7}),
                         [](const ::testing::TestParamInfo<WelcomeEndCase>& param) {
                             return std::string(param.param.name);
                         });

TEST_F(StartTest, WithoutAWelcomeEndTheAppStaysOnTheStartScreen) {
    // A welcome aiming "WelcomeEnd" at the owner, and no welcome file at all.
    const std::string roots[] = {ownerWelcomeRoot(), ownerWelcomeRoot() + "/none"};
    for (const std::string& root : roots) {
        // The second root names a folder that setup does not create, so no welcome can be read
        // there, yet a StartScene is still expected.
        stage::FileUtils::shared().setResourceRoot(root);
        StartScene* start = showStartScreen();
        ASSERT_NE(start, nullptr) << root;
        // 120 ticks, four times what the ordinary welcome needs to end.
        seconds(2);
        // Comparing the pointer also rules out a new start screen in place of the first.
        EXPECT_EQ(runningMain<StartScene>(), start) << root;
    }
}

TEST_F(StartTest, OnlyWelcomeEndAimedAtTheLayerBindsAHandler) {
    StartLayer* welcome = StartLayer::create();
    StartLayer* other = StartLayer::create();
    // A handler is bound when the target is the layer itself and the name matches; the next two
    // checks break one condition each.
    EXPECT_TRUE(welcome->resolveTimelineCallback(welcome, "WelcomeEnd"));
    EXPECT_FALSE(welcome->resolveTimelineCallback(other, "WelcomeEnd"));
    EXPECT_FALSE(welcome->resolveTimelineCallback(welcome, "End"));
    EXPECT_FALSE(welcome->resolveControlSelector(welcome, "getString"));
    EXPECT_FALSE(welcome->resolveMenuItemSelector(welcome, "getString"));
}

// A start-screen dialog read after the start screen registered its loader.
class DialogLayerTest : public StartTest {
  protected:
    DialogLayer* readDialog() {
        // Called for its side effect of registering the loaders the reader needs; the returned
        // scene is not used. Without the DialogLayer loader the file could not be read as that
        // type.
        StartScene::create();
        stage::SceneReader* reader =
            stage::SceneReader::create(stage::NodeLoaderRegistry::shared());
        auto* dialog = dynamic_cast<DialogLayer*>(reader->readFile("Dialog.ccbi"));
        // A failed read or another root type gives null, for the callers to assert on.
        if (dialog)
            scene->addChild(dialog, 300);
        return dialog;
    }
};

TEST_F(DialogLayerTest, ItsNewGameButtonMarksTheRunningGameOnly) {
    makeGameLayer();
    DialogLayer* dialog = readDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->name(), "DialogLayer");
    // The old-game button goes first, while the flag is false, so the later change can come from
    // the new-game button alone.
    press(buttonNamed(dialog, "UseItem@oldGame"));
    EXPECT_FALSE(layer->m_isNewGame);
    press(buttonNamed(dialog, "UseItem@newGame"));
    EXPECT_TRUE(layer->m_isNewGame);
}

TEST_F(DialogLayerTest, OutsideAGameTheNewGameButtonChangesNothing) {
    ASSERT_EQ(Global::getInstance()->m_gameLayer, nullptr);
    DialogLayer* dialog = readDialog();
    ASSERT_NE(dialog, nullptr);
    // The selector counts as handled even with no game layer to mark, and none may be created as a
    // result.
    EXPECT_TRUE(dialog->onResolveSelector("UseItem", "newGame"));
    EXPECT_EQ(Global::getInstance()->m_gameLayer, nullptr);
}

}  // namespace
}  // namespace screens_test
