// CopyPlacement: a textured quad as SDL's copy path draws it — a destination rectangle of the
// source's picture, turned about its centre and flipped — when the quad's map allows it.
//
// SDL's software renderer copies a source rectangle with a blit (or, turned, with its rotate
// and zoom), several times cheaper than rasterising the same quad as two textured triangles.
// The copy expresses translation, scale (mirroring included) and rotation of any source
// rectangle, a picture stored turned in its sheet included; a map that skews, or scales the
// two axes differently under a rotation, does not keep the quad's corners square and must be
// drawn as triangles.
#pragma once

#include <optional>

#include "engine/base/geometry.h"

namespace stage {

struct CopyPlacement {
    Rect destinationPx;           // before the turn, y down; the turn is about its centre
    double angleDegrees = 0;      // clockwise on the output (y down), in [-90, 90]
    bool flipHorizontal = false;  // the source's x runs right to left across the destination
    bool flipVertical = false;    // the source's y runs bottom to top
};

// How to copy a source rectangle so that its texture x (u) and y (v) axes land where
// `toPixels` (node space to output pixels, y down) puts the quad `quadInNode`, for a picture
// stored turned or not and mirrored or not (renderer.h says what each means). Nothing when
// the mapped quad is not a rectangle (skew, non-uniform scale under rotation) or is empty.
std::optional<CopyPlacement> copyPlacementFor(const Affine& toPixels, const Rect& quadInNode,
                                              bool rotatedInSheet, bool mirrorX, bool mirrorY);

}  // namespace stage
