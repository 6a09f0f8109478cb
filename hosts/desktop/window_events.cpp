/*
 * Empties SDL's event queue and turns mouse, finger and key events into touches, pause changes and
 * switches of sound or full screen. pump() gives each event to handle(); input that the pause
 * logic may act on goes through passes() first, and a touch reaches the target only if it was not
 * swallowed. Mouse and finger positions are converted from window to design coordinates on the
 * way.
 */
#include "hosts/desktop/window_events.h"

#include <SDL.h>

#include <cstdint>

#include "engine/core/engine.h"
#include "hosts/desktop/letterbox.h"

namespace wingbeat {
namespace {

// SDL's finger ids are per device and may be large; the low bits keep them apart in practice.
constexpr std::uint64_t kFingerIdMask = 0xffff;

}  // namespace

WindowEvents::WindowEvents(SDL_Window* window, WindowEventTarget& target, FocusPauses focusPauses)
    : m_window(window), m_target(target), m_focusPauses(focusPauses), m_fullScreen(window) {}

// Tells the pause logic about one input and carries out its answer. The target hears of background
// or foreground before the caller forwards the input, so a touch that passes arrives after the
// change it caused. False means the input must not be forwarded.
bool WindowEvents::passes(WindowInput input) {
    const PauseReaction reaction = m_pause.handle(input);
    if (reaction.sendBackground)
        m_target.background();
    if (reaction.sendForeground)
        m_target.foreground();
    return !reaction.swallow;
}

bool WindowEvents::pump() {
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        // Quitting ends the pump at once; events still queued behind it are not handled.
        if (!handle(event))
            return false;
    }
    return true;
}

bool WindowEvents::handle(const SDL_Event& event) {
    switch (event.type) {
        case SDL_QUIT:
            return false;
        case SDL_WINDOWEVENT:
            handleWindowEvent(event.window);
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            // Touch screens also send mouse events; their finger events count instead.
            if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT)
                break;
            if (!passes(event.type == SDL_MOUSEBUTTONDOWN ? WindowInput::PointerDown
                                                          : WindowInput::PointerUp))
                break;
            // Set only after passes(): a swallowed press leaves this false, so the drag that
            // follows it sends no moves without a beginning.
            m_mouseDown = event.type == SDL_MOUSEBUTTONDOWN;
            m_target.touch(
                kMouseFingerId, m_mouseDown ? stage::TouchPhase::Began : stage::TouchPhase::Ended,
                toDesign(static_cast<float>(event.button.x), static_cast<float>(event.button.y)));
            break;
        case SDL_MOUSEMOTION:
            // The button is tested before passes(), so plain hovering never reaches the pause
            // logic.
            if (event.motion.which == SDL_TOUCH_MOUSEID || !m_mouseDown ||
                !passes(WindowInput::PointerMove))
                break;
            m_target.touch(
                kMouseFingerId, stage::TouchPhase::Moved,
                toDesign(static_cast<float>(event.motion.x), static_cast<float>(event.motion.y)));
            break;
        case SDL_FINGERDOWN:
            handleFinger(event.tfinger, stage::TouchPhase::Began);
            break;
        case SDL_FINGERMOTION:
            handleFinger(event.tfinger, stage::TouchPhase::Moved);
            break;
        case SDL_FINGERUP:
            handleFinger(event.tfinger, stage::TouchPhase::Ended);
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            handleKey(event.key, event.type == SDL_KEYDOWN);
            break;
        default:
            break;
    }
    return true;
}

void WindowEvents::handleWindowEvent(const SDL_WindowEvent& event) {
    switch (event.event) {
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            // The target gets the size of the letterboxed game area, not that of the whole window.
            m_target.resized(gameArea().size);
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
        case SDL_WINDOWEVENT_HIDDEN:  // hidden: minimised, or a page's tab in the background
            // The answer is ignored because a focus change has no input to forward; the pause
            // reaction is all that counts.
            if (m_focusPauses == FocusPauses::Yes)
                passes(WindowInput::FocusLost);
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            if (m_focusPauses == FocusPauses::Yes)
                passes(WindowInput::FocusGained);
            break;
        default:
            break;
    }
}

void WindowEvents::handleFinger(const SDL_TouchFingerEvent& finger, stage::TouchPhase phase) {
    // Finger positions are shares of the window (0..1).
    const stage::Size size = windowSize();
    // The mask keeps the id within int and not negative: finger id 0x10002 becomes
    // kFirstTouchFingerId + 2.
    const int id = kFirstTouchFingerId +
                   static_cast<int>(static_cast<std::uint64_t>(finger.fingerId) & kFingerIdMask);
    const WindowInput input = phase == stage::TouchPhase::Began   ? WindowInput::PointerDown
                              : phase == stage::TouchPhase::Ended ? WindowInput::PointerUp
                                                                  : WindowInput::PointerMove;
    if (passes(input))
        m_target.touch(id, phase, toDesign(finger.x * size.width, finger.y * size.height));
}

void WindowEvents::handleKey(const SDL_KeyboardEvent& key, bool down) {
    // A held key sends repeats; without this check a held space bar would begin its touch again
    // and again.
    if (key.repeat)
        return;
    if (key.keysym.sym == SDLK_SPACE) {
        if (!passes(down ? WindowInput::SpaceDown : WindowInput::SpaceUp))
            return;
        // The space bar has no position, so it touches the middle of the canvas, already in design
        // coordinates: 400 by 600 gives (200, 300).
        const stage::Size canvas = stage::Engine::shared().designSize();
        m_target.touch(kSpaceBarFingerId,
                       down ? stage::TouchPhase::Began : stage::TouchPhase::Ended,
                       {canvas.width / 2, canvas.height / 2});
    } else if (key.keysym.sym == SDLK_ESCAPE && down) {
        passes(WindowInput::EscapeKey);
    } else if (key.keysym.sym == SDLK_p && down) {
        passes(WindowInput::PauseKey);
    } else if (key.keysym.sym == SDLK_m && down) {
        if (passes(WindowInput::SoundKey))
            m_target.switchSound();
    } else if (key.keysym.sym == SDLK_F11 && down) {
        // Full screen does not go through passes(), so it switches whatever the pause state is.
        switchFullScreen();
    }
}

// Measured in SDL's window coordinates, the units mouse events use, which can differ from pixels
// on a high-density display.
stage::Size WindowEvents::windowSize() const {
    int width = 0, height = 0;
    SDL_GetWindowSize(m_window, &width, &height);
    return {static_cast<float>(width), static_cast<float>(height)};
}

// The fit is worked out anew from the current sizes on each call, here and in toDesign(), so no
// stored layout can go stale after a resize.
stage::Rect WindowEvents::gameArea() const {
    return Letterbox::fit(stage::Engine::shared().designSize(), windowSize()).area();
}

stage::Vec2 WindowEvents::toDesign(float windowX, float windowY) const {
    return Letterbox::fit(stage::Engine::shared().designSize(), windowSize())
        .toDesign({windowX, windowY});
}

}  // namespace wingbeat
