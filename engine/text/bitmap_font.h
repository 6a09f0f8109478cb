// BitmapFont: glyphs in page images, read from a ".fnt" file in either of the variants that
// bitmap-font tools write: text (the BMFont text format) or XML (the same records as elements
// with attributes, under a <font> root; font_records.h).
//
// Text lines are a tag and key=value pairs: "info" (face, size), "common" (lineHeight, base,
// scaleW, scaleH, pages), "page" (id, file: an image name relative to the .fnt file's folder),
// "chars", "char" (id, x, y, width, height, xoffset, yoffset, xadvance, page), "kernings",
// "kerning" (first, second, amount). Unknown tags and keys are ignored. Offsets are measured
// down from the top of the line, in pixels (= design points).
//
// Fonts are cached per file for the process: loadBitmapFont reads a file once. Main thread only.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/base/object.h"
#include "engine/base/ref_ptr.h"
#include "engine/render/texture.h"

namespace stage {

struct Glyph {
    int xPx = 0, yPx = 0, widthPx = 0, heightPx = 0;  // in the page, origin top-left
    int xOffsetPx = 0;                                // from the pen to the glyph's left edge
    int yOffsetPx = 0;   // from the line's top down to the glyph's top edge
    int xAdvancePx = 0;  // pen movement after the glyph
    int page = 0;
};

// What a .fnt file says, before any page image is loaded.
struct BitmapFontDescription {
    int lineHeightPx = 0;
    int basePx = 0;
    std::vector<std::string> pageFiles;  // by page id, as written in the file
    std::unordered_map<char32_t, Glyph> glyphs;
    std::unordered_map<std::uint64_t, int> kerningsPx;  // (first << 32 | second) → amount
};

// Parses a whole .fnt file, text or XML (told apart by a leading '<'). Nothing, with one log line
// naming `nameForLog` and the line, when it is malformed: no "common" line, a number that does not
// parse, a glyph or page outside the bounds below, a page id that is never given a file.
std::optional<BitmapFontDescription> readBitmapFont(std::string_view fntText,
                                                    const std::string& nameForLog);

constexpr int kMaxFontPages = 16;
constexpr int kMaxFontGlyphs = 65536;
constexpr int kMaxFontKernings = 262144;

class BitmapFont : public Object {
  public:
    const BitmapFontDescription& description() const { return m_description; }
    int lineHeightPx() const { return m_description.lineHeightPx; }
    // The glyph of `codePoint`, or null when the font has none.
    const Glyph* glyph(char32_t codePoint) const;
    // Extra pen movement between `first` and `second` (usually negative or 0).
    int kerningPx(char32_t first, char32_t second) const;
    // The page image of `page`, or null when it did not load.
    Texture* page(int page) const;

  private:
    friend RefPtr<BitmapFont> loadBitmapFont(const std::string& fntName);
    BitmapFont() = default;

    BitmapFontDescription m_description;
    std::vector<RefPtr<Texture>> m_pages;
};

// The font of resource `fntName`, read once and cached; page images come through the texture
// cache. Null, with one log line, when the file is missing or malformed. A page image that
// does not load leaves its glyphs undrawn (one log line).
RefPtr<BitmapFont> loadBitmapFont(const std::string& fntName);
// Forgets every cached font (tests; content reloads).
void forgetBitmapFonts();

}  // namespace stage
