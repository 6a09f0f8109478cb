// FullScreenSwitch: F11's switch between the window and the whole screen, with or without a
// window manager.
//
// With a manager, SDL asks it for the full-screen state and the manager resizes the window.
// Without one nobody would: SDL then takes the window for screen-sized and draws a screen-sized
// picture into the unchanged window, cropped, and switching back changes nothing. So without a
// manager the switch does the manager's part: the window drops its border and takes the
// screen's bounds, and going back gives it the border and the bounds it had. A manager is
// looked for at each switch (one may have started since). Main thread only.
#pragma once

#include <optional>

struct SDL_Window;

namespace wingbeat {

// True when a window manager looks after `window`'s screen: on X11, the root window names a
// manager (_NET_SUPPORTING_WM_CHECK); any other video system has its compositor.
bool hasWindowManager(SDL_Window* window);

class FullScreenSwitch {
  public:
    // `window` is borrowed and must outlive the switch. A window that starts full screen
    // (--fullscreen) is made as a window and switched, since SDL's full-screen flag at creation
    // has the same want of a manager.
    explicit FullScreenSwitch(SDL_Window* window) : m_window(window) {}

    // To full screen from a window, or back.
    void toggle();
    bool isFullScreen() const;

  private:
    struct Bounds {
        int x, y, width, height;  // window points
    };
    void enter();
    void leave();

    SDL_Window* m_window;
    // While full screen without a manager: the window's bounds before, to go back to.
    std::optional<Bounds> m_windowedBounds;
};

}  // namespace wingbeat
