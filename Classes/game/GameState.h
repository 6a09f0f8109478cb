// GameState: where a run of the gameplay layer stands.
#pragma once

#include <cstdint>

enum GameState : int32_t {
    GAME_STATE_INIT = 0,  // the HUD's intro plays; the bird is hidden; only the background moves
    GAME_STATE_SCORE_BACK =
        1,                 // after a retry: the score counts back to the checkpoint; nothing moves
    GAME_STATE_READY = 2,  // the bird climbs on its own for the ready countdown; taps do nothing
    GAME_STATE_PLAYING = 3,  // taps flap, patterns score, collisions end the run
    GAME_STATE_FALLING = 4,  // the bird hit a pillar and falls to the ground; the course stands
};
