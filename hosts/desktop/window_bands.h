// The bands beside the game area: a letterboxed window fills them with the evening sky the
// game's art is drawn against, darker than the game so that the game area stands out.
#pragma once

#include "engine/base/geometry.h"

struct SDL_Renderer;

namespace wingbeat {

// Paints every pixel of the output outside `areaPx` (origin top-left, pixels), nothing inside
// it: call it after the game's frame is drawn and before it is shown. Drawing is unclipped.
void drawWindowBands(SDL_Renderer* renderer, stage::Size outputPx, const stage::Rect& areaPx);

}  // namespace wingbeat
