/*
 * Turns tagged records of a font file, text or XML, into one font description. Records are fed in
 * file order to add(), which checks each number against fixed bounds before storing anything from
 * that record, and finish() then makes the checks that need the whole file. Both report a problem
 * through fail(), which logs it, and the caller is expected to stop at the first failure.
 */
#include "engine/text/font_records.h"

#include <cerrno>
#include <cstdlib>
#include <string>

#include "engine/base/log.h"

namespace stage {
namespace {

// Pixel coordinates and offsets beyond this are not a font, whatever the file says.
constexpr long kMaxFontCoordinatePx = 16384;
constexpr long kMaxCodePoint = 0x10FFFF;

// The integer under `key`, within [low, high]; `fallback` when the key is absent. False when
// it is present but is not such an integer (a list like "1,1,1,1" is not).
bool integerOf(const FontRecord& record, std::string_view key, long low, long high, long fallback,
               long& out) {
    // The fallback is returned without a range check. Callers use this for required keys: they
    // pass -1, which no value in a range starting at 0 can equal, and then reject a negative
    // result as a missing key.
    auto found = record.values.find(key);
    if (found == record.values.end()) {
        out = fallback;
        return true;
    }
    // strtol needs a terminated string, which a view does not promise, hence the copy.
    const std::string text(found->second);
    char* end = nullptr;
    errno = 0;
    const long value = std::strtol(text.c_str(), &end, 10);
    // An empty value has to be tested by itself, because strtol stops at its terminator and would
    // pass it as 0. For "12px" the end pointer rests on 'p', so trailing text is refused.
    if (text.empty() || *end != '\0' || errno == ERANGE || value < low || value > high)
        return false;
    out = value;
    return true;
}

}  // namespace

// Always returns false, so that add() can log and fail in one statement. A line of 0 means the
// problem belongs to no single line.
bool FontAssembler::fail(int line, const char* problem) const {
    if (line > 0) {
        logError("font %s: line %d: %s", m_name.c_str(), line, problem);
    } else {
        logError("font %s: %s", m_name.c_str(), problem);
    }
    return false;
}

bool FontAssembler::add(const FontRecord& record) {
    const long c = kMaxFontCoordinatePx;
    const int at = record.line;
    if (record.tag == "common") {
        long lineHeight, base, pages;
        // The page count is only checked for range; the page table grows from the ids of the
        // "page" records instead.
        if (!integerOf(record, "lineHeight", 0, c, -1, lineHeight) || lineHeight < 0 ||
            !integerOf(record, "base", -c, c, 0, base) ||
            !integerOf(record, "pages", 0, kMaxFontPages, 1, pages)) {
            return fail(at, "\"common\" needs lineHeight, and base and pages in bounds");
        }
        m_font.lineHeightPx = static_cast<int>(lineHeight);
        m_font.basePx = static_cast<int>(base);
        m_sawCommon = true;
    } else if (record.tag == "page") {
        long id;
        auto file = record.values.find("file");
        if (!integerOf(record, "id", 0, kMaxFontPages - 1, -1, id) || id < 0 ||
            file == record.values.end() || file->second.empty()) {
            static const std::string problem =
                "\"page\" needs an id below " + std::to_string(kMaxFontPages) + " and a file";
            return fail(at, problem.c_str());
        }
        // Pages may come in any order. If id 2 comes first, the table grows to three entries and 0
        // and 1 stay empty until their own records fill them.
        if (m_font.pageFiles.size() <= static_cast<std::size_t>(id))
            m_font.pageFiles.resize(static_cast<std::size_t>(id) + 1);
        m_font.pageFiles[static_cast<std::size_t>(id)] = std::string(file->second);
    } else if (record.tag == "char") {
        long id, x, y, w, h, xo, yo, xa, page;
        if (!integerOf(record, "id", 0, kMaxCodePoint, -1, id) || id < 0 ||
            !integerOf(record, "x", 0, c, 0, x) || !integerOf(record, "y", 0, c, 0, y) ||
            !integerOf(record, "width", 0, c, 0, w) || !integerOf(record, "height", 0, c, 0, h) ||
            !integerOf(record, "xoffset", -c, c, 0, xo) ||
            !integerOf(record, "yoffset", -c, c, 0, yo) ||
            !integerOf(record, "xadvance", -c, c, 0, xa) ||
            !integerOf(record, "page", 0, kMaxFontPages - 1, 0, page)) {
            return fail(at, "\"char\" needs an id and numbers in bounds");
        }
        // Tested before the insertion, so once the table is full even a repeated id fails. Below
        // the limit, a repeated id replaces the earlier glyph.
        if (m_font.glyphs.size() >= static_cast<std::size_t>(kMaxFontGlyphs))
            return fail(at, "too many glyphs");
        m_font.glyphs[static_cast<char32_t>(id)] =
            Glyph{static_cast<int>(x),  static_cast<int>(y),   static_cast<int>(w),
                  static_cast<int>(h),  static_cast<int>(xo),  static_cast<int>(yo),
                  static_cast<int>(xa), static_cast<int>(page)};
    } else if (record.tag == "kerning") {
        long first, second, amount;
        if (!integerOf(record, "first", 0, kMaxCodePoint, -1, first) || first < 0 ||
            !integerOf(record, "second", 0, kMaxCodePoint, -1, second) || second < 0 ||
            !integerOf(record, "amount", -c, c, 0, amount)) {
            return fail(at, "\"kerning\" needs first, second and amount in bounds");
        }
        if (m_font.kerningsPx.size() >= static_cast<std::size_t>(kMaxFontKernings))
            return fail(at, "too many kernings");
        m_font.kerningsPx[fontKerningKey(static_cast<char32_t>(first),
                                         static_cast<char32_t>(second))] = static_cast<int>(amount);
    }
    // Tags that match no branch also end here and count as success.
    return true;
}

std::optional<BitmapFontDescription> FontAssembler::finish() {
    if (!m_sawCommon) {
        fail(0, "no \"common\" line");
        return std::nullopt;
    }
    // Left until the end because a "char" record may precede its "page" record. A gap in the page
    // table fails only if some glyph uses it.
    for (const auto& [codePoint, glyph] : m_font.glyphs) {
        if (static_cast<std::size_t>(glyph.page) >= m_font.pageFiles.size() ||
            m_font.pageFiles[glyph.page].empty()) {
            fail(0, "a glyph is on a page that has no file");
            return std::nullopt;
        }
    }
    // Moves the description out of the member, so finish() is to be called once, after the last
    // add().
    return std::move(m_font);
}

}  // namespace stage
