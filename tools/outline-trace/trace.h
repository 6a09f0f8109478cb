// Outline tracing: the key points around the solid part of a sprite, for collision tests
// against a circle.
#pragma once

#include <vector>

#include "tools/imagekit/image.h"

namespace outline {

struct Point {
    double x = 0, y = 0;
};

// Points around the outer outline of the pixels whose alpha is at least `alphaThreshold`, in
// the sprite's own space: origin at its lower-left corner, y up, one unit per pixel divided by
// `pixelsPerPoint`. Corners of the outline are always points; along each side the points are
// at most `spacing` apart, so a circle of diameter `spacing` cannot slip between two of them.
// Empty when the image has no solid pixel.
std::vector<Point> traceOutline(const imagekit::Image& image, int alphaThreshold, double spacing,
                                double pixelsPerPoint);

}  // namespace outline
