// The window's events as the game sees them: real SDL events pushed into SDL's queue (SDL's
// dummy video driver, so no display is needed) and pumped by WindowEvents, the window host's
// one place for them. The window is 320×568 pixels, half the 640×1136 canvas on each axis.
#include "hosts/desktop/window_events.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>
#include <vector>

#include "engine/core/engine.h"

namespace wingbeat {
namespace {

// Exactly half the canvas on each axis, so the game area fills the window without bands and the
// expected values stay whole: a window pixel (x, y) counted from the top left is design point (2x,
// 1136 - 2y), counted from the bottom left.
constexpr int kWindowWidthPx = 320;
constexpr int kWindowHeightPx = 568;

// One flat record for every kind of callback, so a single vector can check the order of touches
// against pauses, resizes and sound switches. Fields that a kind does not use keep fixed filler
// values, because the comparison looks at all of them.
struct Call {
    std::string what;  // "touch", "background", "foreground", "resized", "switchSound"
    int fingerId = 0;
    stage::TouchPhase phase = stage::TouchPhase::Began;
    stage::Vec2 at;  // design points; the window's pixels for "resized"

    bool operator==(const Call& o) const {
        return what == o.what && fingerId == o.fingerId && phase == o.phase && at == o.at;
    }
};

// GoogleTest finds this by argument-dependent lookup when a comparison fails, so it has to stay in
// the namespace of Call; without it the failure would show raw bytes.
void PrintTo(const Call& c, std::ostream* os) {
    *os << c.what << "(finger " << c.fingerId << ", phase " << static_cast<int>(c.phase) << ", "
        << c.at.x << ", " << c.at.y << ")";
}

Call touchCall(int finger, stage::TouchPhase phase, stage::Vec2 at) {
    return {"touch", finger, phase, at};
}

// The finger, phase and point are filler here. Began means nothing for these calls, but the
// recorder and the expectations both build them through this function and so compare equal.
Call lifecycleCall(const char* what) {
    return {what, 0, stage::TouchPhase::Began, {}};
}

// Appends every callback in the order it arrives. Nothing clears the list, so a test that pumps
// twice compares the calls of both pumps together.
class RecordingTarget final : public WindowEventTarget {
  public:
    void touch(int fingerId, stage::TouchPhase phase, stage::Vec2 designPoint) override {
        calls.push_back(touchCall(fingerId, phase, designPoint));
    }
    void background() override { calls.push_back(lifecycleCall("background")); }
    void foreground() override { calls.push_back(lifecycleCall("foreground")); }
    void resized(stage::Size areaPx) override {
        calls.push_back({"resized", 0, stage::TouchPhase::Began, {areaPx.width, areaPx.height}});
    }
    bool switchSound() override {
        calls.push_back(lifecycleCall("switchSound"));
        return true;
    }

    std::vector<Call> calls;
};

class WindowEventsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Must come before SDL_Init, which picks the video driver; the last argument replaces a
        // value already set in the environment.
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS), 0) << SDL_GetError();
        window = SDL_CreateWindow("events", 0, 0, kWindowWidthPx, kWindowHeightPx, 0);
        ASSERT_NE(window, nullptr) << SDL_GetError();
        // Creating the window can queue window events of its own. They are dropped here so that a
        // pump sees just what the test pushed.
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        // The engine is one shared object for the whole process, so state left by an earlier test
        // is cleared before this window's view is set.
        stage::Engine::shared().reset();
        stage::Engine::shared().setView(stage::View::create(
            "events", {static_cast<float>(kWindowWidthPx), static_cast<float>(kWindowHeightPx)}));
        events = std::make_unique<WindowEvents>(window, target);
    }
    // Takes things down in reverse order: the event handler goes before the window it was given,
    // and the window before SDL. GoogleTest runs this even when an ASSERT in SetUp failed, so the
    // window may still be null.
    void TearDown() override {
        events.reset();
        stage::Engine::shared().reset();
        if (window)
            SDL_DestroyWindow(window);
        SDL_Quit();
    }

    // Takes window pixels from the top left. SDL_PushEvent copies the event into the queue, so the
    // local one may go out of scope; nothing reaches the target until pump() runs.
    void pushMouseButton(Uint32 type, Uint8 button, int x, int y, Uint32 which = 0) {
        SDL_Event event{};
        event.type = type;
        event.button.button = button;
        event.button.x = x;
        event.button.y = y;
        event.button.which = which;
        SDL_PushEvent(&event);
    }
    void pushMouseMotion(int x, int y, Uint32 which = 0) {
        SDL_Event event{};
        event.type = SDL_MOUSEMOTION;
        event.motion.x = x;
        event.motion.y = y;
        event.motion.which = which;
        SDL_PushEvent(&event);
    }
    // Unlike the mouse, a finger's position is a share of the window from 0 to 1, as SDL reports
    // touches.
    void pushFinger(Uint32 type, SDL_FingerID finger, float x, float y) {
        SDL_Event event{};
        event.type = type;
        event.tfinger.fingerId = finger;
        event.tfinger.x = x;
        event.tfinger.y = y;
        SDL_PushEvent(&event);
    }
    // A non-zero repeat marks a key-down that the keyboard generated because the key is still
    // held.
    void pushKey(Uint32 type, SDL_Keycode key, Uint8 repeat = 0) {
        SDL_Event event{};
        event.type = type;
        event.key.keysym.sym = key;
        event.key.repeat = repeat;
        SDL_PushEvent(&event);
    }
    void pushWindowEvent(Uint8 what) {
        SDL_Event event{};
        event.type = SDL_WINDOWEVENT;
        event.window.event = what;
        event.window.windowID = SDL_GetWindowID(window);
        SDL_PushEvent(&event);
    }

    SDL_Window* window = nullptr;
    RecordingTarget target;
    std::unique_ptr<WindowEvents> events;
};

