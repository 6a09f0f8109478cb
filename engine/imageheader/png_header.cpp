/*
 * Decides from the first 33 bytes whether a PNG is acceptable, without touching any pixel data.
 * The checks run from the outside in: length, signature, chunk framing, CRC, then the field values
 * and the project's size limits. Each check relies on the ones before it, and the first that fails
 * supplies the reason and ends the read.
 */
#include "engine/imageheader/png_header.h"

#include <array>
#include <cstring>

namespace stage {
namespace {

constexpr std::array<unsigned char, 8> kSignature{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
// The IHDR chunk: length (4), type (4), 13 bytes of fields, CRC (4).
constexpr std::size_t kIhdrFieldBytes = 13;
// 8 + 4 + 4 + 13 + 4 = 33. With this many bytes present, every fixed offset read below stays
// inside the input.
constexpr std::size_t kHeaderBytes = kSignature.size() + 4 + 4 + kIhdrFieldBytes + 4;
static_assert(kHeaderBytes == 33);
// The format caps both sides at 2^31 - 1.
constexpr std::uint32_t kMaxFormatSide = 0x7FFFFFFFu;

std::uint32_t bigEndian32(const unsigned char* p) {
    // Each byte is widened to 32 unsigned bits before the shift; a plain byte would be promoted to
    // int, and a high first byte would shift into the sign bit. The bytes 00 00 00 0D give 13.
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) |
           std::uint32_t{p[3]};
}

// The CRC-32 every PNG chunk ends with (polynomial 0xEDB88320, over type and data).
std::uint32_t crc32(const unsigned char* data, std::size_t length) {
    std::uint32_t crc = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < length; ++i) {
        crc ^= data[i];
        // Subtracting the low bit from zero gives a mask of all ones when the bit is 1 and zero
        // when it is 0, so the polynomial is applied without a branch.
        for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return crc ^ 0xFFFFFFFFu;
}

// The bit depths the format allows for each colour type.
bool validDepth(int colorType, int bitDepth) {
    switch (colorType) {
        case 0:
            return bitDepth == 1 || bitDepth == 2 || bitDepth == 4 || bitDepth == 8 ||
                   bitDepth == 16;
        case 3:
            return bitDepth == 1 || bitDepth == 2 || bitDepth == 4 || bitDepth == 8;
        case 2:
        case 4:
        case 6:
            return bitDepth == 8 || bitDepth == 16;
        default:
            return false;
    }
}

// Lets a failed check store its reason and return in one statement. On success whyNot keeps
// whatever the caller had in it.
std::optional<PngHeader> refuse(std::string& whyNot, std::string reason) {
    whyNot = std::move(reason);
    return std::nullopt;
}

}  // namespace

std::optional<PngHeader> readPngHeader(std::string_view bytes, std::string& whyNot) {
    if (bytes.size() < kHeaderBytes)
        return refuse(whyNot,
                      "too short for a PNG header (" + std::to_string(bytes.size()) + " bytes)");
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    if (std::memcmp(p, kSignature.data(), kSignature.size()) != 0)
        return refuse(whyNot, "not a PNG file (bad signature)");
    const unsigned char* chunk = p + kSignature.size();
    if (bigEndian32(chunk) != kIhdrFieldBytes || std::memcmp(chunk + 4, "IHDR", 4) != 0)
        return refuse(whyNot, "the first chunk is not a 13-byte IHDR");
    const unsigned char* fields = chunk + 8;
    // The chunk starts at byte 8, its type at 12 and its fields at 16, so the stored CRC is at 29.
    // The computed one covers the 17 bytes of type and fields, but not the length.
    if (bigEndian32(fields + kIhdrFieldBytes) != crc32(chunk + 4, 4 + kIhdrFieldBytes))
        return refuse(whyNot, "the IHDR chunk's CRC does not match");

    const std::uint32_t width = bigEndian32(fields);
    const std::uint32_t height = bigEndian32(fields + 4);
    const int bitDepth = fields[8];
    const int colorType = fields[9];
    const int compression = fields[10], filter = fields[11], interlace = fields[12];
    if (width == 0 || height == 0 || width > kMaxFormatSide || height > kMaxFormatSide)
        return refuse(whyNot, "declares an impossible size " + std::to_string(width) + "x" +
                                  std::to_string(height));
    // Interlace may be 0 or 1; compression and filter have 0 as their one accepted value. The
    // message names only colour type and depth, even when another field caused the refusal.
    if (!validDepth(colorType, bitDepth) || compression != 0 || filter != 0 || interlace > 1)
        return refuse(whyNot, "declares an unknown pixel layout (colour type " +
                                  std::to_string(colorType) + ", depth " +
                                  std::to_string(bitDepth) + ")");
    // Both limits are inclusive: 8192x2048 is exactly 16777216 pixels and passes, while 8192x2049
    // fails on the total although each side is allowed. The product is computed in 64 bits.
    if (width > static_cast<std::uint32_t>(kMaxImageSidePx) ||
        height > static_cast<std::uint32_t>(kMaxImageSidePx) ||
        std::int64_t{width} * height > kMaxImagePixels)
        return refuse(whyNot, "declares " + std::to_string(width) + "x" + std::to_string(height) +
                                  " pixels, over the limit of " + std::to_string(kMaxImagePixels) +
                                  " pixels and " + std::to_string(kMaxImageSidePx) + " on a side");

    PngHeader header;
    // The casts to int cannot lose anything, since both sides are at most 8192 here.
    header.widthPx = static_cast<int>(width);
    header.heightPx = static_cast<int>(height);
    header.bitDepth = bitDepth;
    header.colorType = colorType;
    header.interlaced = interlace == 1;
    return header;
}

}  // namespace stage
