/*
 * Loads bitmap fonts and answers glyph, kerning and page lookups on them. loadBitmapFont returns a
 * cached font or reads the file, has readBitmapFont turn its text into a description, then loads
 * the page textures and caches the result. The reader sends XML to its own parser; the text
 * variant is cut into lines, each split into a record and fed to a FontAssembler, whose finish
 * yields the description. The first bad line ends the reading.
 */
#include "engine/text/bitmap_font.h"

#include <unordered_map>

#include "engine/base/log.h"
#include "engine/files/file_utils.h"
#include "engine/resources/texture_cache.h"
#include "engine/text/font_records.h"

namespace stage {
namespace {

// Font files larger than this are refused before parsing; real ones are tens of KiB.
constexpr std::size_t kMaxFontFileBytes = 8u << 20;

// The carriage return counts as a blank so that CR LF files parse like LF files; the newline
// itself is cut off before a line gets here.
bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r';
}

// One line of the text variant: its tag and its key=value pairs (values may be "quoted").
bool splitLine(std::string_view line, FontRecord& out) {
    std::size_t at = 0;
    auto skipSpaces = [&] {
        while (at < line.size() && isSpace(line[at])) ++at;
    };
    skipSpaces();
    const std::size_t tagStart = at;
    while (at < line.size() && !isSpace(line[at])) ++at;
    out.tag = line.substr(tagStart, at - tagStart);
    out.values.clear();
    // For the line info face="My Font" size=32 the tag is info, the first pass stores face as My
    // Font and the second stores size as 32. A word without = fails the line, while a blank line
    // passes with an empty tag and no values. A repeated key keeps its last value.
    for (skipSpaces(); at < line.size(); skipSpaces()) {
        const std::size_t keyStart = at;
        while (at < line.size() && line[at] != '=' && !isSpace(line[at])) ++at;
        if (at >= line.size() || line[at] != '=')
            return false;
        const std::string_view key = line.substr(keyStart, at - keyStart);
        ++at;
        std::string_view value;
        if (at < line.size() && line[at] == '"') {
            // The value runs to the next quote with no escape handling, so it may hold blanks and
            // = but never a quote.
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

// Keeps the slash so that a file name can be appended directly: fonts/a.fnt gives fonts/, and a
// name without a slash gives an empty string.
std::string folderOf(const std::string& name) {
    const std::size_t slash = name.rfind('/');
    return slash == std::string::npos ? std::string() : name.substr(0, slash + 1);
}

// The XML variant starts with its declaration or its <font> element (after a byte-order mark
// and blanks, if any); a text font starts with a tag word.
bool looksLikeXml(std::string_view text) {
    constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
    if (text.substr(0, kByteOrderMark.size()) == kByteOrderMark)
        text.remove_prefix(kByteOrderMark.size());
    const std::size_t first = text.find_first_not_of(" \t\r\n");
    return first != std::string_view::npos && text[first] == '<';
}

std::unordered_map<std::string, RefPtr<BitmapFont>>& fontCache() {
    static std::unordered_map<std::string, RefPtr<BitmapFont>> fonts;
    return fonts;
}

}  // namespace

std::optional<BitmapFontDescription> readBitmapFont(std::string_view fntText,
                                                    const std::string& nameForLog) {
    if (looksLikeXml(fntText))
        return readBitmapFontXml(fntText, nameForLog);
    FontAssembler assembler(nameForLog);
    FontRecord record;
    for (std::size_t start = 0; start < fntText.size();) {
        std::size_t end = fntText.find('\n', start);
        if (end == std::string_view::npos)
            end = fntText.size();
        const std::string_view text = fntText.substr(start, end - start);
        // Steps past the newline. On a last line without one, end is the text's size, so start
        // lands beyond it and the loop stops; a final newline adds no extra blank line.
        start = end + 1;
        ++record.line;
        if (!splitLine(text, record)) {
            assembler.fail(record.line, "not a tag followed by key=value pairs");
            return std::nullopt;
        }
        if (!assembler.add(record))
            return std::nullopt;
    }
    return assembler.finish();
}

// The pointer leads into the font's own description, so it must not be used after the font is
// gone.
const Glyph* BitmapFont::glyph(char32_t codePoint) const {
    auto found = m_description.glyphs.find(codePoint);
    return found == m_description.glyphs.end() ? nullptr : &found->second;
}

int BitmapFont::kerningPx(char32_t first, char32_t second) const {
    if (m_description.kerningsPx.empty())
        return 0;
    auto found = m_description.kerningsPx.find(fontKerningKey(first, second));
    return found == m_description.kerningsPx.end() ? 0 : found->second;
}

Texture* BitmapFont::page(int page) const {
    if (page < 0 || static_cast<std::size_t>(page) >= m_pages.size())
        return nullptr;
    return m_pages[static_cast<std::size_t>(page)].get();
}

RefPtr<BitmapFont> loadBitmapFont(const std::string& fntName) {
    auto& fonts = fontCache();
    // The key is the name exactly as given, so two spellings of one path load two fonts.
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
        // Page names are relative to the font file's folder. An empty name skips the texture cache
        // and logs nothing.
        Texture* page = file.empty() ? nullptr : TextureCache::shared().load(folder + file);
        if (!page && !file.empty())
            logError("font %s: page %s did not load; its glyphs are not drawn", fntName.c_str(),
                     file.c_str());
        // A null is stored too, so that positions in m_pages keep matching those in pageFiles;
        // skipping a failed page 0 would make page(0) return the texture of page 1.
        font->m_pages.emplace_back(page);
    }
    // Reached only once the description has been read, so a failed font is not remembered and the
    // next call tries the file again. A font with failed pages is cached as it is.
    fonts[fntName] = font;
    return font;
}

// Drops only the cache's references: a font still held through a RefPtr elsewhere stays alive, and
// the next load of its name builds a separate object.
void forgetBitmapFonts() {
    fontCache().clear();
}

}  // namespace stage
