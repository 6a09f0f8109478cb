// Renderer: what nodes draw through. A back end (the SDL window, the offscreen target) turns
// these calls into pixels; the canvas is the 640×1136 design space, y up, and the back end
// maps it onto its pixels.
#pragma once

#include "engine/base/color.h"
#include "engine/base/geometry.h"

namespace stage {

class Renderer {
public:
    virtual ~Renderer() = default;
    // Fills the rectangle (0, 0)–(size) of a node's space, mapped by `toCanvas`, with `color`;
    // color.a is already multiplied by the inherited opacity.
    virtual void fillRect(const Affine& toCanvas, Size size, Color4 color) = 0;
};

}  // namespace stage
