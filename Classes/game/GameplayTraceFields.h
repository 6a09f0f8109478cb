// The gameplay layer's fields in the headless runner's trace, while one runs:
//   "state" (the GameState number), "score", "curLevelId",
//   "bird" {"x", "y", "rotation", "visible"} (design points, degrees clockwise),
//   "pillars" (the x of each live pattern, in creation order).
// Nothing is written while no gameplay layer is in the running scene. Main thread only.
#pragma once

// Installs the provider under the name "gameplay".
void installGameplayTraceFields();
