// WindowEvents: the window's SDL events as what they ask of the game. One switch over the
// events, one small function per kind; a new key or window event is one more case here.
//
//   mouse (left button)  finger kMouseFingerId: down, drag, up
//   touch screen         fingers from kFirstTouchFingerId up (their mouse echoes are ignored)
//   space bar            a tap of finger kSpaceBarFingerId at the canvas centre
//   F11                  full screen on / off, with or without a window manager (full_screen.h)
//   Esc, P, focus lost,  pause (pause_control.h): background, and the host shows its overlay
//   window hidden
//   click, space, Esc, P resume from a pause: foreground (that press goes no further)
//   M                    a press of the game's sound switch, through the runtime like a tap
//   size changed         the game area's new size
//   close                pump() returns false
//
// Window positions become design points through the letterbox (letterbox.h): the canvas keeps
// its shape, centred, so a tap lands where it is drawn. Main thread only.
#pragma once

#include "engine/base/geometry.h"
#include "engine/input/touch.h"
#include "hosts/desktop/full_screen.h"
#include "hosts/desktop/pause_control.h"

struct SDL_Window;
union SDL_Event;
struct SDL_KeyboardEvent;
struct SDL_TouchFingerEvent;
struct SDL_WindowEvent;

namespace wingbeat {

// Touch ids: the mouse is finger 0, the space bar its own finger, touch screens from 1 up.
inline constexpr int kMouseFingerId = 0;
inline constexpr int kSpaceBarFingerId = -1;
inline constexpr int kFirstTouchFingerId = 1;
// The command of the game's sound switch on its HUD: M presses that button as a script's press
// does (a tap at its centre, in the next tick), so the game switches and stores it.
inline constexpr const char* kSoundSwitchCommand = "UseItem@se_enable";

// What the events ask for. The window host forwards it to the runtime; tests record it.
class WindowEventTarget {
  public:
    virtual ~WindowEventTarget() = default;
    virtual void touch(int fingerId, stage::TouchPhase phase, stage::Vec2 designPoint) = 0;
    virtual void background() = 0;
    virtual void foreground() = 0;
    // The game area's new size, in window points.
    virtual void resized(stage::Size areaPx) = 0;
    // M: the player presses the game's sound switch. False when no switch is shown (nothing
    // happens then).
    virtual bool switchSound() = 0;
};

// Whether losing the focus pauses. A scripted run ignores the focus: whatever the desktop does
// around it, its ticks stay those of the script.
enum class FocusPauses { Yes, No };

class WindowEvents {
  public:
    // `window` and `target` are borrowed and must outlive this object.
    WindowEvents(SDL_Window* window, WindowEventTarget& target,
                 FocusPauses focusPauses = FocusPauses::Yes);

    // Handles every queued event. False once the window was closed.
    bool pump();
    // One event; false when it closes the window.
    bool handle(const SDL_Event& event);
    // F11's switch: to full screen from a window, or back (also the start of --fullscreen).
    void switchFullScreen() { m_fullScreen.toggle(); }
    // True from a pause until the press that resumes it.
    bool isPaused() const { return m_pause.isPaused(); }
    // The game area in window points.
    stage::Rect gameArea() const;

  private:
    void handleWindowEvent(const SDL_WindowEvent& event);
    void handleFinger(const SDL_TouchFingerEvent& finger, stage::TouchPhase phase);
    void handleKey(const SDL_KeyboardEvent& key, bool down);
    // What the pause rules make of `input`; true when it goes on to the game.
    bool passes(WindowInput input);
    stage::Size windowSize() const;
    // A window position (points, origin top-left, y down) as a design point.
    stage::Vec2 toDesign(float windowX, float windowY) const;

    SDL_Window* m_window;
    WindowEventTarget& m_target;
    FocusPauses m_focusPauses;
    PauseControl m_pause;
    FullScreenSwitch m_fullScreen;
    bool m_mouseDown = false;
};

}  // namespace wingbeat
