// The window a player gets without --window-size: 80 % of the display's usable height, at the
// canvas's shape. SDL's video subsystem must be initialised.
#pragma once

#include "engine/base/geometry.h"

namespace wingbeat {

// The default window for `canvas` (design points), in pixels; 900 pixels high when SDL cannot
// tell the display's size.
stage::Size defaultWindowSizePx(stage::Size canvas);

}  // namespace wingbeat
