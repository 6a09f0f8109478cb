// A dialog's "shadeNode" keeps touches from everything drawn beneath it.
#include <gtest/gtest.h>

#include "engine/input/touch_dispatcher.h"
#include "engine/ui/control_button.h"
#include "tests/Base/scene_object_fixture.h"

namespace {

// Touches are told apart by where they are recorded: plain buttons write to pressed, while the
// dialog's own button shows up in the dialog's hooks.
class ModalShadeTest : public SceneObjectTest {
  protected:
    // A button over the whole canvas that records its touch-downs as `name`.
    stage::ControlButton* addRecordingButton(const char* name, stage::Vec2 position,
                                             stage::Size size) {
        // With the anchor at {0, 0} the position is the corner with the smallest x and y, so {500,
        // 1000} with size {100, 100} covers the tap at {550, 1050}.
        stage::ControlButton* button = stage::ControlButton::create();
        button->setAnchor({0, 0});
        button->setPosition(position);
        button->setSize(size);
        // The handler keeps the bare pointer, so name must outlive the button; the callers pass
        // literals.
        button->addHandler(
            stage::ControlEvent::TouchDown,
            [this, name](stage::Object*, stage::ControlEvent) { pressed.push_back(name); });
        scene->addChild(button);
        return button;
    }
    void tap(stage::Vec2 at) {
        stage::TouchDispatcher::shared().dispatch({1, stage::TouchPhase::Began, at});
        stage::TouchDispatcher::shared().dispatch({1, stage::TouchPhase::Ended, at});
    }

    std::vector<std::string> pressed;
};

TEST_F(ModalShadeTest, TheShadeSwallowsEveryTouchForNodesBeneathItWhereverItLands) {
    addRecordingButton("beneath", {0, 0}, {640, 1136});
    ProbeLayer* dialog = readProbe("Dialog.ccbi");
    ASSERT_NE(dialog, nullptr);
    ASSERT_NE(dialog->m_shadeNode, nullptr);
    // Added after the dialog, this button is drawn above the shade and still gets its touches.
    addRecordingButton("above", {500, 1000}, {100, 100});

    tap({600, 600});  // far from the 10-point shade: still taken
    tap({350, 350});  // the dialog's own button, drawn above its shade
    tap({550, 1050});
    EXPECT_EQ(pressed, std::vector<std::string>{"above"});
    EXPECT_EQ(dialog->hooks, std::vector<std::string>{"UseItem(ok)"});

    // The shade leaves with its dialog, so the point that was swallowed before now reaches the
    // button beneath. pressed is not cleared in between, hence "above" still comes first.
    dialog->removeFromParent();
    tap({600, 600});
    EXPECT_EQ(pressed, (std::vector<std::string>{"above", "beneath"}));
}

TEST_F(ModalShadeTest, AFileWithoutAShadeLetsTouchesThrough) {
    addRecordingButton("beneath", {0, 0}, {640, 1136});
    ProbeLayer* panel = readProbe("Panel.ccbi");
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->m_shadeNode, nullptr);
    tap({600, 600});
    EXPECT_EQ(pressed, std::vector<std::string>{"beneath"});
}

}  // namespace
