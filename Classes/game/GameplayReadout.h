// What a host may read of the running gameplay layer, taken in one place: the runner's trace
// fields and the Java view's read-outs both go through readRunningGameplay().
#pragma once

#include <optional>
#include <vector>

#include "Classes/game/GameState.h"

struct BirdReadout {
    float x = 0;         // design points
    float y = 0;         // design points, 0 at the bottom
    float rotation = 0;  // degrees, clockwise
    bool visible = false;
};

// One live pattern as a flight through it sees it (PillarGeometry.h), design points.
struct PatternReadout {
    float rightEdgeX = 0;  // once left of the bird's circle, the pattern is behind it
    float gapCentreY = 0;  // the middle of its widest free interval
};

struct GameplayReadout {
    GameState state = GAME_STATE_INIT;
    int score = 0;
    int curLevelId = 0;
    std::optional<BirdReadout> bird;       // none while the layer has no bird
    std::vector<float> pillarXs;           // the x of each live pattern, in creation order
    std::vector<PatternReadout> patterns;  // the same patterns, in the same order
};

// The gameplay layer in the running scene, read now; none on every other screen. Main thread.
std::optional<GameplayReadout> readRunningGameplay();
