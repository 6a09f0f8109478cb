/*
 * Sends touches through the shared TouchDispatcher to a ControlButton and checks which control
 * events come out, in what order, and what state the button is left in. The fixture puts one
 * button in the scene with a handler for all events that appends each event's name to a list;
 * tests play a gesture and compare that list. Gestures with a plain sequence of touches form a
 * parameterised table, while disabling, selection, handler removal and backgrounds have tests of
 * their own. The dispatcher outlives a test, so it is reset on both sides of each one.
 */
#include "engine/ui/control_button.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/input/touch_dispatcher.h"
#include "engine/input/touch_listener.h"
#include "tests/core/engine_fixture.h"

namespace stage {
namespace {

// The button covers (100, 100)–(300, 200) of the canvas.
constexpr Vec2 kInside{200, 150};
// A second point on the button, so that a drag can move without leaving it.
constexpr Vec2 kInside2{290, 190};
constexpr Vec2 kOutside{500, 900};

// Names make a failed comparison of event lists readable. The switch has no default, so compilers
// that check enum switches can point out an event added without a name.
const char* nameOf(ControlEvent event) {
    switch (event) {
        case ControlEvent::TouchDown:
            return "down";
        case ControlEvent::DragInside:
            return "dragInside";
        case ControlEvent::DragOutside:
            return "dragOutside";
        case ControlEvent::DragEnter:
            return "dragEnter";
        case ControlEvent::DragExit:
            return "dragExit";
        case ControlEvent::TouchUpInside:
            return "upInside";
        case ControlEvent::TouchUpOutside:
            return "upOutside";
        case ControlEvent::TouchCancel:
            return "cancel";
        case ControlEvent::ValueChanged:
            return "valueChanged";
    }
    return "?";
}

class ControlButtonTest : public testing::EngineFixture {
  protected:
    void SetUp() override {
        EngineFixture::SetUp();
        // The reset comes before the button is created, so that listeners left by an earlier test
        // cannot take its touches and its own are not wiped.
        TouchDispatcher::shared().reset();
        button = ControlButton::create();
        // With the anchor at (0, 0), the position is the lower left corner and the size reaches to
        // (300, 200).
        button->setSize({200, 100});
        button->setPosition({100, 100});
        scene->addChild(button, 5);
        // Each event must name the button itself as its sender, whichever test is running.
        button->addHandler(kAllControlEvents, [this](Object* sender, ControlEvent event) {
            EXPECT_EQ(sender, button);
            sent.push_back(nameOf(event));
        });
    }
    void TearDown() override {
        TouchDispatcher::shared().reset();
        EngineFixture::TearDown();
    }

    // The touch id is always 1, so successive calls describe one finger, and a press has to end
    // before the next begins.
    void touch(TouchPhase phase, Vec2 at) { TouchDispatcher::shared().dispatch({1, phase, at}); }

