// Shared by the rendering, resource, sprite and text tests: a throw-away resource tree made of
// the committed text fixtures plus images generated here, and a log capture.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/base/log.h"
#include "engine/files/file_utils.h"
#include "engine/render/image.h"

namespace stage::testing {

// Colours of the generated art, named for what the tests look for.
constexpr Color4 kRed{220, 40, 40, 255};
constexpr Color4 kGreen{40, 200, 60, 255};
constexpr Color4 kBlue{40, 80, 230, 255};
constexpr Color4 kYellow{240, 220, 40, 255};
constexpr Color4 kMagenta{210, 50, 200, 255};
constexpr Color4 kClear{0, 0, 0, 0};

// The "arrow" picture: 12×8, quadrants top-left red, top-right green, bottom-left blue,
// bottom-right yellow, so any turn or mirror shows.
inline Color4 arrowPixel(int column, int rowFromTop) {
    const bool top = rowFromTop < 4;
    const bool left = column < 6;
    return top ? (left ? kRed : kGreen) : (left ? kBlue : kYellow);
}

// The sheet texture "sheets/sheet.png" (64×64) that the sheet fixtures describe:
//   arrow.png          at (0, 0), 12×8, upright;
//   arrow_turned.png   at (16, 0), stored turned clockwise (8 wide, 12 high in the texture);
//   trimmed.png        at (32, 0), 8×8 magenta, trimmed out of a 16×16 original.
inline Image makeSheetImage() {
    Image image = Image::filled(64, 64, kClear);
    for (int c = 0; c < 12; ++c) {
        for (int r = 0; r < 8; ++r) {
            image.setPixel(c, r, arrowPixel(c, r));
            // Turned clockwise: the picture's top faces the texture's right edge.
            image.setPixel(16 + (7 - r), c, arrowPixel(c, r));
        }
    }
    for (int x = 32; x < 40; ++x) {
        for (int y = 0; y < 8; ++y) image.setPixel(x, y, kMagenta);
    }
    return image;
}

// Glyph cells of the generated font page "fonts/digits.png": characters of kFontCharacters in
// order, each 12×20 (a 3×5 pattern scaled by 4) at x = 16 × index.
constexpr const char* kFontCharacters = "0123456789%";
inline const char* glyphPattern(char c) {
    switch (c) {
        case '0':
            return "111101101101111";
        case '1':
            return "010110010010111";
        case '2':
            return "111001111100111";
        case '3':
            return "111001111001111";
        case '4':
            return "101101111001001";
        case '5':
            return "111100111001111";
        case '6':
            return "111100111101111";
        case '7':
            return "111001001001001";
        case '8':
            return "111101111101111";
        case '9':
            return "111101111001111";
        default:
            return "101001010100101";  // '%'
    }
}

inline Image makeFontPage() {
    Image image = Image::filled(256, 32, kClear);
    const std::string characters = kFontCharacters;
    for (std::size_t i = 0; i < characters.size(); ++i) {
        const char* pattern = glyphPattern(characters[i]);
        for (int y = 0; y < 20; ++y) {
            for (int x = 0; x < 12; ++x) {
                if (pattern[(y / 4) * 3 + x / 4] == '1')
                    image.setPixel(static_cast<int>(16 * i) + x, y, {255, 255, 255, 255});
            }
        }
    }
    return image;
}

// A resource root in a temporary folder: the committed fixtures of tests/fixtures/render copied
// in, the generated images written next to them. FileUtils points at it for the test.
class ResourceTreeFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        namespace fs = std::filesystem;
        root = fs::temp_directory_path() /
               ("wingbeat-render-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root);
        fs::create_directories(root);
        fs::copy(WINGBEAT_RENDER_FIXTURES, root, fs::copy_options::recursive);
        ASSERT_TRUE(writePng(makeSheetImage(), (root / "sheets/sheet.png").string()));
        ASSERT_TRUE(writePng(makeFontPage(), (root / "fonts/digits.png").string()));
        FileUtils::shared().setResourceRoot(root.string());
        FileUtils::shared().setSearchPaths({});
        setLogSink([this](LogLevel, std::string_view line) { logLines.emplace_back(line); });
    }
    void TearDown() override {
        setLogSink({});
        std::filesystem::remove_all(root);
    }
    std::string path(const std::string& name) const { return (root / name).string(); }

    std::filesystem::path root;
    std::vector<std::string> logLines;
};

}  // namespace stage::testing
