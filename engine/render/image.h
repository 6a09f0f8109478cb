// Image: decoded pixels in memory, owned by whoever holds the value.
//
// Rows run top to bottom, four bytes a pixel in the order R, G, B, A, straight (not
// premultiplied) alpha. An Image is a plain value with no tie to any renderer, so a loader
// thread may decode into one and hand it to the main thread.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/color.h"

namespace stage {

struct Image {
    int widthPx = 0;
    int heightPx = 0;
    std::vector<std::uint8_t> rgba;  // widthPx × heightPx × 4 bytes

    // A width × height image filled with `fill`.
    static Image filled(int widthPx, int heightPx, Color4 fill);
    bool isEmpty() const { return widthPx <= 0 || heightPx <= 0; }
    // The pixel at (x, y), origin top-left; transparent black outside the image.
    Color4 pixel(int x, int y) const;
    void setPixel(int x, int y, Color4 color);
};

// Decodes a PNG file's bytes. The header is checked first (png_header.h): an image declaring more
// pixels than the limit is refused before anything is decoded. `whatForLog` names the source in
// the one log line written on failure. Safe on any thread.
std::optional<Image> decodeImage(std::string_view encoded, const std::string& whatForLog);
// Writes `image` as a PNG file at the file-system path `path`; false on failure, when a regular
// file left incomplete is removed. The reason goes to `error` when given (for a caller that
// reports it in its own line), else to one log line.
bool writePng(const Image& image, const std::string& path, std::string* error = nullptr);

}  // namespace stage
