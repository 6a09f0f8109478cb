// WindowEvents: the window's SDL events as what they ask of the game. One switch over the
// events, one small function per kind; a new key or window event is one more case here.
//
//   mouse (left button)  finger kMouseFingerId: down, drag, up
//   touch screen         fingers from kFirstTouchFingerId up (their mouse echoes are ignored)
//   space bar            a tap of finger kSpaceBarFingerId at the canvas centre
//   F11                  full screen on / off
//   focus lost / gained  background / foreground
//   size changed         the frame's new size
//   close                pump() returns false
//
// Window positions become design points through the engine's view. Main thread only.
#pragma once

#include "engine/base/geometry.h"
#include "engine/input/touch.h"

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

// What the events ask for. The window host forwards it to the runtime; tests record it.
class WindowEventTarget {
  public:
    virtual ~WindowEventTarget() = default;
    virtual void touch(int fingerId, stage::TouchPhase phase, stage::Vec2 designPoint) = 0;
    virtual void background() = 0;
    virtual void foreground() = 0;
    virtual void resized(stage::Size windowPx) = 0;
};

class WindowEvents {
  public:
    // `window` and `target` are borrowed and must outlive this object.
    WindowEvents(SDL_Window* window, WindowEventTarget& target);

    // Handles every queued event. False once the window was closed.
    bool pump();
    // One event; false when it closes the window.
    bool handle(const SDL_Event& event);

  private:
    void handleWindowEvent(const SDL_WindowEvent& event);
    void handleFinger(const SDL_TouchFingerEvent& finger, stage::TouchPhase phase);
    void handleKey(const SDL_KeyboardEvent& key, bool down);
    stage::Size windowSize() const;
    // A window position (points, origin top-left, y down) as a design point.
    stage::Vec2 toDesign(float windowX, float windowY) const;

    SDL_Window* m_window;
    WindowEventTarget& m_target;
    bool m_mouseDown = false;
};

}  // namespace wingbeat
