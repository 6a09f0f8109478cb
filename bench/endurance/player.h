// Player: what a player does before each tick, read from the screen as a player reads it.
//
// In play it flaps as a player keeps the bird in a gap: when the bird has sunk below the middle
// of the gap of the first pattern still ahead of it and its last flap has spent its lift. Like
// a player it does not last: each run it passes a number of patterns drawn from a fixed
// sequence (3 to 40), then misses its flaps and the bird falls. On the game-over
// panel it waits until the panel has come to rest, then continues while the panel offers a
// continue and retries when it does not. It never presses the share, title or story buttons.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "engine/base/geometry.h"

namespace endurance {

// One touch, down before a tick and up before the next one.
struct Move {
    stage::Vec2 at;      // design points
    std::string button;  // the control button pressed; empty for a flap (a tap on the HUD)
};

class Player {
  public:
    // The move before the next tick, from the scene as the last tick left it; none: the player
    // waits. Main thread.
    std::optional<Move> next();

    long flaps() const { return m_flaps; }
    long continues() const { return m_continues; }
    long retries() const { return m_retries; }
    int bestScore() const { return m_bestScore; }

  private:
    std::optional<Move> onPanel();
    std::optional<Move> inPlay();

    // A fixed sequence, so that every run of the benchmark plays the same game.
    std::uint32_t m_luck = 1;
    bool m_playing = false;
    int m_missFromScore = 0;  // the score at which this run's attention goes
    int m_ticksSinceFlap = 0;
    int m_panelShownTicks = 0;
    long m_flaps = 0;
    long m_continues = 0;
    long m_retries = 0;
    int m_bestScore = 0;
};

}  // namespace endurance
