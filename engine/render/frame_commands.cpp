/*
 * Decides whether two recorded draw commands are equal, kind and map first, then that kind's own
 * fields.
 */
#include "engine/render/frame_commands.h"

namespace stage {

bool DrawCommand::operator==(const DrawCommand& o) const {
    if (kind != o.kind || !(toCanvas == o.toCanvas))
        return false;
    // A fill's quad, texture and opacity are ignored, so they may differ.
    if (kind == Kind::Fill)
        return size == o.size && color == o.color;
    return texture == o.texture && quad.sourcePx == o.quad.sourcePx &&
           quad.rotatedInSheet == o.quad.rotatedInSheet && quad.mirrorX == o.quad.mirrorX &&
           quad.mirrorY == o.quad.mirrorY && quad.quad == o.quad.quad && quad.tint == o.quad.tint &&
           opacity == o.opacity;
}

}  // namespace stage
