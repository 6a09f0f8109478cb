// Writing PNG files: a written file decodes to the same pixels, and a write that fails (a full
// disk, a missing folder) is a failure, never a success with an empty file.
#include <gtest/gtest.h>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/render/image.h"
#include "tests/support/scratch_directory.h"

namespace stage {
namespace {

namespace fs = std::filesystem;

Image checkerboard() {
    Image image = Image::filled(8, 4, {10, 20, 30, 255});
    for (int x = 0; x < 8; x += 2) image.setPixel(x, x % 4, {250, 240, 0, 128});
    return image;
}

TEST(PngWriteTest, AWrittenFileDecodesToTheSamePixels) {
    testing::ScratchDirectory scratch("png-write");
    const std::string file = (scratch.path / "out.png").string();
    ASSERT_TRUE(writePng(checkerboard(), file));
    std::ifstream in(file, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    const std::optional<Image> decoded = decodeImage(bytes.str(), file);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->widthPx, 8);
    EXPECT_EQ(decoded->heightPx, 4);
    EXPECT_EQ(decoded->rgba, checkerboard().rgba);
}

TEST(PngWriteTest, AFullDiskOrAMissingFolderIsAFailure) {
    EXPECT_FALSE(writePng(checkerboard(), "/dev/full"));
    testing::ScratchDirectory scratch("png-write");
    EXPECT_FALSE(writePng(checkerboard(), (scratch.path / "none" / "out.png").string()));
}

}  // namespace
}  // namespace stage
