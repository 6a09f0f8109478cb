// Renderer: what nodes draw through. A back end (the SDL window, the offscreen target) turns
// these calls into pixels; the canvas is the 640×1136 design space, y up, and the back end
// maps it onto its pixels. Main thread only.
#pragma once

#include "engine/base/color.h"
#include "engine/base/geometry.h"

namespace stage {

class Texture;

// One picture drawn into a rectangle of a node's space.
//
// `sourcePx` is where the picture lies in the texture, in texture pixels, origin top-left,
// y down, measured as stored. A sheet packer may store a picture turned a quarter turn
// clockwise to pack tighter (`rotatedInSheet`): its top then faces the texture's right edge,
// and `sourcePx` has the stored (turned) width and height. The renderer turns it back upright,
// so the quad always shows the upright picture. `mirrorX` / `mirrorY` show it mirrored within
// the quad. A source reaching outside the texture is clipped to it.
struct TexturedQuad {
    Texture* texture = nullptr;  // borrowed for the call; null draws nothing
    Rect sourcePx;
    bool rotatedInSheet = false;
    bool mirrorX = false;
    bool mirrorY = false;
    Rect quad;                     // in the node's space, design points
    Color3 tint = colors::kWhite;  // multiplied into the texture's colours
};

class Renderer {
  public:
    virtual ~Renderer() = default;
    // Fills the rectangle (0, 0)–(size) of a node's space, mapped by `toCanvas`, with `color`;
    // color.a is already multiplied by the inherited opacity.
    virtual void fillRect(const Affine& toCanvas, Size size, Color4 color) = 0;
    // Draws `quad` mapped by `toCanvas` (any affine map: rotation, non-uniform scale, skew),
    // blended over what is there with its alpha times `opacity` (0..1).
    virtual void drawTexturedQuad(const Affine& toCanvas, const TexturedQuad& quad,
                                  float opacity) = 0;
};

}  // namespace stage
