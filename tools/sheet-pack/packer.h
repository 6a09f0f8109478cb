// Shelf packing of trimmed frames into one sheet, and the sheet's .plist description.
#pragma once

#include <string>
#include <vector>

#include "tools/imagekit/image.h"

namespace sheetpack {

struct Frame {
    std::string name;       // the frame's name in the sheet, e.g. "bird_1.png"
    imagekit::Image image;  // trimmed pixels
    int sourceWidth = 0;    // size before trimming
    int sourceHeight = 0;
    imagekit::PixelRect trimmed;  // where the trimmed pixels sat in the source
    int x = 0, y = 0;             // placement in the sheet (top-left, pixels)
};

// Places every frame (sets x, y) in a sheet no wider than `maxWidth`, `padding` pixels apart,
// and returns the sheet's size. Placement depends only on the frames, so it is reproducible.
void pack(std::vector<Frame>& frames, int maxWidth, int padding, int& sheetWidth, int& sheetHeight);
// Draws the frames into the sheet, extruding each frame's edge pixels by one pixel so that
// filtering at frame borders never picks up a neighbour.
imagekit::Image compose(const std::vector<Frame>& frames, int width, int height);
// The property-list text describing the frames (keys frame, offset, rotated, sourceColorRect,
// sourceSize; metadata with format 2, the texture file name and its size).
std::string plistText(const std::vector<Frame>& frames, const std::string& textureFileName,
                      int width, int height);

}  // namespace sheetpack
