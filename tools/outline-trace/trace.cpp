#include "tools/outline-trace/trace.h"

#include <cmath>

namespace outline {
namespace {

// Moore-neighbour tracing of the outer boundary, clockwise in image space (y down), starting
// at the first solid pixel in reading order.
std::vector<Point> boundaryPixels(const imagekit::Image& image, int threshold) {
    auto solid = [&](int x, int y) {
        return x >= 0 && y >= 0 && x < image.width && y < image.height &&
               image.alpha(x, y) >= threshold;
    };
    int startX = -1, startY = -1;
    for (int y = 0; y < image.height && startX < 0; ++y) {
        for (int x = 0; x < image.width; ++x) {
            if (solid(x, y)) {
                startX = x;
                startY = y;
                break;
            }
        }
    }
    std::vector<Point> out;
    if (startX < 0)
        return out;
    // Neighbours clockwise from west (y down): W, NW, N, NE, E, SE, S, SW.
    static const int kDx[8] = {-1, -1, 0, 1, 1, 1, 0, -1};
    static const int kDy[8] = {0, -1, -1, -1, 0, 1, 1, 1};
    int x = startX, y = startY, from = 0;  // we entered the start pixel from its west side
    const std::size_t limit = static_cast<std::size_t>(image.width) * image.height * 4 + 8;
    do {
        out.push_back({static_cast<double>(x), static_cast<double>(y)});
        bool moved = false;
        for (int k = 0; k < 8; ++k) {
            const int dir = (from + k) % 8;
            const int nx = x + kDx[dir], ny = y + kDy[dir];
            if (solid(nx, ny)) {
                x = nx;
                y = ny;
                from = (dir + 6) % 8;  // continue from the neighbour before the one we came from
                moved = true;
                break;
            }
        }
        if (!moved)
            break;  // a single pixel
    } while ((x != startX || y != startY) && out.size() < limit);
    return out;
}

double distanceToSegment(const Point& p, const Point& a, const Point& b) {
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double lengthSquared = dx * dx + dy * dy;
    double t = lengthSquared > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / lengthSquared : 0;
    t = std::fmax(0, std::fmin(1, t));
    return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

// Douglas-Peucker on a stretch of the closed outline: keeps the corners, drops pixel steps.
void simplify(const std::vector<Point>& points, std::size_t first, std::size_t last,
              double tolerance, std::vector<bool>& keep) {
    double worst = 0;
    std::size_t worstIndex = first;
    for (std::size_t i = first + 1; i < last; ++i) {
        const double d = distanceToSegment(points[i], points[first], points[last]);
        if (d > worst) {
            worst = d;
            worstIndex = i;
        }
    }
    if (worst > tolerance) {
        keep[worstIndex] = true;
        simplify(points, first, worstIndex, tolerance, keep);
        simplify(points, worstIndex, last, tolerance, keep);
    }
}

}  // namespace

std::vector<Point> traceOutline(const imagekit::Image& image, int alphaThreshold, double spacing,
                                double pixelsPerPoint) {
    std::vector<Point> ring = boundaryPixels(image, alphaThreshold);
    if (ring.size() < 3) {
        std::vector<Point> single;
        for (const auto& p : ring)
            single.push_back(
                {(p.x + 0.5) / pixelsPerPoint, (image.height - p.y - 0.5) / pixelsPerPoint});
        return single;
    }
    // Split the ring at the point farthest from the start, simplify both halves.
    std::size_t far = 0;
    double farDistance = 0;
    for (std::size_t i = 0; i < ring.size(); ++i) {
        const double d = std::hypot(ring[i].x - ring[0].x, ring[i].y - ring[0].y);
        if (d > farDistance) {
            farDistance = d;
            far = i;
        }
    }
    ring.push_back(ring[0]);
    std::vector<bool> keep(ring.size(), false);
    keep[0] = keep[far] = keep[ring.size() - 1] = true;
    constexpr double kCornerTolerancePx = 1.0;
    simplify(ring, 0, far, kCornerTolerancePx, keep);
    simplify(ring, far, ring.size() - 1, kCornerTolerancePx, keep);
    std::vector<Point> corners;
    for (std::size_t i = 0; i + 1 < ring.size(); ++i) {
        if (keep[i])
            corners.push_back(ring[i]);
    }
    // Walk the closed polygon, placing points on each side at most `spacing` apart.
    std::vector<Point> out;
    const double spacingPx = spacing * pixelsPerPoint;
    for (std::size_t i = 0; i < corners.size(); ++i) {
        const Point& a = corners[i];
        const Point& b = corners[(i + 1) % corners.size()];
        const double length = std::hypot(b.x - a.x, b.y - a.y);
        const int steps = std::max(1, static_cast<int>(std::ceil(length / spacingPx)));
        for (int s = 0; s < steps; ++s) {
            const double t = static_cast<double>(s) / steps;
            const double px = a.x + (b.x - a.x) * t + 0.5, py = a.y + (b.y - a.y) * t + 0.5;
            out.push_back({px / pixelsPerPoint, (image.height - py) / pixelsPerPoint});
        }
    }
    return out;
}

}  // namespace outline