// The press at (160, 142) becomes x = 2 × 160 = 320 and y = 1136 - 2 × 142 = 852; the move to
// (170, 152) becomes (340, 832).
TEST_F(WindowEventsTest, TheLeftMouseButtonIsFingerZeroInDesignPoints) {
    pushMouseMotion(10, 10);  // no button held: not a touch
    pushMouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 160, 142);
    pushMouseMotion(170, 152);
    pushMouseButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 170, 152);
    pushMouseMotion(200, 200);  // released: not a touch
    ASSERT_TRUE(events->pump());
    EXPECT_EQ(target.calls, (std::vector<Call>{
                                touchCall(kMouseFingerId, stage::TouchPhase::Began, {320, 852}),
                                touchCall(kMouseFingerId, stage::TouchPhase::Moved, {340, 832}),
                                touchCall(kMouseFingerId, stage::TouchPhase::Ended, {340, 832}),
                            }));
}

// SDL marks the mouse events it makes up from touches with SDL_TOUCH_MOUSEID. Taking them as well
// as the finger events would report one touch twice.
TEST_F(WindowEventsTest, OtherButtonsAndATouchScreensMouseEchoAreNoTouches) {
    pushMouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 160, 142);
    pushMouseButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT, 160, 142);
    pushMouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 160, 142, SDL_TOUCH_MOUSEID);
    pushMouseMotion(170, 152, SDL_TOUCH_MOUSEID);
    pushMouseButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 170, 152, SDL_TOUCH_MOUSEID);
    ASSERT_TRUE(events->pump());
    EXPECT_TRUE(target.calls.empty());
}

// Finger 3 at (0.5, 0.25) lands on x = 0.5 × 640 = 320 and y = (1 - 0.25) × 1136 = 852, and (0, 1)
// is the canvas's bottom-left origin. The ids are offset by kFirstTouchFingerId.
TEST_F(WindowEventsTest, TouchScreenFingersKeepTheirOwnIdsAndMapSharesOfTheWindow) {
    pushFinger(SDL_FINGERDOWN, 3, 0.5f, 0.25f);
    pushFinger(SDL_FINGERDOWN, 4, 0.0f, 1.0f);
    pushFinger(SDL_FINGERMOTION, 3, 0.25f, 0.5f);
    pushFinger(SDL_FINGERUP, 3, 0.25f, 0.5f);
    pushFinger(SDL_FINGERUP, 4, 0.0f, 1.0f);
    ASSERT_TRUE(events->pump());
    const int first = kFirstTouchFingerId + 3;
    const int second = kFirstTouchFingerId + 4;
    EXPECT_EQ(target.calls, (std::vector<Call>{
                                touchCall(first, stage::TouchPhase::Began, {320, 852}),
                                touchCall(second, stage::TouchPhase::Began, {0, 0}),
                                touchCall(first, stage::TouchPhase::Moved, {160, 568}),
                                touchCall(first, stage::TouchPhase::Ended, {160, 568}),
                                touchCall(second, stage::TouchPhase::Ended, {0, 0}),
                            }));
}

