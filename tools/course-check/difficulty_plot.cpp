/*
 * Paints one bar per course pattern into an image and saves it as a PNG. A bar's height shows the
 * pattern's difficulty against a scale fitted to the hardest one, and its colour runs from green
 * to red as the clearance shrinks. Later fills overwrite earlier ones, so background, grid and
 * bars must be painted in that order.
 */
#include "tools/course-check/difficulty_plot.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "tools/imagekit/image.h"

namespace coursecheck {
namespace {

constexpr int kBarWidthPx = 6;
// A checkpoint's line is drawn in the one-pixel column left of its bar, so without this gap it
// would cover the previous bar.
constexpr int kBarGapPx = 1;
constexpr int kPlotHeightPx = 240;
constexpr int kMarginPx = 16;
// Clearances at or above this many design points are drawn all green.
constexpr float kComfortableClearancePt = 40;
// The plot's top is the largest difficulty rounded up to a multiple of this.
constexpr float kScaleStep = 0.1f;

struct Rgb {
    std::uint8_t r, g, b;
};
constexpr Rgb kBackground{250, 248, 244};
constexpr Rgb kGrid{214, 208, 222};
constexpr Rgb kCheckpoint{58, 46, 79};  // the ink colour of the game's art
constexpr Rgb kEasy{70, 178, 74};
constexpr Rgb kTight{236, 63, 76};

// Fills up to but not including x1 and y1, clipped to the image; an empty or reversed range paints
// nothing.
void fill(imagekit::Image& image, int x0, int y0, int x1, int y1, Rgb colour) {
    for (int y = std::max(0, y0); y < std::min(image.height, y1); ++y) {
        for (int x = std::max(0, x0); x < std::min(image.width, x1); ++x) {
            std::uint8_t* p = image.pixel(x, y);
            p[0] = colour.r;
            p[1] = colour.g;
            p[2] = colour.b;
            p[3] = 255;
        }
    }
}

// Expects t from 0 to 1. Halfway from 70 to 236 gives 153; fractions are cut off.
Rgb blend(Rgb a, Rgb b, float t) {
    const auto mix = [t](std::uint8_t x, std::uint8_t y) {
        return static_cast<std::uint8_t>(x + (y - x) * t);
    };
    return {mix(a.r, b.r), mix(a.g, b.g), mix(a.b, b.b)};
}

}  // namespace

bool drawDifficultyPlot(const std::vector<PatternFigures>& patterns, const std::string& path,
                        std::string& error) {
    const int count = static_cast<int>(patterns.size());
    imagekit::Image image(2 * kMarginPx + count * (kBarWidthPx + kBarGapPx),
                          2 * kMarginPx + kPlotHeightPx);
    fill(image, 0, 0, image.width, image.height, kBackground);
    float largest = 0;
    for (const PatternFigures& pattern : patterns) largest = std::max(largest, pattern.difficulty);
    // A largest difficulty of 0.34 gives a top of 0.4. The lower bound keeps the division below
    // from dividing by zero when there are no patterns or all are 0.
    const float top = std::clamp(std::ceil(largest / kScaleStep) * kScaleStep, kScaleStep, 1.0f);
    const int bottom = kMarginPx + kPlotHeightPx;
    // The lines are 60 pixels apart. The lowest lies just under the bars, which end above it.
    for (int quarter = 0; quarter <= 4; ++quarter) {
        const int y = bottom - quarter * kPlotHeightPx / 4;
        fill(image, kMarginPx, y, image.width - kMarginPx, y + 1, kGrid);
    }
    for (int index = 0; index < count; ++index) {
        const PatternFigures& pattern = patterns[static_cast<std::size_t>(index)];
        const int x = kMarginPx + index * (kBarWidthPx + kBarGapPx);
        if (pattern.checkpoint)
            fill(image, x - 1, kMarginPx, x, bottom, kCheckpoint);
        // A clearance of 10 gives 0.75, mostly red; zero or less gives full red.
        const float tight = 1 - std::clamp(pattern.clearance / kComfortableClearancePt, 0.0f, 1.0f);
        // At least one pixel, so that a pattern of difficulty 0 still shows. A difficulty of 0.2
        // under a top of 0.4 is 120 pixels high.
        const int height = std::max(
            1, static_cast<int>(std::clamp(pattern.difficulty / top, 0.0f, 1.0f) * kPlotHeightPx));
        fill(image, x, bottom - height, x + kBarWidthPx, bottom, blend(kEasy, kTight, tight));
    }
    return imagekit::savePng(image, path, error);
}

}  // namespace coursecheck
