// Whatever the bytes, the header check ends, and what it accepts is a size within the limits.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "engine/imageheader/png_header.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string whyNot;
    const std::optional<stage::PngHeader> header =
        stage::readPngHeader(std::string_view(reinterpret_cast<const char*>(data), size), whyNot);
    if (!header) {
        if (whyNot.empty())
            std::abort();  // a refusal always says why
        return 0;
    }
    const bool withinLimits =
        header->widthPx > 0 && header->heightPx > 0 && header->widthPx <= stage::kMaxImageSidePx &&
        header->heightPx <= stage::kMaxImageSidePx &&
        std::int64_t{header->widthPx} * header->heightPx <= stage::kMaxImagePixels;
    if (!withinLimits || std::memcmp(data, "\x89PNG\r\n\x1a\n", 8) != 0)
        std::abort();
    return 0;
}
