// Hostile and broken PNG files: no image, one log line naming the file, no crash; an image
// declaring more pixels than the limit is refused from its header, before anything is decoded.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/render/image.h"
#include "tests/render/render_test_support.h"

namespace stage {
namespace {

namespace fs = std::filesystem;

const fs::path kImages = fs::path(WINGBEAT_RENDER_FIXTURES) / "images";

std::string readWhole(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// Directory iteration has no defined order, so the paths are sorted to keep runs and their failure
// output in the same sequence.
std::vector<fs::path> malformedImages() {
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(kImages / "malformed")) files.push_back(entry);
    std::sort(files.begin(), files.end());
    return files;
}

class MalformedImages : public ::testing::Test {
  protected:
    void SetUp() override {
        // The sink captures this fixture, so TearDown has to replace it before the fixture and its
        // logLines are destroyed.
        setLogSink([this](LogLevel, std::string_view line) { logLines.emplace_back(line); });
    }
    void TearDown() override { setLogSink({}); }
    std::vector<std::string> logLines;
};

TEST_F(MalformedImages, EachIsRefusedWithOneLineNamingTheFile) {
    const std::vector<fs::path> files = malformedImages();
    // Without a minimum count, an empty folder would let the loop below pass having tested
    // nothing.
    ASSERT_GE(files.size(), 20u);
    for (const fs::path& file : files) {
        SCOPED_TRACE(file.filename().string());
        logLines.clear();
        EXPECT_FALSE(decodeImage(readWhole(file), file.filename().string()));
        // A fatal check, because the next line indexes logLines[0]. The lines are cleared before
        // each decode, so the count belongs to this file alone.
        ASSERT_EQ(logLines.size(), 1u);
        EXPECT_NE(logLines[0].find(file.filename().string()), std::string::npos) << logLines[0];
    }
}

TEST_F(MalformedImages, OversizedImagesAreRefusedFromTheirHeader) {
    // At four bytes a pixel these would need 6.4 GB and 1.6 GB once decoded. The message text is
    // checked too, so a refusal for some other reason does not pass.
    for (const char* name : {"huge_40000x40000.png", "huge_20000x20000.png"}) {
        logLines.clear();
        EXPECT_FALSE(decodeImage(readWhole(kImages / "malformed" / name), name));
        ASSERT_EQ(logLines.size(), 1u);
        EXPECT_NE(logLines[0].find("over the limit"), std::string::npos) << logLines[0];
    }
}

TEST_F(MalformedImages, EveryTruncationAndByteFlipOfAValidImageIsSafe) {
    const std::string valid = readWhole(kImages / "valid_4x4.png");
    // The untouched file must decode first; otherwise a decoder refusing everything would satisfy
    // both loops below.
    const std::optional<Image> whole = decodeImage(valid, "valid");
    ASSERT_TRUE(whole);
    EXPECT_EQ(whole->widthPx, 4);
    EXPECT_EQ(whole->heightPx, 4);
    // A variant may be refused or may still decode, but an accepted one has to keep the 4×4 size
    // and exactly 64 bytes of RGBA.
    auto decodesSafely = [](const std::string& bytes) {
        const std::optional<Image> image = decodeImage(bytes, "variant");
        return !image ||
               (image->widthPx == 4 && image->heightPx == 4 && image->rgba.size() == 4u * 4u * 4u);
    };
    // Starts at length 0, so empty input is covered, and stops one byte short of the whole file.
    for (std::size_t length = 0; length < valid.size(); ++length)
        EXPECT_TRUE(decodesSafely(valid.substr(0, length))) << "first " << length << " bytes";
    for (std::size_t at = 0; at < valid.size(); ++at) {
        std::string flipped = valid;
        // XOR with a non-zero mask changes the byte whatever its value, here four of its bits, so
        // no variant equals the valid file.
        flipped[at] = static_cast<char>(flipped[at] ^ 0x5A);
        EXPECT_TRUE(decodesSafely(flipped)) << "byte " << at << " flipped";
    }
}

}  // namespace
}  // namespace stage
