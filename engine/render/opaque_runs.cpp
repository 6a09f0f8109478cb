/*
 * Scans an image's alpha once into horizontal runs of fully opaque pixels, stored row after row in
 * one array. A rectangle test then needs one binary search per row instead of reading pixels.
 */
#include "engine/render/opaque_runs.h"

#include <algorithm>

namespace stage {

OpaqueRuns::OpaqueRuns(const Image& image) {
    m_rowStart.reserve(static_cast<std::size_t>(image.heightPx) + 1);
    for (int y = 0; y < image.heightPx; ++y) {
        m_rowStart.push_back(static_cast<std::uint32_t>(m_runs.size()));
        const std::uint8_t* alpha =
            &image.rgba[static_cast<std::size_t>(y) * image.widthPx * 4 + 3];
        int x = 0;
        while (x < image.widthPx) {
            while (x < image.widthPx && alpha[4 * x] != 255) ++x;
            // Runs are half-open: alphas 255, 255, 0, 255 give {0, 2} and {3, 4}.
            const int begin = x;
            while (x < image.widthPx && alpha[4 * x] == 255) ++x;
            if (x > begin)
                m_runs.push_back({begin, x});
        }
    }
    // The closing entry gives the last row an end, so covers() can read row + 1 for every row.
    m_rowStart.push_back(static_cast<std::uint32_t>(m_runs.size()));
    std::int64_t opaque = 0;
    for (const Run& run : m_runs) opaque += run.end - run.begin;
    const std::int64_t all = std::int64_t{image.widthPx} * image.heightPx;
    m_opaqueShare = all > 0 ? static_cast<double>(opaque) / static_cast<double>(all) : 0;
}

bool OpaqueRuns::covers(int x, int y, int width, int height) const {
    const int rows = static_cast<int>(m_rowStart.size()) - 1;
    if (width <= 0 || height <= 0 || x < 0 || y < 0 || y + height > rows)
        return false;
    for (int row = y; row < y + height; ++row) {
        const auto first = m_runs.begin() + m_rowStart[row];
        const auto last = m_runs.begin() + m_rowStart[row + 1];
        // The first run ending past x is the only one that can hold x.
        const auto run =
            std::upper_bound(first, last, x, [](int at, const Run& r) { return at < r.end; });
        // Runs in a row never touch, so one run must hold the whole span: {2, 6} covers x 3 with
        // width 3, but not width 4.
        if (run == last || run->begin > x || run->end < x + width)
            return false;
    }
    return true;
}

}  // namespace stage