TEST_F(WindowEventsTest, TheSpaceBarTapsTheCanvasCentreOncePerPress) {
    pushKey(SDL_KEYDOWN, SDLK_SPACE);
    pushKey(SDL_KEYDOWN, SDLK_SPACE, 1);  // the key's auto-repeat
    pushKey(SDL_KEYUP, SDLK_SPACE);
    pushKey(SDL_KEYDOWN, SDLK_a);
    ASSERT_TRUE(events->pump());
    EXPECT_EQ(target.calls, (std::vector<Call>{
                                touchCall(kSpaceBarFingerId, stage::TouchPhase::Began, {320, 568}),
                                touchCall(kSpaceBarFingerId, stage::TouchPhase::Ended, {320, 568}),
                            }));
}

TEST_F(WindowEventsTest, FocusLossPausesAndOnlyAClickResumesWithoutTouchingTheGame) {
    pushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    pushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);  // back, but the player may not be looking
    // A resize still gets through while paused. The pushed event carries no size, so the expected
    // 320×568 cannot come from it.
    pushWindowEvent(SDL_WINDOWEVENT_SIZE_CHANGED);
    ASSERT_TRUE(events->pump());
    EXPECT_TRUE(events->isPaused());
    pushMouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 160, 142);
    pushMouseButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 160, 142);
    // Pumped in two parts because isPaused() can only be checked between pumps. The click's press
    // resumes, and neither it nor its release shows up as a touch.
    ASSERT_TRUE(events->pump());
    EXPECT_FALSE(events->isPaused());
    EXPECT_EQ(target.calls, (std::vector<Call>{
                                lifecycleCall("background"),
                                {"resized", 0, stage::TouchPhase::Began, {320, 568}},
                                lifecycleCall("foreground"),
                            }));
}

TEST_F(WindowEventsTest, EscAndPPauseSpaceResumesWithoutATapAndMSwitchesTheSoundOnlyInPlay) {
    pushKey(SDL_KEYDOWN, SDLK_ESCAPE);
    pushKey(SDL_KEYUP, SDLK_ESCAPE);
    pushKey(SDL_KEYDOWN, SDLK_m);      // paused: the game stands still, its switch too
    pushKey(SDL_KEYDOWN, SDLK_SPACE);  // resumes; not a tap
    pushKey(SDL_KEYUP, SDLK_SPACE);
    pushKey(SDL_KEYDOWN, SDLK_p);
    pushKey(SDL_KEYDOWN, SDLK_p);
    // The only M pressed in play, hence the single switchSound in the list; the two presses of P
    // before it paused and resumed.
    pushKey(SDL_KEYDOWN, SDLK_m);
    pushKey(SDL_KEYDOWN, SDLK_SPACE);  // playing again: a tap
    ASSERT_TRUE(events->pump());
    EXPECT_EQ(target.calls, (std::vector<Call>{
                                lifecycleCall("background"),
                                lifecycleCall("foreground"),
                                lifecycleCall("background"),
                                lifecycleCall("foreground"),
                                lifecycleCall("switchSound"),
                                touchCall(kSpaceBarFingerId, stage::TouchPhase::Began, {320, 568}),
                            }));
}

TEST_F(WindowEventsTest, AScriptedRunIgnoresTheFocus) {
    // The new handler is built before the assignment destroys the one from SetUp, so both exist
    // for a moment on the same window and target.
    events = std::make_unique<WindowEvents>(window, target, FocusPauses::No);
    pushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    pushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    ASSERT_TRUE(events->pump());
    EXPECT_FALSE(events->isPaused());
    EXPECT_TRUE(target.calls.empty());
}

// The press queued before the quit is delivered and the release after it is not, so the game sees
// a Began without an Ended. A false result from pump() is the signal to stop.
TEST_F(WindowEventsTest, ClosingStopsThePumpBeforeLaterEvents) {
    pushMouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 160, 142);
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    pushMouseButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 160, 142);
    EXPECT_FALSE(events->pump());
    EXPECT_EQ(target.calls,
              (std::vector<Call>{touchCall(kMouseFingerId, stage::TouchPhase::Began, {320, 852})}));
}

}  // namespace
}  // namespace wingbeat
