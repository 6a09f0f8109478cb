// A scene-file object may lose its last owner while its own command string still runs.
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

}  // namespace
