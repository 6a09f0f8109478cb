// The application: the launch keeps the host's view, sets the search path, the tick and the
// canvas, installs the purchase receiver and the trace fields, and opens on the gameplay scene;
// background and foreground only stop and restart the frame loop.
#include <thread>

#include "Classes/app/GameApp.h"
#include "Classes/data/Global.h"
#include "engine/app/purchase_report.h"
#include "engine/app/trace_fields.h"
#include "engine/base/main_thread.h"
#include "engine/core/engine.h"
#include "tests/game/gameplay_fixture.h"

namespace {

using namespace game_test;

// The launch runs the first scene itself: no scene runs before it.
class AppTest : public GameplayTest {
protected:
    void SetUp() override {
        GameplayTest::SetUp();
        stage::Engine::shared().reset();
    }
    void TearDown() override {
        stage::setPurchaseReceiver({});
        stage::setTraceFieldProvider("gameplay", {});
        GameplayTest::TearDown();
    }
};

TEST_F(AppTest, LaunchKeepsTheHostsViewAndOpensOnTheGameplayScene) {
    stage::Engine& engine = stage::Engine::shared();
    engine.setView(stage::View::create("host", {320, 568}));
    stage::View* hostView = engine.view();
    stage::FileUtils::shared().setSearchPaths({});
    GameApp app;
    EXPECT_TRUE(app.launch());
    EXPECT_EQ(engine.view(), hostView);
    EXPECT_EQ(hostView->designSize(), stage::Size(640, 1136));
    EXPECT_EQ(hostView->fitPolicy(), stage::FitPolicy::ExactFit);
    EXPECT_EQ(stage::FileUtils::shared().searchPaths(), std::vector<std::string>{"spriteBuilder"});
    EXPECT_DOUBLE_EQ(engine.frameIntervalSec(), 1.0 / 60.0);
    ASSERT_NE(engine.runningScene(), nullptr);
    ASSERT_FALSE(engine.runningScene()->children().empty());
    auto* gameLayer = dynamic_cast<GameLayer*>(engine.runningScene()->children().front());
    ASSERT_NE(gameLayer, nullptr);
    EXPECT_EQ(Global::getInstance()->m_gameLayer, gameLayer);
    EXPECT_EQ(stage::traceFieldProviderCount(), 1);
}

TEST_F(AppTest, WithoutAViewTheLaunchMakesOneNamedBird) {
    stage::Engine::shared().setView(nullptr);
    GameApp app;
    app.launch();
    ASSERT_NE(stage::Engine::shared().view(), nullptr);
    EXPECT_EQ(stage::Engine::shared().view()->name(), "Bird");
    EXPECT_EQ(stage::Engine::shared().view()->designSize(), stage::Size(640, 1136));
}

TEST_F(AppTest, AHostPurchaseFromAnotherThreadReachesTheGameOnTheMainThread) {
    GameApp app;
    app.launch();
    const int before = MyPlayer::getInstance()->getGameRemaining();
    std::thread store([] { EXPECT_TRUE(stage::reportPurchase(R"({"itemCount":2})")); });
    store.join();
    EXPECT_EQ(MyPlayer::getInstance()->getGameRemaining(), before) << "not before the main thread's next tick";
    stage::takeRecordedEvents();
    stage::Engine::shared().tick();
    EXPECT_EQ(count(stage::takeRecordedEvents(), "notify:BUY_ITEM_SUCCESS"), 1);
    EXPECT_EQ(MyPlayer::getInstance()->getGameRemaining(), before + 2);
}

TEST_F(AppTest, TheBackgroundFreezesTheRunAndTouchesNoSound) {
    GameApp app;
    app.launch();
    ticks(40);
    auto* gameLayer = dynamic_cast<GameLayer*>(stage::Engine::shared().runningScene()->children().front());
    ASSERT_NE(gameLayer, nullptr);
    const stage::Vec2 bird = gameLayer->m_bird->position();
    const GameState state = gameLayer->m_gameState;
    stage::takeRecordedEvents();
    app.enteredBackground();
    ticks(30);
    EXPECT_EQ(gameLayer->m_bird->position(), bird);
    EXPECT_TRUE(stage::takeRecordedEvents().empty());
    app.willEnterForeground();
    EXPECT_TRUE(stage::takeRecordedEvents().empty());
    EXPECT_EQ(gameLayer->m_gameState, state);
    ticks(1);
    EXPECT_NE(gameLayer->m_bird->position(), bird) << "the run goes on from the same tick";
}

}  // namespace
