// The typical frame (typical_frame.h) as a plain SDL2 program draws it, in two styles:
//   Naive — what the obvious program does: IMG_Load, SDL_CreateTextureFromSurface (SDL's default
//           blending for every image), SDL_RenderCopyF per sprite, SDL_RenderCopyExF for the
//           turned bird, SDL_RenderFillRectF for the veil;
//   Tuned — what an expert writes: every image converted to the target's own pixel format once,
//           opaque pictures (the skies) as textures without alpha, copied without blending at
//           full opacity and at one alpha below it, and the veil copied at one alpha from a
//           picture of its colour without alpha.
// Both take the same source rectangles and destinations as the scene graph's sprites and labels.
#pragma once

#include <SDL.h>

#include <string>
#include <utility>
#include <vector>

#include "bench/render/typical_frame.h"

namespace benchframe {

enum class DirectStyle { Naive, Tuned };

class DirectFrame {
  public:
    // Reads the images through the file utilities (loadContent first). `targetFormat` is the
    // pixel format of what `renderer` draws into (its surface or window); `renderer` must
    // outlive the frame.
    DirectFrame(SDL_Renderer* renderer, Uint32 targetFormat, int sets, DirectStyle style);
    ~DirectFrame();
    DirectFrame(const DirectFrame&) = delete;
    DirectFrame& operator=(const DirectFrame&) = delete;

    // Clears the output and draws the frame; the caller presents it.
    void draw();

  private:
    struct Copy {
        SDL_Texture* texture;
        SDL_Rect source;
        SDL_FRect destination;
        double degreesClockwise;  // about the destination's centre
        Uint8 alpha;
    };
    struct LoadedImage {
        std::string path;
        SDL_Surface* surface;  // in the target's format (tuned) or as read (naive)
        SDL_Texture* withAlpha = nullptr;
        SDL_Texture* opaque = nullptr;  // tuned only
    };

    LoadedImage& imageOf(const char* resourceName);
    // The texture a tuned or naive program draws `source` of `image` from.
    SDL_Texture* textureFor(LoadedImage& image, const SDL_Rect& source);
    void add(const Piece& piece);
    void addScore(stage::Vec2 at);
    void drawVeil();

    SDL_Renderer* m_renderer;
    Uint32 m_targetFormat;
    DirectStyle m_style;
    std::vector<LoadedImage> m_images;
    std::vector<Copy> m_copies;
    SDL_Texture* m_veil = nullptr;  // tuned: the veil's colour, output-sized, without alpha
};

}  // namespace benchframe
