/*
 * Maps each window input to one reaction through a single switch, judged against whether the game
 * is paused and whether the press that resumed it is still held. pause() and resume() flip the
 * paused flag and swallow the input that caused the flip. Releases must be passed in as well as
 * presses, because a release is what clears the held-press flags.
 */
#include "hosts/desktop/pause_control.h"

namespace wingbeat {

PauseReaction PauseControl::pause() {
    m_paused = true;
    PauseReaction reaction;
    reaction.sendBackground = true;
    reaction.swallow = true;
    return reaction;
}

PauseReaction PauseControl::resume() {
    m_paused = false;
    PauseReaction reaction;
    reaction.sendForeground = true;
    reaction.swallow = true;
    return reaction;
}

PauseReaction PauseControl::handle(WindowInput input) {
    PauseReaction swallowed;
    swallowed.swallow = true;
    switch (input) {
        case WindowInput::FocusLost:
            // Losing the focus while already paused is only swallowed, so the app is not sent to
            // the background twice.
            return m_paused ? swallowed : pause();
        case WindowInput::FocusGained:
            return {};
        case WindowInput::PauseKey:
        case WindowInput::EscapeKey:
            return m_paused ? resume() : pause();
        case WindowInput::SoundKey:
            return m_paused ? swallowed : PauseReaction{};
        case WindowInput::SpaceDown:
            if (!m_paused)
                return {};
            m_swallowingSpace = true;
            return resume();
        case WindowInput::SpaceUp:
            // A release of a press the game saw reaches it (queued while paused), so no touch
            // is left hanging.
            if (!m_swallowingSpace)
                return {};
            m_swallowingSpace = false;
            return swallowed;
        case WindowInput::PointerDown:
            if (!m_paused)
                return {};
            m_swallowingPointer = true;
            return resume();
        case WindowInput::PointerMove:
            return m_swallowingPointer ? swallowed : PauseReaction{};
        case WindowInput::PointerUp:
            if (!m_swallowingPointer)
                return {};
            m_swallowingPointer = false;
            return swallowed;
    }
    // Every listed input returns inside the switch; only a value outside the enumeration gets
    // here.
    return {};
}

}  // namespace wingbeat
