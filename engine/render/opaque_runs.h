// OpaqueRuns: where an image is fully opaque, row by row, so that a renderer can copy a source
// rectangle without blending when nothing in it is translucent.
//
// A sheet is rarely opaque as a whole (the packer leaves transparent gaps between frames), but
// a background frame inside it usually is; blending a full-screen picture costs several times
// a plain copy. Kept beside a texture after its pixels are freed: a few runs per row.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/render/image.h"

namespace stage {

class OpaqueRuns {
  public:
    OpaqueRuns() = default;
    // The runs of pixels with alpha 255 in each row of `image`.
    explicit OpaqueRuns(const Image& image);

    // True when every pixel of the rectangle (texture pixels, origin top-left) has alpha 255;
    // false for a rectangle reaching outside the image.
    bool covers(int x, int y, int width, int height) const;
    // The share of the image's pixels that are opaque, 0..1.
    double opaqueShare() const { return m_opaqueShare; }

  private:
    struct Run {
        std::int32_t begin, end;  // pixels [begin, end) of the row
    };
    std::vector<Run> m_runs;                // every row's runs, left to right, row after row
    std::vector<std::uint32_t> m_rowStart;  // index of each row's first run; one past the end last
    double m_opaqueShare = 0;
};

}  // namespace stage
