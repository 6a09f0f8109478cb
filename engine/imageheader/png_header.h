// PngHeader: what a PNG file declares about itself, read from its first 33 bytes.
//
// Every decoder in the project (the engine's images, the texture loader's thread, the content
// tools) reads the header first and refuses an image whose declared size is over the limit, so
// a hostile file costs nothing but its first bytes: a 40000×40000 image would otherwise need
// 6.4 GB before any check could see it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace stage {

// The largest image accepted, in pixels on a side and in all (4096×4096 RGBA is 64 MiB).
constexpr int kMaxImageSidePx = 8192;
constexpr std::int64_t kMaxImagePixels = std::int64_t{4096} * 4096;

struct PngHeader {
    int widthPx = 0;
    int heightPx = 0;
    int bitDepth = 0;   // bits per sample: 1, 2, 4, 8 or 16
    int colorType = 0;  // 0 grey, 2 RGB, 3 palette, 4 grey + alpha, 6 RGBA
    bool interlaced = false;

    // No alpha channel; a palette or a transparency chunk may still add alpha.
    bool hasAlphaChannel() const { return colorType == 4 || colorType == 6; }
};

// The header of the PNG file `bytes` (the whole file, or at least its first 33 bytes), checked:
// signature, the IHDR chunk's length, type and CRC, sane field values, and a size within the
// limits above. Nothing, with the reason in `whyNot`, for anything else.
std::optional<PngHeader> readPngHeader(std::string_view bytes, std::string& whyNot);

}  // namespace stage
