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

// One rectangle of the band, coloured by its place in the window's height.
void fillBand(SDL_Renderer* renderer, float outputHeight, float x0, float y0, float x1, float y1) {
    if (x1 <= x0 || y1 <= y0)
        return;
    const SDL_Color top = mix(kBandTop, kBandBottom, y0 / outputHeight);
    const SDL_Color bottom = mix(kBandTop, kBandBottom, y1 / outputHeight);
    const SDL_Vertex corners[4] = {{{x0, y0}, top, {0, 0}},
                                   {{x1, y0}, top, {0, 0}},
                                   {{x0, y1}, bottom, {0, 0}},
                                   {{x1, y1}, bottom, {0, 0}}};
    constexpr int kIndices[6] = {0, 1, 2, 2, 1, 3};
    SDL_RenderGeometry(renderer, nullptr, corners, 4, kIndices, 6);
}

}  // namespace

void drawWindowBands(SDL_Renderer* renderer, stage::Size outputPx, const stage::Rect& areaPx) {
    SDL_RenderSetClipRect(renderer, nullptr);
    const float left = areaPx.origin.x, top = areaPx.origin.y;
    const float right = left + areaPx.size.width, bottom = top + areaPx.size.height;
    const float w = outputPx.width, h = outputPx.height;
    fillBand(renderer, h, 0, 0, w, top);           // above
    fillBand(renderer, h, 0, bottom, w, h);        // below
    fillBand(renderer, h, 0, top, left, bottom);   // left
    fillBand(renderer, h, right, top, w, bottom);  // right
}

}  // namespace wingbeat
