// Every PNG pixel layout decodes to the same straight RGBA: colour, grey, palette, with an alpha
// channel, a palette's transparency or a single transparent colour.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/render/image.h"

namespace stage {
namespace {

namespace fs = std::filesystem;

const fs::path kLayouts = fs::path(WINGBEAT_RENDER_FIXTURES) / "images" / "layouts";

std::string readWhole(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

struct Layout {
    const char* file;
    Color4 pixels[4];  // top-left, top-right, bottom-left, bottom-right
};

// A transparent pixel's colour is not compared: nothing of it is ever drawn.
bool samePixel(Color4 decoded, Color4 expected) {
    if (expected.a == 0)
        return decoded.a == 0;
    return decoded == expected;
}

TEST(ImageLayouts, EveryLayoutDecodesToStraightRgba) {
    constexpr Color4 kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255},
        kWhite{255, 255, 255, 255}, kClear{0, 0, 0, 0};
    const Layout layouts[] = {
        {"rgb.png", {kRed, kGreen, kBlue, kWhite}},
        {"rgb_keyed.png", {kRed, kGreen, kBlue, kClear}},  // white is the transparent colour
        {"palette.png", {kRed, {0, 255, 0, 128}, kBlue, kClear}},
        {"grey_alpha.png", {{0, 0, 0, 255}, {64, 64, 64, 128}, {128, 128, 128, 255}, kClear}},
        {"rgba.png", {kRed, {0, 255, 0, 128}, kBlue, kClear}},
    };
    for (const Layout& layout : layouts) {
        SCOPED_TRACE(layout.file);
        const std::optional<Image> image =
            decodeImage(readWhole(kLayouts / layout.file), layout.file);
        ASSERT_TRUE(image);
        ASSERT_EQ(image->widthPx, 2);
        ASSERT_EQ(image->heightPx, 2);
        for (int i = 0; i < 4; ++i) {
            const Color4 decoded = image->pixel(i % 2, i / 2);
            EXPECT_TRUE(samePixel(decoded, layout.pixels[i]))
                << "pixel " << i << ": " << int(decoded.r) << "," << int(decoded.g) << ","
                << int(decoded.b) << "," << int(decoded.a);
        }
    }
}

}  // namespace
}  // namespace stage
