#include "engine/render/copy_placement.h"

#include <cmath>

namespace stage {
namespace {

// Corners square within this share of the sides' lengths: float error of a rotation times a
// scale, far below one pixel on any output.
constexpr float kSquareTolerance = 1e-4f;
// Angles this close to a whole number of degrees are taken as that number, so that the
// unrotated and the quarter-turned cases reach SDL's exact paths (degrees).
constexpr double kAngleSnapDegrees = 1e-3;

float dot(Vec2 p, Vec2 q) {
    return p.x * q.x + p.y * q.y;
}
float length(Vec2 p) {
    return std::sqrt(dot(p, p));
}

}  // namespace

std::optional<CopyPlacement> copyPlacementFor(const Affine& toPixels, const Rect& quadInNode,
                                              bool rotatedInSheet, bool mirrorX, bool mirrorY) {
    // The quad's own x and y edges on the output.
    const Vec2 alongX{toPixels.a * quadInNode.size.width, toPixels.b * quadInNode.size.width};
    const Vec2 alongY{toPixels.c * quadInNode.size.height, toPixels.d * quadInNode.size.height};
    const Vec2 flippedX{-alongX.x, -alongX.y}, flippedY{-alongY.x, -alongY.y};
    // Where the texture's u and v run on the output. Upright, u follows the picture's x and v
    // its y downwards; stored turned clockwise, u follows the picture's y and v its x.
    Vec2 u, v;
    if (rotatedInSheet) {
        u = mirrorY ? flippedY : alongY;
        v = mirrorX ? flippedX : alongX;
    } else {
        u = mirrorX ? flippedX : alongX;
        v = mirrorY ? alongY : flippedY;
    }
    const float width = length(u), height = length(v);
    if (!(width > 0) || !(height > 0) || std::fabs(dot(u, v)) > kSquareTolerance * width * height)
        return std::nullopt;

    CopyPlacement placement;
    double angle = std::atan2(u.y, u.x) * 180.0 / 3.14159265358979323846;
    // A turn past a quarter is a flip plus the opposite turn; the flip is what SDL copies
    // fastest (a mirrored sprite stays a plain blit).
    if (angle > 90 + kAngleSnapDegrees || angle <= -90 - kAngleSnapDegrees) {
        placement.flipHorizontal = true;
        angle += angle > 0 ? -180 : 180;
    }
    const double whole = std::round(angle);
    if (std::fabs(angle - whole) < kAngleSnapDegrees)
        angle = whole;
    placement.angleDegrees = angle;
    const double radians = angle * 3.14159265358979323846 / 180.0;
    // The destination's own y axis after the turn; v must run along it, or the copy flips.
    const Vec2 turnedY{static_cast<float>(-std::sin(radians)),
                       static_cast<float>(std::cos(radians))};
    placement.flipVertical = dot(v, turnedY) < 0;

    const Vec2 origin = toPixels.apply(quadInNode.origin);
    const Vec2 centre{origin.x + (alongX.x + alongY.x) / 2, origin.y + (alongX.y + alongY.y) / 2};
    placement.destinationPx = Rect(centre.x - width / 2, centre.y - height / 2, width, height);
    return placement;
}

}  // namespace stage
