/*
 * Switches a window to full screen and back, by SDL's desktop full-screen flag when a window
 * manager is there, otherwise by resizing a borderless window. The saved bounds also mark the
 * second way: enter() sets them, and isFullScreen() and leave() test them first.
 */
#include "hosts/desktop/full_screen.h"

#include <SDL.h>

#include "engine/base/log.h"

namespace wingbeat {

bool FullScreenSwitch::isFullScreen() const {
    return m_windowedBounds || (SDL_GetWindowFlags(m_window) & SDL_WINDOW_FULLSCREEN_DESKTOP);
}

void FullScreenSwitch::toggle() {
    if (isFullScreen())
        leave();
    else
        enter();
}

void FullScreenSwitch::enter() {
    if (hasWindowManager(m_window)) {
        SDL_SetWindowFullscreen(m_window, SDL_WINDOW_FULLSCREEN_DESKTOP);
        return;
    }
    SDL_Rect screen;
    // On failure nothing has been saved or changed yet, so the window still counts as windowed.
    if (SDL_GetDisplayBounds(SDL_GetWindowDisplayIndex(m_window), &screen) != 0) {
        stage::logError("full screen: the screen's size is unknown (%s)", SDL_GetError());
        return;
    }
    // Read before the border and size change, since leave() restores these values.
    Bounds before{};
    SDL_GetWindowPosition(m_window, &before.x, &before.y);
    SDL_GetWindowSize(m_window, &before.width, &before.height);
    m_windowedBounds = before;
    SDL_SetWindowBordered(m_window, SDL_FALSE);
    SDL_SetWindowPosition(m_window, screen.x, screen.y);
    SDL_SetWindowSize(m_window, screen.w, screen.h);
}

void FullScreenSwitch::leave() {
    if (m_windowedBounds) {
        const Bounds before = *m_windowedBounds;
        m_windowedBounds.reset();
        SDL_SetWindowBordered(m_window, SDL_TRUE);
        SDL_SetWindowSize(m_window, before.width, before.height);
        SDL_SetWindowPosition(m_window, before.x, before.y);
        return;
    }
    SDL_SetWindowFullscreen(m_window, 0);
}

}  // namespace wingbeat
