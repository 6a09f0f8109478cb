// The application: the launch keeps the host's view, sets the search path, the tick and the
// canvas, installs the purchase receiver and the trace fields, and runs a first scene;
// background and foreground only stop and restart the frame loop.
#include <thread>

#include "Classes/app/GameApp.h"
#include "engine/app/trace_fields.h"
#include "engine/core/engine.h"
#include "engine/host/purchase_channel.h"
#include "tests/game/gameplay_fixture.h"

namespace {

using namespace game_test;

// The launch runs the first scene itself: no scene runs before it. The tests that watch a run
// add a gameplay layer of their own to whatever scene the launch opened.
class AppTest : public GameplayTest {
  protected:
    void SetUp() override {
        GameplayTest::SetUp();
        stage::Engine::shared().reset();
    }
    void TearDown() override {
        stage::setPurchaseHandler({});
        stage::setTraceFieldProvider("gameplay", {});
        GameplayTest::TearDown();
    }
    void launch() {
        EXPECT_TRUE(m_app.launch());
        ASSERT_NE(stage::Engine::shared().runningScene(), nullptr);
        scene = stage::Engine::shared().runningScene();
    }

    GameApp m_app;
};

TEST_F(AppTest, LaunchKeepsTheHostsViewSetsTheCanvasAndTheTickAndRunsAFirstScene) {
    stage::Engine& engine = stage::Engine::shared();
    engine.setView(stage::View::create("host", {320, 568}));
    stage::View* hostView = engine.view();
    stage::FileUtils::shared().setSearchPaths({});
    launch();
    EXPECT_EQ(engine.view(), hostView);
    EXPECT_EQ(hostView->designSize(), stage::Size(640, 1136));
    EXPECT_EQ(hostView->fitPolicy(), stage::FitPolicy::ExactFit);
    EXPECT_EQ(stage::FileUtils::shared().searchPaths(), std::vector<std::string>{"spriteBuilder"});
    EXPECT_DOUBLE_EQ(engine.frameIntervalSec(), 1.0 / 60.0);
    EXPECT_EQ(stage::traceFieldProviderCount(), 1);
}

TEST_F(AppTest, WithoutAViewTheLaunchMakesOneNamedBird) {
    stage::Engine::shared().setView(nullptr);
    launch();
    ASSERT_NE(stage::Engine::shared().view(), nullptr);
    EXPECT_EQ(stage::Engine::shared().view()->name(), "Bird");
    EXPECT_EQ(stage::Engine::shared().view()->designSize(), stage::Size(640, 1136));
}

TEST_F(AppTest, AHostPurchaseFromAnotherThreadReachesTheGameOnTheMainThread) {
    launch();
    makeLayer();
    const int before = MyPlayer::getInstance()->getGameRemaining();
    std::thread store(
        [] { stage::deliverPurchase(stage::readPurchaseResult(R"({"itemCount":2})")); });
    store.join();
    EXPECT_EQ(MyPlayer::getInstance()->getGameRemaining(), before)
        << "not before the main thread's next tick";
    stage::takeRecordedEvents();
    stage::Engine::shared().tick();
    EXPECT_EQ(count(stage::takeRecordedEvents(), "notify:BUY_ITEM_SUCCESS"), 1);
    EXPECT_EQ(MyPlayer::getInstance()->getGameRemaining(), before + 2);
}

TEST_F(AppTest, TheBackgroundFreezesTheRunAndTouchesNoSound) {
    launch();
    makeLayer();
    ticks(40);
    const stage::Vec2 bird = layer->m_bird->position();
    const float background = layer->m_animBg1->position().x;
    stage::takeRecordedEvents();
    m_app.enteredBackground();
    ticks(30);
    EXPECT_EQ(layer->m_bird->position(), bird);
    EXPECT_EQ(layer->m_animBg1->position().x, background);
    EXPECT_TRUE(stage::takeRecordedEvents().empty());
    m_app.willEnterForeground();
    EXPECT_TRUE(stage::takeRecordedEvents().empty());
    ticks(1);
    EXPECT_EQ(layer->m_animBg1->position().x, background - SCR_RUN_SPED)
        << "the run goes on from the same tick";
}

}  // namespace
