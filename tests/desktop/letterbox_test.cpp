// The letterbox's geometry and the pause rules, alone.
#include "hosts/desktop/letterbox.h"

#include <gtest/gtest.h>

#include <vector>

#include "hosts/desktop/pause_control.h"

namespace wingbeat {
namespace {

constexpr stage::Size kCanvas{640, 1136};

TEST(LetterboxTest, TheGameAreaIsTheLargestCentredRectangleOfTheCanvasShape) {
    struct Case {
        stage::Size window;
        stage::Rect area;
    };
    const Case cases[] = {
        {{640, 1136}, {0, 0, 640, 1136}},     // the canvas's own size: no bands
        {{1920, 1080}, {656, 0, 608, 1080}},  // full HD: bands left and right
        {{1000, 700}, {303, 0, 394, 700}},
        {{600, 2000}, {0, 467, 600, 1065}},  // tall: bands above and below
        {{320, 568}, {0, 0, 320, 568}},      // half size, same shape
        {{0, 700}, {0, 0, 0, 0}},            // a window with no width shows nothing
    };
    for (const Case& c : cases) {
        const stage::Rect area = Letterbox::fit(kCanvas, c.window).area();
        EXPECT_EQ(area, c.area) << c.window.width << "x" << c.window.height;
    }
}

TEST(LetterboxTest, WindowPointsAndDesignPointsMapBothWays) {
    const Letterbox box = Letterbox::fit(kCanvas, {1920, 1080});
    // The canvas's corners: bottom-left is the area's lower-left, top-right its upper-right.
    EXPECT_EQ(box.toWindow({0, 0}), stage::Vec2(656, 1080));
    EXPECT_EQ(box.toWindow({640, 1136}), stage::Vec2(1264, 0));
    for (const stage::Vec2 design : {stage::Vec2(320, 568), stage::Vec2(12.5f, 1100)}) {
        const stage::Vec2 back = box.toDesign(box.toWindow(design));
        EXPECT_NEAR(back.x, design.x, 1e-3);
        EXPECT_NEAR(back.y, design.y, 1e-3);
    }
    EXPECT_TRUE(box.contains({656, 0}));
    EXPECT_FALSE(box.contains({655, 500}));  // in the left band
    EXPECT_FALSE(box.contains({1264, 500}));
}

// The pause rules as a player meets them: each step an input, what the host must do with it.
struct Step {
    WindowInput input;
    bool background, foreground, reachesGame;
};

void play(const std::vector<Step>& steps) {
    PauseControl pause;
    int n = 0;
    for (const Step& step : steps) {
        const PauseReaction reaction = pause.handle(step.input);
        EXPECT_EQ(reaction.sendBackground, step.background) << "step " << n;
        EXPECT_EQ(reaction.sendForeground, step.foreground) << "step " << n;
        EXPECT_EQ(!reaction.swallow, step.reachesGame) << "step " << n;
        ++n;
    }
}

TEST(PauseControlTest, FocusLossPausesAndOnlyAPressResumesWithoutFlapping) {
    using I = WindowInput;
    play({
        {I::PointerDown, false, false, true},  // playing: a click flaps
        {I::PointerUp, false, false, true},
        {I::FocusLost, true, false, false},    // pause
        {I::FocusGained, false, false, true},  // back, still paused
        {I::PointerMove, false, false, true},
        {I::PointerDown, false, true, false},  // resume; this click is not a flap
        {I::PointerMove, false, false, false},
        {I::PointerUp, false, false, false},
        {I::PointerDown, false, false, true},  // the next click flaps again
    });
}

TEST(PauseControlTest, EscAndPPauseAndResumeAndSpaceResumesWithoutATap) {
    using I = WindowInput;
    play({
        {I::EscapeKey, true, false, false},
        {I::EscapeKey, false, true, false},
        {I::PauseKey, true, false, false},
        {I::FocusLost, false, false, false},  // already paused: nothing more to send
        {I::SpaceDown, false, true, false},
        {I::SpaceUp, false, false, false},
        {I::SpaceDown, false, false, true},
        {I::SpaceUp, false, false, true},
    });
}

TEST(PauseControlTest, AReleaseOfAPressTheGameSawStillReachesIt) {
    using I = WindowInput;
    // Holding the space bar when the focus goes: the game must see it let go, or its touch hangs.
    play({
        {I::SpaceDown, false, false, true},
        {I::FocusLost, true, false, false},
        {I::SpaceUp, false, false, true},
        {I::PointerDown, false, true, false},
    });
}

}  // namespace
}  // namespace wingbeat
