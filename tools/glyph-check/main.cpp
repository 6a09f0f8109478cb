// glyph-check: every text a bitmap font of the package draws has a glyph for each of its
// characters, or the build stops naming the file, the text and the character.
//
//   glyph-check --package DIR --story-font FONT [--story FILE]
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "Classes/data/ConfigReaders.h"
#include "engine/base/log.h"
#include "engine/files/file_utils.h"
#include "engine/scenefile/scene_binary.h"
#include "engine/text/bitmap_font.h"
#include "engine/text/label.h"
#include "tools/version/program_version.h"

namespace {

namespace fs = std::filesystem;

const char kUsage[] =
    "usage: glyph-check --package DIR --story-font FONT [--story FILE]\n"
    "Checks that every character of every text a bitmap font draws has a glyph in that font:\n"
    "the text of each label in the scene files (*.ccbi) at the top of the packaged tree DIR, in\n"
    "the label's font, and every story page of FILE (default DIR/xml/word.xml) in FONT, a font\n"
    "file named as the game names it (img/font/whiteword.fnt/whiteword.fnt). The first text with\n"
    "a missing character is named with the file, the text and the character.\n"
    "Exit status: 0 every glyph is there; 1 one is missing; 2 bad arguments or files.\n"
    "  --help, -h             this text\n"
    "  --version              the version of this build\n";

// Zero is left to mean that every glyph was found. This code answers a text that its font cannot
// draw.
constexpr int kExitMissingGlyph = 1;
constexpr int kExitBadInput = 2;

// A line break is no glyph.
constexpr char32_t kLineBreak = U'\n';

// Encodes one code point as UTF-8 so a message can show the character itself. The range picks the
// length: U+00E9 takes two bytes, 0xC0 | 3 and 0x80 | 0x29, which gives C3 A9.
std::string utf8(char32_t c) {
    std::string out;
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        // Three bytes carry 4, 6 and 6 bits: U+4E2D becomes E4 B8 AD.
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
    return out;
}

// Checks texts against fonts and keeps each font it has looked up, so one object should serve a
// whole run. It also remembers whether a failure came from a font that could not be read, which a
// false from check does not tell.
class GlyphCheck {
  public:
    explicit GlyphCheck(fs::path package) : m_package(std::move(package)) {}

    // False, with the message written, when `text` has a character `fontName` cannot draw.
    bool check(const std::string& where, const std::string& text, const std::string& fontName) {
        // The font is looked up before the text is examined, so even an empty text fails when its
        // font cannot be read.
        const stage::BitmapFontDescription* font = fontOf(fontName);
        if (!font) {
            std::fprintf(stderr, "glyph-check: %s: the font %s cannot be read\n", where.c_str(),
                         fontName.c_str());
            // Once set, the flag stays set. main reads it through badInput to return kExitBadInput
            // instead of kExitMissingGlyph.
            m_badInput = true;
            return false;
        }
        // The text is compared by code point, not by byte, since the font's glyph table is
        // searched by character code. The loop ends at the first character without a glyph.
        for (char32_t c : stage::decodeUtf8(text)) {
            // Only the line feed is exempt. A space, a tab or a carriage return needs a glyph like
            // any other character.
            if (c == kLineBreak || font->glyphs.count(c))
                continue;
            std::fprintf(stderr,
                         "glyph-check: %s: the text \"%s\" has \"%s\" (U+%04X), which %s has no "
                         "glyph for\n",
                         where.c_str(), text.c_str(), utf8(c).c_str(), static_cast<unsigned>(c),
                         fontName.c_str());
            return false;
        }
        return true;
    }
    bool badInput() const { return m_badInput; }

  private:
    // Returns null when the font cannot be read. The pointer leads into m_fonts and stays good
    // while the object lives, because a std::map does not move its entries when others are added.
    const stage::BitmapFontDescription* fontOf(const std::string& name) {
        auto found = m_fonts.find(name);
        if (found == m_fonts.end()) {
            std::optional<stage::BitmapFontDescription> font;
            // The name is taken relative to the package root. If the file cannot be read, font
            // stays empty.
            if (const auto text = stage::FileUtils::readPath((m_package / name).string()))
                font = stage::readBitmapFont(*text, name);
            // A failed lookup is stored as well, as an empty optional, so a second request for
            // that font does not go back to the disk.
            found = m_fonts.emplace(name, std::move(font)).first;
        }
        return found->second ? &*found->second : nullptr;
    }