    ControlButton* button = nullptr;
    std::vector<std::string> sent;
};

struct GestureCase {
    const char* what;
    std::vector<std::pair<TouchPhase, Vec2>> touches;
    std::vector<std::string> sent;
};

// GoogleTest finds this overload by argument type and prints the description instead of the raw
// bytes of the case.
void PrintTo(const GestureCase& c, std::ostream* os) {
    *os << c.what;
}

class ControlButtonGestureTest : public ControlButtonTest,
                                 public ::testing::WithParamInterface<GestureCase> {};

// However the gesture ends, inside, outside or cancelled, no highlight may remain.
TEST_P(ControlButtonGestureTest, SendsTheEventsOfTheGesture) {
    for (const auto& [phase, at] : GetParam().touches) touch(phase, at);
    EXPECT_EQ(sent, GetParam().sent);
    EXPECT_FALSE(button->isHighlighted());
}

using P = TouchPhase;
// A move that crosses the edge sends only dragExit or dragEnter; dragOutside and dragInside need a
// move that starts and ends on the same side. A release is judged by its own position, so
// upOutside can come without a dragExit. Where the touch began decides whose it is: one begun
// outside sends nothing, even when it is later released on the button.
INSTANTIATE_TEST_SUITE_P(
    Cases, ControlButtonGestureTest,
    ::testing::Values(
        GestureCase{"a tap", {{P::Began, kInside}, {P::Ended, kInside}}, {"down", "upInside"}},
        GestureCase{"a drag inside",
                    {{P::Began, kInside}, {P::Moved, kInside2}, {P::Ended, kInside2}},
                    {"down", "dragInside", "upInside"}},
        GestureCase{
            "leaving and releasing outside",
            {{P::Began, kInside}, {P::Moved, kOutside}, {P::Moved, kOutside}, {P::Ended, kOutside}},
            {"down", "dragExit", "dragOutside", "upOutside"}},
        GestureCase{
            "leaving and coming back",
            {{P::Began, kInside}, {P::Moved, kOutside}, {P::Moved, kInside}, {P::Ended, kInside}},
            {"down", "dragExit", "dragEnter", "upInside"}},
        GestureCase{"released outside without a move",
                    {{P::Began, kInside}, {P::Ended, kOutside}},
                    {"down", "upOutside"}},
        GestureCase{
            "cancelled", {{P::Began, kInside}, {P::Cancelled, kInside}}, {"down", "cancel"}},
        GestureCase{"a touch that starts outside is not the button's",
                    {{P::Began, kOutside}, {P::Moved, kInside}, {P::Ended, kInside}},
                    {}}));

TEST_F(ControlButtonTest, IsHighlightedWhileTheFingerIsInside) {
    touch(P::Began, kInside);
    EXPECT_EQ(button->state(), ControlState::Highlighted);
    touch(P::Moved, kOutside);
    EXPECT_EQ(button->state(), ControlState::Normal);
    touch(P::Moved, kInside);
    EXPECT_TRUE(button->isHighlighted());
}

TEST_F(ControlButtonTest, ATouchOnTheButtonIsSwallowed) {
    // The ground lies at order 1, under the button's 5. Its callback both notes the touch and
    // claims it, since the assignment yields true.
    TouchListener* below = TouchListener::create();
    bool belowHeard = false;
    below->onBegan = [&belowHeard](const Touch&) { return belowHeard = true; };
    Node* ground = Node::create();
    scene->addChild(ground, 1);
    TouchDispatcher::shared().addListener(below, ground);
    touch(P::Began, kInside);
    EXPECT_FALSE(belowHeard);
    touch(P::Ended, kInside);
    // Shows that the listener does work, so its earlier silence was the button's doing.
    touch(P::Began, kOutside);
    EXPECT_TRUE(belowHeard);
}

TEST_F(ControlButtonTest, TheHitAreaFollowsTheButtonsTransform) {
    // The 200 by 100 button shrinks to 100 by 50. The point at x 250 was inside before the
    // scaling, so a hit test that ignored the scale would fail here.
    button->setScale(0.5f);  // anchor (0, 0): now (100, 100)–(200, 150)
    EXPECT_TRUE(button->isInside({150, 120}));
    EXPECT_FALSE(button->isInside({250, 120}));
}

TEST_F(ControlButtonTest, ADisabledButtonClaimsNothingAndEndsAPressWithoutEvents) {
    // The first press finds the button disabled and sends nothing. The second sends "down", and
    // disabling the button in mid-press drops the rest: neither a cancel nor an upInside follows.
    button->setEnabled(false);
    EXPECT_EQ(button->state(), ControlState::Disabled);
    touch(P::Began, kInside);
    touch(P::Ended, kInside);
    button->setEnabled(true);
    touch(P::Began, kInside);
    button->setEnabled(false);
    touch(P::Ended, kInside);
    EXPECT_EQ(sent, (std::vector<std::string>{"down"}));
}

TEST_F(ControlButtonTest, AHiddenButtonGetsNoTouches) {
    button->setVisible(false);
    touch(P::Began, kInside);
    EXPECT_TRUE(sent.empty());
}

TEST_F(ControlButtonTest, HandlersHearOnlyTheirEvents) {
    std::vector<std::string> flaps;
    // The fixture's recorder goes too, leaving only the handler under test.
    button->removeHandlers();
    button->addHandler(ControlEvent::TouchDown | ControlEvent::TouchUpOutside,
                       [&flaps](Object*, ControlEvent event) { flaps.push_back(nameOf(event)); });
    // The first release is inside, an event outside the mask, so only the second release is heard.
    touch(P::Began, kInside);
    touch(P::Ended, kInside);
    touch(P::Began, kInside);
    touch(P::Ended, kOutside);
    EXPECT_EQ(flaps, (std::vector<std::string>{"down", "down", "upOutside"}));
}

TEST_F(ControlButtonTest, SelectingSendsValueChangedOncePerChange) {
    // Repeating the current value is silent; switching off counts as a change just as switching on
    // does.
    button->setSelected(true);
    button->setSelected(true);
    button->setSelected(false);
    EXPECT_EQ(sent, (std::vector<std::string>{"valueChanged", "valueChanged"}));
}

TEST_F(ControlButtonTest, AHandlerMayRemoveTheButtonAndItsHandlers) {
    button->removeHandlers();
    int laterCalls = 0;
    // The running handler is itself among those removed, and the button leaves the scene while its
    // event is still being sent. The second handler, registered for the same event, must then not
    // be called.
    button->addHandler(ControlEvent::TouchDown, [this](Object*, ControlEvent) {
        button->removeHandlers();
        button->removeFromParent();
    });
    button->addHandler(ControlEvent::TouchDown,
                       [&laterCalls](Object*, ControlEvent) { ++laterCalls; });
    touch(P::Began, kInside);
    touch(P::Ended, kInside);
    EXPECT_EQ(laterCalls, 0);
    EXPECT_EQ(button->parent(), nullptr);
}

TEST_F(ControlButtonTest, ShowsTheBackgroundOfItsStateCentredOrTheNormalOne) {
    // No size is set, so the button takes the 80 by 40 of its background and places that at its
    // middle, (40, 20).
    ControlButton* bare = ControlButton::create();
    Node* normal = Node::create();
    normal->setSize({80, 40});
    Node* pressed = Node::create();
    pressed->setSize({80, 40});
    bare->setBackground(ControlState::Normal, normal);
    bare->setBackground(ControlState::Highlighted, pressed);
    EXPECT_EQ(bare->size(), Size(80, 40));
    EXPECT_EQ(normal->position(), Vec2(40, 20));
    EXPECT_TRUE(normal->isVisible());
    EXPECT_FALSE(pressed->isVisible());
    // Selecting is enough to show the highlighted background, without any touch.
    bare->setSelected(true);
    EXPECT_TRUE(pressed->isVisible());
    EXPECT_FALSE(normal->isVisible());
    bare->setSelected(false);
    bare->setEnabled(false);  // no disabled background: the normal one stands in
    EXPECT_TRUE(normal->isVisible());
    // A null background detaches the node that was there.
    bare->setBackground(ControlState::Normal, nullptr);
    EXPECT_EQ(normal->parent(), nullptr);
}

TEST_F(ControlButtonTest, AMissingFrameLeavesTheBackgroundAsItWas) {
    // The failure is reported by the return value, and no empty background node is left behind.
    EXPECT_FALSE(button->setBackgroundFrame(ControlState::Normal, "no_such_frame.png"));
    EXPECT_EQ(button->background(ControlState::Normal), nullptr);
}

}  // namespace
}  // namespace stage
