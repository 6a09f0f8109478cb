#include "hosts/desktop/window_bands.h"

#include <SDL.h>

#include <algorithm>

namespace wingbeat {
namespace {

// A vertical gradient over the whole window: the game's sky at dusk, top to bottom.
constexpr SDL_Color kBandTop{28, 62, 96, 255};
constexpr SDL_Color kBandBottom{70, 122, 150, 255};

SDL_Color mix(SDL_Color a, SDL_Color b, float t) {
    auto channel = [t](Uint8 x, Uint8 y) {
        return static_cast<Uint8>(x + (static_cast<float>(y) - x) * std::clamp(t, 0.0f, 1.0f));
    };
    return {channel(a.r, b.r), channel(a.g, b.g), channel(a.b, b.b), 255};
}

// One rectangle of the band, coloured by its place in the window's height: the rows of each
// shade of the gradient filled as one rectangle (a few dozen shades over the whole height). A
// filled rectangle costs SDL's software renderer a fraction of the same rows drawn as
// triangles with interpolated colours (a full-screen window's bands: 5.5 ms a frame that way).
void fillBand(SDL_Renderer* renderer, float outputHeight, float x0, float y0, float x1, float y1) {
    if (x1 <= x0 || y1 <= y0)
        return;
    auto shadeOf = [&](int row) {
        return mix(kBandTop, kBandBottom, (static_cast<float>(row) + 0.5f) / outputHeight);
    };
    const int left = static_cast<int>(x0), right = static_cast<int>(x1);
    const int bottom = static_cast<int>(y1);
    for (int row = static_cast<int>(y0); row < bottom;) {
        const SDL_Color shade = shadeOf(row);
        int end = row + 1;
        while (end < bottom) {
            const SDL_Color next = shadeOf(end);
            if (next.r != shade.r || next.g != shade.g || next.b != shade.b)
                break;
            ++end;
        }
        const SDL_Rect rows{left, row, right - left, end - row};
        SDL_SetRenderDrawColor(renderer, shade.r, shade.g, shade.b, 255);
        SDL_RenderFillRect(renderer, &rows);
        row = end;
    }
}

}  // namespace

void drawWindowBands(SDL_Renderer* renderer, stage::Size outputPx, const stage::Rect& areaPx) {
    SDL_RenderSetClipRect(renderer, nullptr);
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
    const float left = areaPx.origin.x, top = areaPx.origin.y;
    const float right = left + areaPx.size.width, bottom = top + areaPx.size.height;
    const float w = outputPx.width, h = outputPx.height;
    fillBand(renderer, h, 0, 0, w, top);           // above
    fillBand(renderer, h, 0, bottom, w, h);        // below
    fillBand(renderer, h, 0, top, left, bottom);   // left
    fillBand(renderer, h, right, top, w, bottom);  // right
}

}  // namespace wingbeat
