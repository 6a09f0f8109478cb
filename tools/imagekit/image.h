// Image: straight (not premultiplied) RGBA pixels, the common currency of the content tools.
// Rows run top to bottom, as in PNG files.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace imagekit {

struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;  // width × height × 4

    Image() = default;
    Image(int w, int h) : width(w), height(h), rgba(static_cast<std::size_t>(w) * h * 4, 0) {}
    std::uint8_t* pixel(int x, int y) {
        return &rgba[(static_cast<std::size_t>(y) * width + x) * 4];
    }
    const std::uint8_t* pixel(int x, int y) const {
        return &rgba[(static_cast<std::size_t>(y) * width + x) * 4];
    }
    std::uint8_t alpha(int x, int y) const { return pixel(x, y)[3]; }
};

// Loads a PNG, or renders an SVG at `scale` × its own size. Empty image and `error` on failure.
Image load(const std::string& path, double scale, std::string& error);
// Renders an SVG to exactly width × height pixels (stretched to fit).
Image renderSvg(const std::string& path, int width, int height, std::string& error);
bool savePng(const Image& image, const std::string& path, std::string& error);

// Copies `source` into `target` with its top-left corner at (x, y); no blending.
void blit(const Image& source, Image& target, int x, int y);
// The smallest rectangle holding every pixel with alpha > 0; all zero for a blank image.
struct PixelRect {
    int x = 0, y = 0, width = 0, height = 0;
};
PixelRect opaqueBounds(const Image& image);
Image crop(const Image& image, const PixelRect& rect);

}  // namespace imagekit
