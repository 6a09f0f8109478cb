#include "engine/text/bitmap_font.h"

#include <cerrno>
#include <cstdlib>
#include <map>
#include <unordered_map>

#include "engine/base/log.h"
#include "engine/files/file_utils.h"
#include "engine/resources/texture_cache.h"

namespace stage {
namespace {

// Font files larger than this are refused before parsing; real ones are tens of KiB.
constexpr std::size_t kMaxFontFileBytes = 8u << 20;
// Pixel coordinates and offsets beyond this are not a font, whatever the file says.
constexpr long kMaxFontCoordinatePx = 16384;
constexpr long kMaxCodePoint = 0x10FFFF;

// One line of the file: its tag and its key=value pairs (values may be "quoted").
struct FontLine {
    std::string_view tag;
    std::map<std::string_view, std::string_view> values;
};

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r';
}

bool splitLine(std::string_view line, FontLine& out) {
    std::size_t at = 0;
    auto skipSpaces = [&] {
        while (at < line.size() && isSpace(line[at])) ++at;
    };
    skipSpaces();
    const std::size_t tagStart = at;
    while (at < line.size() && !isSpace(line[at])) ++at;
    out.tag = line.substr(tagStart, at - tagStart);
    out.values.clear();
    for (skipSpaces(); at < line.size(); skipSpaces()) {
        const std::size_t keyStart = at;
        while (at < line.size() && line[at] != '=' && !isSpace(line[at])) ++at;
        if (at >= line.size() || line[at] != '=')
            return false;
        const std::string_view key = line.substr(keyStart, at - keyStart);
        ++at;
        std::string_view value;
        if (at < line.size() && line[at] == '"') {
            const std::size_t close = line.find('"', at + 1);
            if (close == std::string_view::npos)
                return false;
            value = line.substr(at + 1, close - at - 1);
            at = close + 1;
        } else {
            const std::size_t valueStart = at;
            while (at < line.size() && !isSpace(line[at])) ++at;
            value = line.substr(valueStart, at - valueStart);
        }
        out.values[key] = value;
    }
    return true;
}

// The integer under `key`, within [low, high]; `fallback` when the key is absent. False when
// it is present but is not such an integer (a list like "1,1,1,1" is not).
bool integerOf(const FontLine& line, std::string_view key, long low, long high, long fallback,
               long& out) {
    auto found = line.values.find(key);
    if (found == line.values.end()) {
        out = fallback;
        return true;
    }
    const std::string text(found->second);
    char* end = nullptr;
    errno = 0;
    const long value = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || *end != '\0' || errno == ERANGE || value < low || value > high)
        return false;
    out = value;
    return true;
}

std::string folderOf(const std::string& name) {
    const std::size_t slash = name.rfind('/');
    return slash == std::string::npos ? std::string() : name.substr(0, slash + 1);
}

std::uint64_t kerningKey(char32_t first, char32_t second) {
    return (static_cast<std::uint64_t>(first) << 32) | second;
}

std::unordered_map<std::string, RefPtr<BitmapFont>>& fontCache() {
    static std::unordered_map<std::string, RefPtr<BitmapFont>> fonts;
    return fonts;
}

}  // namespace