    fs::path m_package;
    // Keyed by the font name as the caller wrote it. An empty value means the font was tried and
    // could not be read.
    std::map<std::string, std::optional<stage::BitmapFontDescription>> m_fonts;
    bool m_badInput = false;
};

// Visits a node before its children, and the children in their stored order. The visitor has no
// way to end the walk early.
void forEachNode(const stage::SceneNodeRecord& node,
                 const std::function<void(const stage::SceneNodeRecord&)>& visit) {
    visit(node);
    for (const stage::SceneNodeRecord& child : node.children) forEachNode(child, visit);
}

// The labels of every scene file at the top of the package, in file name order.
bool checkSceneLabels(const fs::path& package, GlyphCheck& glyphs) {
    std::vector<fs::path> files;
    // The iterator does not enter subfolders, and the extension must match in lower case.
    for (const auto& entry : fs::directory_iterator(package)) {
        if (entry.path().extension() == ".ccbi")
            files.push_back(entry.path());
    }
    // Directory order is unspecified. Sorting makes the failure that is reported first the same
    // from run to run.
    std::sort(files.begin(), files.end());
    bool ok = true;
    for (const fs::path& file : files) {
        const auto bytes = stage::FileUtils::readPath(file.string());
        std::string error;
        // The decoder runs only if the file was read, so the message below uses error only when
        // bytes holds something.
        const auto scene = bytes ? stage::decodeSceneDocument(*bytes, &error) : std::nullopt;
        if (!scene) {
            std::fprintf(stderr, "glyph-check: %s: %s\n", file.filename().c_str(),
                         bytes ? error.c_str() : "cannot be read");
            return false;
        }
        // As the walk cannot be stopped, testing ok first keeps later labels from being checked,
        // and reported, after one has failed.
        forEachNode(scene->root, [&](const stage::SceneNodeRecord& node) {
            // A node that lacks either property is passed over.
            const stage::SceneValue* font = node.property(stage::ScenePropertyId::LabelFont);
            const stage::SceneValue* text = node.property(stage::ScenePropertyId::LabelText);
            if (ok && font && text)
                ok = glyphs.check(file.filename().string(), text->text, font->text);
        });
        if (!ok)
            return false;
    }
    return true;
}

// story is the path that gets opened, while shownName is what a missing glyph is reported under.
bool checkStory(const fs::path& story, const std::string& shownName, const std::string& font,
                GlyphCheck& glyphs) {
    const auto text = stage::FileUtils::readPath(story.string());
    std::vector<std::string> pages;
    // Filled because readStoryTexts takes it; only the pages are used here.
    std::vector<int32_t> pageCounts;
    if (!text || !readStoryTexts(*text, pages, pageCounts)) {
        std::fprintf(stderr, "glyph-check: %s: no story could be read\n", story.c_str());
        return false;
    }
    for (const std::string& page : pages) {
        if (!glyphs.check(shownName, page, font))
            return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    fs::path package, story;
    std::string storyFont;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // An option given last, without its value, matches no branch that needs one and ends up as
        // an unknown argument.
        const bool hasValue = i + 1 < argc;
        if (arg == "--help" || arg == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        } else if (arg == "--version") {
            wingbeat::printProgramVersion("glyph-check");
            return 0;
        } else if (arg == "--package" && hasValue) {
            package = argv[++i];
        } else if (arg == "--story-font" && hasValue) {
            storyFont = argv[++i];
        } else if (arg == "--story" && hasValue) {
            story = argv[++i];
        } else {
            std::fprintf(stderr, "glyph-check: unknown argument \"%s\"\n%s", arg.c_str(), kUsage);
            return kExitBadInput;
        }
    }
    if (package.empty() || storyFont.empty()) {
        std::fputs(kUsage, stderr);
        return kExitBadInput;
    }
    // Taken before story gets its default, so messages show the short name inside the package, or
    // else the path as the user typed it.
    const std::string storyName = story.empty() ? "xml/word.xml" : story.string();
    if (story.empty())
        story = package / storyName;
    // The readers' own log lines would repeat what this tool says.
    stage::setLogSink([](stage::LogLevel, std::string_view) {});
    // One checker serves both scenes and story, so a font used by both is read once.
    GlyphCheck glyphs(package);
    // The story is looked at only after all scenes pass, so a run reports one failure at most.
    const bool ok =
        checkSceneLabels(package, glyphs) && checkStory(story, storyName, storyFont, glyphs);
    if (ok)
        return 0;
    return glyphs.badInput() ? kExitBadInput : kExitMissingGlyph;
}
