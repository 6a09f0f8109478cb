// Feeds arbitrary bytes to the sprite-sheet reader as the whole text of a .plist. Besides crashes
// and sanitizer reports it checks what the reader promises of a sheet it accepts: at most
// kMaxSheetFrames frames, every rectangle and size inside the bounds, offsets finite.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "engine/base/log.h"
#include "engine/resources/sheet_reader.h"

namespace {

void require(bool condition) {
    if (!condition)
        std::abort();
}

bool inSide(float px) {
    return px >= 0 && px <= stage::kMaxSheetSidePx;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The reader's one line per refused sheet would drown the fuzzer's own output.
    static const bool silenced = (stage::setLogSink([](stage::LogLevel, std::string_view) {}), true);
    (void)silenced;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto sheet = stage::readSheet(text, "fuzz.plist");
    if (!sheet)
        return 0;
    require(sheet->frames.size() <= static_cast<std::size_t>(stage::kMaxSheetFrames));
    for (const auto& [name, layout] : sheet->frames) {
        require(inSide(layout.rectPx.origin.x) && inSide(layout.rectPx.origin.y));
        require(inSide(layout.rectPx.maxX()) && inSide(layout.rectPx.maxY()));
        require(inSide(layout.originalSizePx.width) && inSide(layout.originalSizePx.height));
        require(std::isfinite(layout.offsetPx.x) && std::isfinite(layout.offsetPx.y));
    }
    return 0;
}
