/*
 * Sizes the default window from the first display's usable height, then derives the width so that
 * the canvas keeps its shape.
 */
#include "hosts/desktop/default_window_size.h"

#include <SDL.h>

#include <cmath>

namespace wingbeat {
namespace {

constexpr float kShareOfDisplayHeight = 0.8f;
constexpr int kFallbackWindowHeightPx = 900;

}  // namespace

stage::Size defaultWindowSizePx(stage::Size canvas) {
    SDL_Rect usable{};
    int heightPx = kFallbackWindowHeightPx;
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.h > 0)
        heightPx = static_cast<int>(std::lround(usable.h * kShareOfDisplayHeight));
    // A 640 by 1136 canvas at 900 high comes out round(507.04) = 507 wide.
    return {std::round(heightPx * canvas.width / canvas.height), static_cast<float>(heightPx)};
}

}  // namespace wingbeat
