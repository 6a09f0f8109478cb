/*
 * Checks the engine's tick as a whole: the order of its phases, the moment a scene swap takes
 * effect, stopping and restarting the loop, the release of pooled objects and the length of the
 * time step. The tests hang small callbacks on the phases, run ticks on the shared engine and
 * compare what the callbacks noted. The last test needs no engine tick and covers how a view maps
 * frame points to design points.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/main_thread.h"
#include "engine/core/actions.h"
#include "tests/core/engine_fixture.h"

namespace stage {
namespace {

using EngineTest = testing::EngineFixture;

// Writes its calls into a log owned by the test, which must outlive the node. The exit is noted
// before the base class handles it and the enter after.
class Tracer : public Node {
  public:
    explicit Tracer(std::vector<std::string>* log) : m_log(log) {}
    void update(float) override { m_log->push_back("update"); }
    void onEnterStage() override {
        Node::onEnterStage();
        m_log->push_back("enter");
    }
    void onExitStage() override {
        m_log->push_back("exit");
        Node::onExitStage();
    }

  private:
    std::vector<std::string>* m_log;
};

TEST_F(EngineTest, OneTickRunsItsPhasesInOrder) {
    std::vector<std::string> log;
    Engine& engine = Engine::shared();
    auto* tracer = createNode<Tracer>(&log);
    scene->addChild(tracer);
    // Adding the node to the running scene has already logged an "enter", which is not part of the
    // tick.
    log.clear();
    tracer->startUpdate();
    tracer->schedule(
        "timer", [&](float) { log.push_back("timer"); }, 0);
    // The swap is asked for in the action phase but the old scene's exit comes after that phase
    // and before the draw.
    tracer->runAction(act::call([&] {
        log.push_back("action");
        Scene* next = Scene::create();
        engine.replaceScene(next);
    }));
    engine.setInputPhase([&] { log.push_back("input"); });
    engine.setDrawPhase([&](Scene*) { log.push_back("draw"); });
    // The task is only queued here; it runs as the first thing in the next tick.
    runOnMainThread([&] { log.push_back("task"); });
    engine.tick();
    EXPECT_EQ(log, (std::vector<std::string>{"task", "input", "update", "timer", "action", "exit",
                                             "draw"}));
}

TEST_F(EngineTest, ReplacementTakesEffectAtTheEndOfTheTick) {
    Engine& engine = Engine::shared();
    Scene* next = Scene::create();
    std::vector<Scene*> seen;
    engine.setSceneChangeObserver([&](Scene* s) { seen.push_back(s); });
    scene->schedule(
        "swap", [&](float) { engine.replaceScene(next); }, 0);
    Scene* drawn = nullptr;
    engine.setDrawPhase([&](Scene* s) { drawn = s; });
    EXPECT_EQ(engine.runningScene(), scene);
    engine.tick();
    EXPECT_EQ(engine.runningScene(), next);
    EXPECT_EQ(drawn, next);
    // The observer was set after the first scene had started, so it reports just this one change.
    EXPECT_EQ(seen, std::vector<Scene*>{next});
    EXPECT_TRUE(next->isRunning());
}

TEST_F(EngineTest, StoppedLoopAdvancesNothingAndResumesAtTheSameTick) {
    Engine& engine = Engine::shared();
    Node* node = addNode();
    int fired = 0;
    node->schedule(
        "t", [&](float) { ++fired; }, 0);
    node->runAction(act::moveBy(1, {60, 0}));
    int tasks = 0;
    engine.tick();
    engine.stopLoop();
    runOnMainThread([&] { ++tasks; });
    // A stopped tick returns false and leaves the queued task waiting.
    for (int i = 0; i < 100; ++i) EXPECT_FALSE(engine.tick());
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(tasks, 0);
    EXPECT_NEAR(node->position().x, 1.0f, 1e-4f);
    EXPECT_EQ(engine.tickCount(), 1u);
    engine.startLoop();
    engine.tick();
    EXPECT_EQ(fired, 2);
    // The task queued during the stop was kept and runs on the first tick after the restart.
    EXPECT_EQ(tasks, 1);
    EXPECT_NEAR(node->position().x, 2.0f, 1e-4f);
}

TEST_F(EngineTest, AutoreleasedObjectsGoAtTheEndOfTheTick) {
    class Counted : public Object {
      public:
        explicit Counted(int* destroyed) : m_destroyed(destroyed) {}
        ~Counted() override { ++*m_destroyed; }

      private:
        int* m_destroyed;
    };
    int destroyed = 0;
    // The pool takes over the creation reference, so nothing here deletes the object.
    autoreleased(new Counted(&destroyed));
    EXPECT_EQ(destroyed, 0);
    Engine::shared().tick();
    EXPECT_EQ(destroyed, 1);
}

TEST_F(EngineTest, FixedStepIsTheFrameInterval) {
    Engine& engine = Engine::shared();
    engine.setFrameIntervalSec(1.0 / 30);
    float seen = 0;
    scene->schedule(
        "dt", [&](float dt) { seen = dt; }, 0);
    engine.tick();
    EXPECT_FLOAT_EQ(seen, 1.0f / 30);
    // A step of zero would keep time from moving, so the earlier interval stays in force.
    engine.setFrameIntervalSec(0);  // refused
    EXPECT_DOUBLE_EQ(engine.frameIntervalSec(), 1.0 / 30);
}

TEST(ViewTest, ExactFitStretchesEachAxisOnItsOwn) {
    View* view = View::create("Bird", {320, 1136});
    view->setDesignResolution({640, 1136}, FitPolicy::ExactFit);
    EXPECT_FLOAT_EQ(view->scaleX(), 0.5f);
    EXPECT_FLOAT_EQ(view->scaleY(), 1.0f);
    EXPECT_EQ(view->visibleSize(), Size(640, 1136));
    // Frame y runs down from the top and design y up from the bottom, so the top edge maps to
    // 1136; x is divided by the scale, 160 / 0.5 = 320.
    EXPECT_EQ(view->frameToDesign({160, 0}), Vec2(320, 1136));
    EXPECT_EQ(view->frameToDesign({0, 1136}), Vec2(0, 0));
}

}  // namespace
}  // namespace stage