std::optional<BitmapFontDescription> readBitmapFont(std::string_view fntText,
                                                    const std::string& nameForLog) {
    BitmapFontDescription font;
    bool sawCommon = false;
    int lineNumber = 0;
    FontLine line;
    auto fail = [&](const char* problem) {
        logError("font %s: line %d: %s", nameForLog.c_str(), lineNumber, problem);
        return std::nullopt;
    };
    for (std::size_t start = 0; start < fntText.size();) {
        std::size_t end = fntText.find('\n', start);
        if (end == std::string_view::npos)
            end = fntText.size();
        const std::string_view text = fntText.substr(start, end - start);
        start = end + 1;
        ++lineNumber;
        if (!splitLine(text, line))
            return fail("not a tag followed by key=value pairs");
        const long c = kMaxFontCoordinatePx;
        if (line.tag == "common") {
            long lineHeight, base, pages;
            if (!integerOf(line, "lineHeight", 0, c, -1, lineHeight) || lineHeight < 0 ||
                !integerOf(line, "base", -c, c, 0, base) ||
                !integerOf(line, "pages", 0, kMaxFontPages, 1, pages)) {
                return fail("\"common\" needs lineHeight, and base and pages in bounds");
            }
            font.lineHeightPx = static_cast<int>(lineHeight);
            font.basePx = static_cast<int>(base);
            sawCommon = true;
        } else if (line.tag == "page") {
            long id;
            auto file = line.values.find("file");
            if (!integerOf(line, "id", 0, kMaxFontPages - 1, -1, id) || id < 0 ||
                file == line.values.end() || file->second.empty()) {
                return fail("\"page\" needs an id below 16 and a file");
            }
            if (font.pageFiles.size() <= static_cast<std::size_t>(id))
                font.pageFiles.resize(static_cast<std::size_t>(id) + 1);
            font.pageFiles[static_cast<std::size_t>(id)] = std::string(file->second);
        } else if (line.tag == "char") {
            long id, x, y, w, h, xo, yo, xa, page;
            if (!integerOf(line, "id", 0, kMaxCodePoint, -1, id) || id < 0 ||
                !integerOf(line, "x", 0, c, 0, x) || !integerOf(line, "y", 0, c, 0, y) ||
                !integerOf(line, "width", 0, c, 0, w) || !integerOf(line, "height", 0, c, 0, h) ||
                !integerOf(line, "xoffset", -c, c, 0, xo) ||
                !integerOf(line, "yoffset", -c, c, 0, yo) ||
                !integerOf(line, "xadvance", -c, c, 0, xa) ||
                !integerOf(line, "page", 0, kMaxFontPages - 1, 0, page)) {
                return fail("\"char\" needs an id and numbers in bounds");
            }
            if (font.glyphs.size() >= static_cast<std::size_t>(kMaxFontGlyphs))
                return fail("too many glyphs");
            font.glyphs[static_cast<char32_t>(id)] =
                Glyph{static_cast<int>(x),  static_cast<int>(y),   static_cast<int>(w),
                      static_cast<int>(h),  static_cast<int>(xo),  static_cast<int>(yo),
                      static_cast<int>(xa), static_cast<int>(page)};
        } else if (line.tag == "kerning") {
            long first, second, amount;
            if (!integerOf(line, "first", 0, kMaxCodePoint, -1, first) || first < 0 ||
                !integerOf(line, "second", 0, kMaxCodePoint, -1, second) || second < 0 ||
                !integerOf(line, "amount", -c, c, 0, amount)) {
                return fail("\"kerning\" needs first, second and amount in bounds");
            }
            if (font.kerningsPx.size() >= static_cast<std::size_t>(kMaxFontKernings))
                return fail("too many kernings");
            font.kerningsPx[kerningKey(static_cast<char32_t>(first),
                                       static_cast<char32_t>(second))] = static_cast<int>(amount);
        }
    }
    lineNumber = 0;
    if (!sawCommon)
        return fail("no \"common\" line");
    for (const auto& [codePoint, glyph] : font.glyphs) {
        if (static_cast<std::size_t>(glyph.page) >= font.pageFiles.size() ||
            font.pageFiles[glyph.page].empty()) {
            return fail("a glyph is on a page that has no file");
        }
    }
    return font;
}

const Glyph* BitmapFont::glyph(char32_t codePoint) const {
    auto found = m_description.glyphs.find(codePoint);
    return found == m_description.glyphs.end() ? nullptr : &found->second;
}

int BitmapFont::kerningPx(char32_t first, char32_t second) const {
    if (m_description.kerningsPx.empty())
        return 0;
    auto found = m_description.kerningsPx.find(kerningKey(first, second));
    return found == m_description.kerningsPx.end() ? 0 : found->second;
}

Texture* BitmapFont::page(int page) const {
    if (page < 0 || static_cast<std::size_t>(page) >= m_pages.size())
        return nullptr;
    return m_pages[static_cast<std::size_t>(page)].get();
}

RefPtr<BitmapFont> loadBitmapFont(const std::string& fntName) {
    auto& fonts = fontCache();
    if (auto cached = fonts.find(fntName); cached != fonts.end())
        return cached->second;
    std::optional<std::string> text = FileUtils::shared().readAll(fntName);
    if (!text) {
        logError("font %s: file not found", fntName.c_str());
        return nullptr;
    }
    if (text->size() > kMaxFontFileBytes) {
        logError("font %s: %zu bytes is more than a font can be", fntName.c_str(), text->size());
        return nullptr;
    }
    std::optional<BitmapFontDescription> description = readBitmapFont(*text, fntName);
    if (!description)
        return nullptr;

    auto font = RefPtr<BitmapFont>::adopt(new BitmapFont);
    font->m_description = std::move(*description);
    const std::string folder = folderOf(fntName);
    for (const std::string& file : font->m_description.pageFiles) {
        Texture* page = file.empty() ? nullptr : TextureCache::shared().load(folder + file);
        if (!page && !file.empty())
            logError("font %s: page %s did not load; its glyphs are not drawn", fntName.c_str(),
                     file.c_str());
        font->m_pages.emplace_back(page);
    }
    fonts[fntName] = font;
    return font;
}

void forgetBitmapFonts() {
    fontCache().clear();
}

}  // namespace stage
