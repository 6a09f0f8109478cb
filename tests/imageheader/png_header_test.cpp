/*
 * Runs PNG bytes through readPngHeader and checks either the header it returns or the reason it
 * writes to whyNot. Most inputs are fixture files read whole from disk. The size limits are also
 * tested from the inside, with headers patched in memory and given a fresh checksum, so that size
 * is the only thing that varies. Each call gets the complete bytes as one string, and nothing is
 * shared between the tests.
 */
#include "engine/imageheader/png_header.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <fstream>
#include <sstream>

namespace stage {
namespace {

std::string fixture(const std::string& name) {
    // Binary mode keeps line-end bytes in the PNG data from being translated. A file that cannot
    // be opened gives an empty string here, not an error.
    std::ifstream in(std::string(WINGBEAT_IMAGE_FIXTURES) + "/" + name, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

TEST(PngHeader, AWellFormedHeaderGivesItsDeclaredSizeAndLayout) {
    std::string whyNot;
    const std::optional<PngHeader> header = readPngHeader(fixture("valid_4x4.png"), whyNot);
    ASSERT_TRUE(header) << whyNot;
    EXPECT_EQ(header->widthPx, 4);
    EXPECT_EQ(header->heightPx, 4);
    EXPECT_EQ(header->bitDepth, 8);
    EXPECT_EQ(header->colorType, 6);
    EXPECT_TRUE(header->hasAlphaChannel());
    EXPECT_FALSE(header->interlaced);
}

// 33 bytes is the 8-byte signature plus the IHDR chunk: 4 of length, 4 of type, 13 of data and 4
// of CRC. One byte less cuts into the CRC.
TEST(PngHeader, TheFirst33BytesAreEnough) {
    std::string whyNot;
    EXPECT_TRUE(readPngHeader(fixture("valid_4x4.png").substr(0, 33), whyNot)) << whyNot;
    EXPECT_FALSE(readPngHeader(fixture("valid_4x4.png").substr(0, 32), whyNot));
}

// The reason only has to occur somewhere in whyNot. The oversized files reach different limits:
// 9000x1 has few pixels but too long a side, while 4097x4097 is over the pixel budget, which
// 4096x4096 just meets.
TEST(PngHeader, BrokenOrOversizedHeadersAreRefusedWithTheirReason) {
    const std::pair<const char*, const char*> cases[] = {
        {"huge_40000x40000.png", "40000x40000 pixels, over the limit"},
        {"huge_20000x20000.png", "20000x20000 pixels, over the limit"},
        {"wide_9000x1.png", "9000x1 pixels, over the limit"},
        {"over_pixel_budget_4097x4097.png", "4097x4097 pixels, over the limit"},
        {"side_over_2g.png", "impossible size"},
        {"zero_width.png", "impossible size"},
        {"bad_signature.png", "bad signature"},
        {"bad_ihdr_crc.png", "CRC"},
        {"ihdr_not_first.png", "not a 13-byte IHDR"},
        {"ihdr_wrong_length.png", "not a 13-byte IHDR"},
        {"bad_depth_for_rgba.png", "unknown pixel layout"},
        {"unknown_colour_type.png", "unknown pixel layout"},
        {"unknown_interlace.png", "unknown pixel layout"},
        {"truncated_in_header.png", "too short"},
        {"empty.png", "too short"},
    };
    for (const auto& [name, reason] : cases) {
        SCOPED_TRACE(name);
        std::string whyNot;
        EXPECT_FALSE(readPngHeader(fixture(std::string("malformed/") + name), whyNot));
        EXPECT_NE(whyNot.find(reason), std::string::npos) << whyNot;
    }
}

TEST(PngHeader, TheLargestAcceptedSizesPass) {
    // The valid header with its size replaced and its CRC made again by zlib.
    auto headerOf = [](std::uint32_t w, std::uint32_t h) {
        std::string bytes = fixture("valid_4x4.png").substr(0, 33);
        // PNG numbers are big-endian: width at bytes 16 to 19, height at 20 to 23. For 4096, which
        // is 0x1000, the loop writes 00 00 10 00.
        for (int i = 0; i < 4; ++i) {
            bytes[16 + i] = static_cast<char>(w >> (24 - 8 * i));
            bytes[20 + i] = static_cast<char>(h >> (24 - 8 * i));
        }
        // The CRC covers the 4 type bytes and 13 data bytes, 17 from offset 12, but not the length
        // before them. With the old CRC the patched header would be refused whatever its size.
        const auto crc = static_cast<std::uint32_t>(
            crc32(0, reinterpret_cast<const Bytef*>(bytes.data() + 12), 17));
        for (int i = 0; i < 4; ++i) bytes[29 + i] = static_cast<char>(crc >> (24 - 8 * i));
        return bytes;
    };
    const std::pair<std::uint32_t, std::uint32_t> accepted[] = {
        {4096, 4096}, {kMaxImageSidePx, 2048}, {1, kMaxImageSidePx}};
    for (const auto& [w, h] : accepted) {
        std::string whyNot;
        const auto header = readPngHeader(headerOf(w, h), whyNot);
        ASSERT_TRUE(header) << w << "x" << h << ": " << whyNot;
        EXPECT_EQ(header->widthPx, static_cast<int>(w));
        EXPECT_EQ(header->heightPx, static_cast<int>(h));
    }
    std::string whyNot;
    // One step past each limit: one pixel more on the side, then one row more than the 4096x4096
    // budget.
    EXPECT_FALSE(readPngHeader(headerOf(kMaxImageSidePx + 1, 1), whyNot));
    EXPECT_FALSE(readPngHeader(headerOf(4096, 4097), whyNot));
}

}  // namespace
}  // namespace stage
