#include "engine/base/geometry.h"

namespace stage {

Affine Affine::rotationClockwise(float degrees) {
    const float radians = degreesToRadians(degrees);
    const float cs = std::cos(radians);
    const float sn = std::sin(radians);
    // With y up, a clockwise turn takes +y towards +x.
    return {cs, -sn, sn, cs, 0, 0};
}

Affine Affine::inverse() const {
    const float det = a * d - b * c;
    if (det == 0)
        return identity();
    const float inv = 1.0f / det;
    return {d * inv, -b * inv, -c * inv, a * inv, (c * ty - d * tx) * inv, (b * tx - a * ty) * inv};
}

}  // namespace stage
