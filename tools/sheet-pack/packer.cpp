/*
 * Lays frames out in rows, draws them into one image and describes the result as a property list.
 * `pack` must run first: it stores positions in the frames and yields the sheet size that the
 * other two take as arguments. Those two only read the frames, so picture and list agree as long
 * as nothing changes in between.
 */
#include "tools/sheet-pack/packer.h"

#include <algorithm>
#include <cmath>
#include <sstream>

namespace sheetpack {

void pack(std::vector<Frame>& frames, int maxWidth, int padding, int& sheetWidth,
          int& sheetHeight) {
    // Sorting pointers leaves the caller's vector in its own order while the positions are written
    // through them.
    std::vector<Frame*> order;
    long area = 0;
    int widest = 1;
    for (auto& f : frames) {
        order.push_back(&f);
        area += static_cast<long>(f.image.width + padding) * (f.image.height + padding);
        widest = std::max(widest, f.image.width + 2 * padding);
    }
    // Tallest first, then by name, so that equal inputs always give the same sheet.
    std::sort(order.begin(), order.end(), [](const Frame* a, const Frame* b) {
        if (a->image.height != b->image.height)
            return a->image.height > b->image.height;
        return a->name < b->name;
    });
    // Aims at a roughly square sheet with 15% extra width for gaps: a padded area of 1000000 gives
    // about 1150. The result is never narrower than the widest frame with padding on both sides.
    int width = std::max(
        widest, std::min(maxWidth,
                         static_cast<int>(std::ceil(std::sqrt(static_cast<double>(area)) * 1.15))));
    int x = padding, y = padding, shelfHeight = 0;
    sheetWidth = 0;
    for (Frame* f : order) {
        // Starts a new row when the frame does not fit. The test on `x` keeps a row's first frame
        // from opening another, empty one. With width 100, padding 2 and frames 40 wide, x runs 2,
        // 44, 86; the third would need 128, so it moves down.
        if (x + f->image.width + padding > width && x > padding) {
            y += shelfHeight + padding;
            x = padding;
            shelfHeight = 0;
        }
        f->x = x;
        f->y = y;
        x += f->image.width + padding;
        shelfHeight = std::max(shelfHeight, f->image.height);
        // `x` already includes the padding on the right, so this is the width really used, which
        // may be less than `width`.
        sheetWidth = std::max(sheetWidth, x);
    }
    sheetHeight = y + shelfHeight + padding;
}

imagekit::Image compose(const std::vector<Frame>& frames, int width, int height) {
    imagekit::Image sheet(width, height);
    for (const Frame& f : frames) {
        const imagekit::Image& img = f.image;
        // With no pixels to repeat, the upper limit in `std::clamp` would drop to -1, below the
        // lower one.
        if (img.width == 0 || img.height == 0)
            continue;
        // Runs one pixel beyond the image on each side to draw the border.
        for (int dy = -1; dy <= img.height; ++dy) {
            for (int dx = -1; dx <= img.width; ++dx) {
                const int tx = f.x + dx, ty = f.y + dy;
                if (tx < 0 || ty < 0 || tx >= width || ty >= height)
                    continue;
                // Outside positions take the nearest edge pixel: in an image 10 wide, column -1
                // reads 0 and column 10 reads 9.
                const int sx = std::clamp(dx, 0, img.width - 1),
                          sy = std::clamp(dy, 0, img.height - 1);
                std::copy_n(img.pixel(sx, sy), 4, sheet.pixel(tx, ty));
            }
        }
    }
    return sheet;
}

std::string plistText(const std::vector<Frame>& frames, const std::string& textureFileName,
                      int width, int height) {
    // Sorted by name, so the order of entries does not depend on the order of the inputs.
    std::vector<const Frame*> byName;
    for (const auto& f : frames) byName.push_back(&f);
    std::sort(byName.begin(), byName.end(),
              [](const Frame* a, const Frame* b) { return a->name < b->name; });
    std::ostringstream out;
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n"
        << "    <key>frames</key>\n    <dict>\n";
    for (const Frame* f : byName) {
        // Offset: the trimmed rectangle's centre relative to the source's centre, y up.
        const double offsetX = f->trimmed.x + f->trimmed.width / 2.0 - f->sourceWidth / 2.0;
        // For a 100 by 80 source trimmed to 40 by 30 at (10, 20), the offset is (-20, 5).
        const double offsetY = f->sourceHeight / 2.0 - (f->trimmed.y + f->trimmed.height / 2.0);
        // `rotated` is always false because `pack` never turns a frame.
        out << "        <key>" << f->name << "</key>\n        <dict>\n"
            << "            <key>frame</key>\n            <string>{{" << f->x << "," << f->y
            << "},{" << f->image.width << "," << f->image.height << "}}</string>\n"
            << "            <key>offset</key>\n            <string>{" << offsetX << "," << offsetY
            << "}</string>\n"
            << "            <key>rotated</key>\n            <false/>\n"
            << "            <key>sourceColorRect</key>\n            <string>{{" << f->trimmed.x
            << "," << f->trimmed.y << "},{" << f->trimmed.width << "," << f->trimmed.height
            << "}}</string>\n"
            << "            <key>sourceSize</key>\n            <string>{" << f->sourceWidth << ","
            << f->sourceHeight << "}</string>\n        </dict>\n";
    }
    out << "    </dict>\n    <key>metadata</key>\n    <dict>\n"
        << "        <key>format</key>\n        <integer>2</integer>\n"
        << "        <key>size</key>\n        <string>{" << width << "," << height << "}</string>\n"
        << "        <key>textureFileName</key>\n        <string>" << textureFileName
        << "</string>\n"
        << "    </dict>\n</dict>\n</plist>\n";
    return out.str();
}

}  // namespace sheetpack
