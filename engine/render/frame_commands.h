// FrameCommands: what a frame asked its renderer to draw, in order, kept so that a window
// renderer can tell a frame that shows nothing new (the game-over panel waiting for a tap, a
// paused game) and skip drawing and showing it.
//
// Two lists are equal when they draw the same pictures of the same textures with the same maps,
// colours and opacities: their pixels are then the same. Each command holds a counted reference
// to its texture, so a texture drawn by the frame on screen cannot go and have another take its
// address while the lists are compared.
#pragma once

#include <vector>

#include "engine/base/color.h"
#include "engine/base/geometry.h"
#include "engine/base/ref_ptr.h"
#include "engine/core/renderer.h"
#include "engine/render/texture.h"

namespace stage {

struct DrawCommand {
    enum class Kind { Fill, Quad };
    Kind kind;
    Affine toCanvas;
    // Fill: the rectangle (0, 0)–(size) and its colour.
    Size size;
    Color4 color;
    // Quad: the picture (its texture pointer is `texture`'s) and the opacity, 0..1.
    TexturedQuad quad;
    RefPtr<Texture> texture;
    float opacity = 1;

    bool operator==(const DrawCommand& o) const;
    bool operator!=(const DrawCommand& o) const { return !(*this == o); }
};

using FrameCommands = std::vector<DrawCommand>;

}  // namespace stage
