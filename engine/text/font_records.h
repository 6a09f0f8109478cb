// The two variants of bitmap-font files, text and XML, as one stream of records.
//
// A text line `char id=65 x=3 ...` and an XML element `<char id="65" x="3" .../>` say the
// same thing: a tag and its key=value pairs. Both readers turn their file into records and
// hand them, in file order, to one FontAssembler, which checks every value and bound, so the
// variants read alike and fail alike. Internal to the text module.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "engine/text/bitmap_font.h"

namespace stage {

// The key of a kerning pair in BitmapFontDescription::kerningsPx.
inline std::uint64_t fontKerningKey(char32_t first, char32_t second) {
    return (static_cast<std::uint64_t>(first) << 32) | second;
}

struct FontRecord {
    std::string_view tag;  // "info", "common", "page", "char", "kerning", ...
    std::map<std::string_view, std::string_view> values;
    int line = 0;  // where the record stands in its file, for the log
};

class FontAssembler {
  public:
    explicit FontAssembler(const std::string& nameForLog) : m_name(nameForLog) {}

    // Takes the next record. False, with one log line naming the file and the record's line,
    // when a value does not parse or is out of bounds. Unknown tags and keys are ignored.
    bool add(const FontRecord& record);
    // The font the records made; nothing (one log line) without a "common" record or with a
    // glyph on a page that has no file.
    std::optional<BitmapFontDescription> finish();

    // Logs "font NAME: line LINE: PROBLEM" (line 0 leaves the line out) and returns false.
    bool fail(int line, const char* problem) const;

  private:
    std::string m_name;
    BitmapFontDescription m_font;
    bool m_sawCommon = false;
};

// The XML variant: a <font> root holding <info>, <common>, <pages><page/></pages>,
// <chars><char/></chars> and <kernings><kerning/></kernings>, the same attributes as the text
// variant's keys. Nothing, with one log line, when it is not well-formed or not such a font.
std::optional<BitmapFontDescription> readBitmapFontXml(std::string_view xmlText,
                                                       const std::string& nameForLog);

}  // namespace stage
