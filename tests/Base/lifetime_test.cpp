// A scene-file object may lose its last owner while its own command string still runs, and the
// nodes its effect records name may leave the scene graph before its next "Start".
#include <gtest/gtest.h>

#include "engine/ui/control_button.h"
#include "tests/Base/scene_object_fixture.h"

namespace {

// A screen whose "UseItem@close" takes it out of the scene, as a closing dialog does.
class LeavingLayer : public SpritebuilderBase {
  public:
    static LeavingLayer* create(std::vector<std::string>* heard) {
        LeavingLayer* layer = stage::createNode<LeavingLayer>();
        layer->m_heard = heard;
        return layer;
    }
    bool onResolveSelector(std::string command, std::string parameter) override {
        m_heard->push_back(command + "(" + parameter + ")");
        if (parameter == "close")
            removeFromParent();
        return false;
    }

  private:
    std::vector<std::string>* m_heard = nullptr;  // the test's, which outlives every layer
};

using LifetimeTest = SceneObjectTest;

TEST_F(LifetimeTest, ACommandStringGoesOnAfterAnEarlierCommandDroppedItsObject) {
    std::vector<std::string> heard;
    LeavingLayer* layer = LeavingLayer::create(&heard);
    scene->addChild(layer);
    stage::ControlButton* button = stage::ControlButton::create();
    button->setName("UseItem@close;UseItem@after");
    ticks(1);  // the autorelease pool lets go: the scene is the only owner left

    const stage::RefPtr<stage::ControlButton> keptButton(button);
    layer->controlCallback(button, stage::ControlEvent::TouchUpInside);
    EXPECT_EQ(heard, (std::vector<std::string>{"UseItem(close)", "UseItem(after)"}));
}

TEST_F(LifetimeTest, AHeldBackCommandGoesOnAfterAnEarlierOneDroppedItsObject) {
    std::vector<std::string> heard;
    LeavingLayer* layer = LeavingLayer::create(&heard);
    scene->addChild(layer);
    layer->m_pendingCommands = {"UseItem@close", "UseItem@after"};
    ticks(1);

    layer->freeNode();
    EXPECT_EQ(heard, (std::vector<std::string>{"UseItem(close)", "UseItem(after)"}));
}

TEST_F(LifetimeTest, AClosedNestedFilesEffectRecordsLeaveTheOwnerAtItsNextStart) {
    ProbeLayer* owner = readProbe("Panel.ccbi");
    ASSERT_NE(owner, nullptr);
    owner->runFullAnimation("NestedEffect.ccbi", "Shut");
    ASSERT_EQ(owner->m_effects.size(), 2u);  // its own float effect, the nested file's jelly
    EXPECT_EQ(owner->m_effects[1].node->tag(), 9);

    seconds(0.25);  // the nested file's "Close" removes it
    ticks(1);       // and the autorelease pool lets go of it

    owner->runAnimation("Open");  // its "Start" key is at 0 s
    ticks(1);
    ASSERT_EQ(owner->m_effects.size(), 1u);
    EXPECT_EQ(owner->m_effects[0].node->tag(), 7);
    EXPECT_GT(owner->m_effects[0].node->actionCount(), 0);  // the owner's own effect started
}

TEST_F(LifetimeTest, AnEffectOnTheFilesOwnRootDoesNotKeepItAlive) {
    stage::RefPtr<ProbeLayer> root(readProbe("SelfEffect.ccbi"));
    ASSERT_TRUE(root);
    ASSERT_EQ(root->m_effects.size(), 1u);
    EXPECT_EQ(root->m_effects[0].node, root.get());
    root->removeFromParent();
    ticks(1);
    EXPECT_EQ(root->referenceCount(), 1);  // ours alone: it goes when we let go
}

}  // namespace
