// Touch: one phase of one finger (or the mouse), in design points.
#pragma once

#include "engine/base/geometry.h"

namespace stage {

enum class TouchPhase { Began, Moved, Ended, Cancelled };

struct Touch {
    // Stays the same from Began to Ended/Cancelled; the mouse is finger 0.
    int id = 0;
    TouchPhase phase = TouchPhase::Began;
    // Design points, origin bottom-left, y up.
    Vec2 location;
};

}  // namespace stage
