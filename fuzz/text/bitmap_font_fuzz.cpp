// Feeds arbitrary bytes to the bitmap-font reader as the whole text of a .fnt. Besides crashes and
// sanitizer reports it checks what the reader promises of a font it accepts: at most 16 pages,
// kMaxFontGlyphs glyphs and kMaxFontKernings kernings, and every glyph on a page with a file.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "engine/base/log.h"
#include "engine/text/bitmap_font.h"

namespace {

void require(bool condition) {
    if (!condition)
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The reader's one line per refused font would drown the fuzzer's own output.
    static const bool silenced = (stage::setLogSink([](stage::LogLevel, std::string_view) {}), true);
    (void)silenced;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto font = stage::readBitmapFont(text, "fuzz.fnt");
    if (!font)
        return 0;
    require(font->pageFiles.size() <= static_cast<std::size_t>(stage::kMaxFontPages));
    require(font->glyphs.size() <= static_cast<std::size_t>(stage::kMaxFontGlyphs));
    require(font->kerningsPx.size() <= static_cast<std::size_t>(stage::kMaxFontKernings));
    for (const auto& [codePoint, glyph] : font->glyphs) {
        require(glyph.page >= 0 && static_cast<std::size_t>(glyph.page) < font->pageFiles.size());
        require(!font->pageFiles[static_cast<std::size_t>(glyph.page)].empty());
    }
    return 0;
}
