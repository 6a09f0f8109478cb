// PauseControl: when the window pauses the game and when it lets it go on.
//
// Losing the focus, Esc or P pauses: the host sends the app to the background (the game's own
// call: nothing advances) and shows its pause overlay. Getting the focus back does not resume:
// the player may not be looking, and a bird resumed mid-flight dies. A click (or a touch), the
// space bar, Esc or P resumes, and that press is the resume only: it and its release never
// reach the game, so resuming does not also flap. While paused M does nothing: the game, whose
// switch it presses, stands still. SDL-free, so its rules are tested alone.
#pragma once

namespace wingbeat {

enum class WindowInput {
    FocusLost,
    FocusGained,
    PauseKey,   // P
    EscapeKey,  // Esc
    SoundKey,   // M, the game's sound switch: only while the game runs
    SpaceDown,  // the space bar, a tap at the canvas centre while playing
    SpaceUp,
    PointerDown,  // the left mouse button or a finger
    PointerMove,
    PointerUp,
};

// What the host does with one input.
struct PauseReaction {
    bool sendBackground = false;  // the app goes to the background: pause
    bool sendForeground = false;  // the app comes back: resume
    bool swallow = false;         // the input does not reach the game
};

class PauseControl {
  public:
    PauseReaction handle(WindowInput input);
    bool isPaused() const { return m_paused; }

  private:
    PauseReaction pause();
    PauseReaction resume();

    bool m_paused = false;
    // The press that resumed is still held: its moves and its release are swallowed too.
    bool m_swallowingPointer = false;
    bool m_swallowingSpace = false;
};

}  // namespace wingbeat
