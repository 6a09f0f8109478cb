// The four effects, driven tick by tick (1/60 s). A wait hands over to its next step on the
// tick that ends it; the next step's actions first advance on the tick after.
#include <gtest/gtest.h>

#include "engine/core/actions.h"
#include "tests/Base/scene_object_fixture.h"

namespace {

class EffectsTest : public SceneObjectTest {
  protected:
    void SetUp() override {
        SceneObjectTest::SetUp();
        probe = ProbeLayer::create();
        scene->addChild(probe);
        node = stage::Node::create();
        node->setPosition(100, 200);
        probe->addChild(node);
    }

    void expectScale(float x, float y) {
        EXPECT_NEAR(node->scaleX(), x, 1e-4);
        EXPECT_NEAR(node->scaleY(), y, 1e-4);
    }

    ProbeLayer* probe = nullptr;
    stage::Node* node = nullptr;
};

TEST_F(EffectsTest, JellyButtonHidesForDelayPlusNineTenthsThenFadesInWhileBobbingThreePoints) {
    probe->doBtnJellyEffectNode(node, 0.5f);
    EXPECT_FALSE(node->isVisible());

    ticks(83);
    EXPECT_FALSE(node->isVisible());
    ticks(1);  // 1.4 s
    EXPECT_TRUE(node->isVisible());
    EXPECT_EQ(node->opacity(), 0);
    EXPECT_FLOAT_EQ(node->position().y, 200);

    ticks(15);
    EXPECT_NEAR(node->opacity(), 128, 1);
    EXPECT_NEAR(node->position().y, 201.5, 1e-3);
    ticks(15);  // 0.5 s after it showed
    EXPECT_EQ(node->opacity(), 255);
    EXPECT_NEAR(node->position().y, 203, 1e-3);
    ticks(30);
    EXPECT_NEAR(node->position().y, 200, 1e-3);
    ticks(30);
    EXPECT_NEAR(node->position().y, 203, 1e-3);
    EXPECT_FLOAT_EQ(node->position().x, 100);
    EXPECT_EQ(node->opacity(), 255);
}

TEST_F(EffectsTest, JellyButtonWhoseActionsStopWhileHiddenStaysHidden) {
    probe->doBtnJellyEffectNode(node, 0.2f);
    ticks(30);  // past the delay, in the 0.9 s wait
    node->stopAllActions();
    ticks(300);
    EXPECT_FALSE(node->isVisible());
    EXPECT_EQ(node->actionCount(), 0);
}

TEST_F(EffectsTest, CircleButtonSquashesThenPulsesAndSettlesAtOnePointOhFiveEachTime) {
    probe->doBtnJellyEffectNodeCircle(node, 0);
    EXPECT_TRUE(node->isVisible());
    ticks(1);  // the zero wait ends; the squash starts with the next tick
    expectScale(1, 1);

    const struct {
        int ticks;
        float x, y;
    } steps[] = {
        {6, 1.2f, 0.8f},     // squash: 0.1 s per step
        {6, 1, 1},           // back to 1
        {6, 1.1f, 0.9f},     // a smaller squash
        {6, 1, 1},           // 0.4 s: the squash is over
        {30, 1, 1},          // 0.9 s after the squash began the pulse starts ...
        {30, 1.1f, 1.0f},    // ... grows for 0.5 s
        {12, 1.1f, 1.0f},    // holds 0.2 s
        {30, 1.05f, 1.05f},  // settles for 0.5 s
        {30, 1.1f, 1.0f},    // the next pulse grows from 1.05, not from 1
        {12, 1.1f, 1.0f},    // holds
        {30, 1.05f, 1.05f},  // and settles there again
    };
    int elapsed = 1;
    for (const auto& step : steps) {
        ticks(step.ticks);
        elapsed += step.ticks;
        SCOPED_TRACE(elapsed);
        expectScale(step.x, step.y);
    }

    for (int i = 0; i < 72 * 3; ++i) {
        ticks(1);
        ASSERT_GE(node->scaleX(), 1.05f - 1e-4f) << "tick " << i;
    }
}

TEST_F(EffectsTest, FloatingNodeDriftsFivePointsUpAndDownAfterItsDelay) {
    probe->doFloatEffect(node, 0.25f);
    ticks(15);
    EXPECT_FLOAT_EQ(node->position().y, 200);
    ticks(30);
    EXPECT_NEAR(node->position().y, 205, 1e-3);
    ticks(30);
    EXPECT_NEAR(node->position().y, 200, 1e-3);
    ticks(30);
    EXPECT_NEAR(node->position().y, 205, 1e-3);
}

TEST_F(EffectsTest, RotatingNodeRocksThreeDegreesEachWayAroundItsAngleWithATwoSecondPeriod) {
    node->setRotation(10);
    probe->doRotateEffect(node, 0);
    ticks(1);
    const float expected[] = {13, 10, 7, 10, 13};  // every 0.5 s
    for (float degrees : expected) {
        ticks(30);
        EXPECT_NEAR(node->rotation(), degrees, 1e-3);
    }
    for (int i = 0; i < 120; ++i) {
        ticks(1);
        ASSERT_LE(std::abs(node->rotation() - 10), 3 + 1e-3) << "tick " << i;
    }
}

TEST_F(EffectsTest, EffectsAddToTheActionsTheNodeAlreadyRuns) {
    node->runAction(stage::act::moveBy(1, {60, 0}));
    probe->doFloatEffectNode(node);
    ticks(30);
    EXPECT_NEAR(node->position().x, 130, 1e-3);
    EXPECT_NEAR(node->position().y, 205, 1e-3);
}

TEST_F(EffectsTest, BothJellyEffectsStartAtOnceAndNullNodesStartNothing) {
    stage::Node* circle = stage::Node::create();
    probe->addChild(circle);
    probe->doBtnJellyEffect(node, circle);
    EXPECT_FALSE(node->isVisible());
    ticks(1 + 6);
    EXPECT_NEAR(circle->scaleX(), 1.2f, 1e-4);

    const int running = stage::Engine::shared().actionRunner().runningCount();
    probe->doBtnJellyEffect(nullptr, nullptr);
    probe->doBtnJellyEffectNode(nullptr, 0);
    probe->doBtnJellyEffectNodeNext(nullptr);
    probe->doBtnJellyEffectForNodeBtn(nullptr);
    probe->doBtnJellyEffectNodeCircle(nullptr, 0);
    probe->doBtnJellyEffectNodeCircleNext(nullptr);
    probe->doBtnJellyEffectForCircleBtn(nullptr);
    probe->doFloatEffect(nullptr, 0);
    probe->doFloatEffectNode(nullptr);
    probe->doRotateEffect(nullptr, 0);
    probe->doRotateEffectNode(nullptr);
    EXPECT_EQ(stage::Engine::shared().actionRunner().runningCount(), running);
}

TEST_F(EffectsTest, EveryStartCallBackStartsTheRegisteredEffectsAgain) {
    probe->assignSceneMember(probe, "NodeFloatAnimation@0", node);
    probe->assignSceneMember(probe, "BtnEffect@0.5", nullptr);
    probe->animationStart(probe);
    probe->animationStart(probe);
    ticks(1 + 30);
    EXPECT_NEAR(node->position().y, 210, 1e-3);  // two floats add up
    EXPECT_EQ(logLinesWith(stage::LogLevel::Debug, "anime start"), 2);
    EXPECT_EQ(probe->m_effects.size(), 2u);
}

}  // namespace
