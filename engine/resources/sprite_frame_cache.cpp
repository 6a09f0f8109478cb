/*
 * Keeps sprite frames by name in one map and, for each sheet, the names it added in another. Each
 * addSheet() reads and parses the sheet before it touches either map, so a sheet that fails leaves
 * both as they were; State::add() then builds the frames over the texture. Every frame entry also
 * records its sheet, which lets removeSheet() leave alone the names that a later sheet took over.
 */
#include "engine/resources/sprite_frame_cache.h"

#include <unordered_map>

#include "engine/base/log.h"
#include "engine/files/file_utils.h"
#include "engine/resources/sheet_reader.h"
#include "engine/resources/texture_cache.h"

namespace stage {
namespace {

// Sheets larger than this are refused before parsing; real sheets are a few hundred KiB.
constexpr std::size_t kMaxSheetBytes = 32u << 20;

// Keeps the trailing slash so that a file name can be appended directly: "ui/hud.plist" gives
// "ui/", and a name without a slash gives an empty string.
std::string folderOf(const std::string& name) {
    const std::size_t slash = name.rfind('/');
    return slash == std::string::npos ? std::string() : name.substr(0, slash + 1);
}

std::string defaultTextureName(const std::string& plistName) {
    const std::string suffix = ".plist";
    // The length test must come first: the subtraction is unsigned and would wrap for a name
    // shorter than the suffix. "ui/hud.plist" becomes "ui/hud.png", while "hud.json" becomes
    // "hud.json.png".
    if (plistName.size() >= suffix.size() &&
        plistName.compare(plistName.size() - suffix.size(), suffix.size(), suffix) == 0) {
        return plistName.substr(0, plistName.size() - suffix.size()) + ".png";
    }
    return plistName + ".png";
}

std::optional<SheetContents> readSheetFile(const std::string& plistName) {
    std::optional<std::string> text = FileUtils::shared().readAll(plistName);
    if (!text) {
        logError("sheet %s: file not found", plistName.c_str());
        return std::nullopt;
    }
    if (text->size() > kMaxSheetBytes) {
        logError("sheet %s: %zu bytes is more than a sheet can be", plistName.c_str(),
                 text->size());
        return std::nullopt;
    }
    return readSheet(*text, plistName);
}

Texture* loadSheetTexture(const std::string& plistName, const std::string& textureName) {
    Texture* texture = TextureCache::shared().load(textureName);
    if (!texture)
        logError("sheet %s: texture %s did not load; its frames draw nothing", plistName.c_str(),
                 textureName.c_str());
    return texture;
}

}  // namespace

struct SpriteFrameCache::State {
    struct Entry {
        RefPtr<SpriteFrame> frame;
        std::string sheet;  // the sheet that added it
    };
    std::unordered_map<std::string, Entry> frames;
    std::unordered_map<std::string, std::vector<std::string>>
        sheets;  // sheet → frame names in order

    void add(const std::string& plistName, const SheetContents& contents, Texture* texture) {
        std::vector<std::string>& names = sheets[plistName];
        names.clear();
        for (const auto& [name, layout] : contents.frames) {
            // The last sheet to add a name owns it. The old entry is replaced and the cache lets
            // go of its frame, but the former sheet's list still holds the name.
            frames[name] = Entry{SpriteFrame::create(texture, layout, name), plistName};
            names.push_back(name);
        }
    }
};

SpriteFrameCache& SpriteFrameCache::shared() {
    static SpriteFrameCache cache;
    return cache;
}

SpriteFrameCache::SpriteFrameCache() : m_state(std::make_unique<State>()) {}
// Defined here because destroying the unique_ptr needs the complete State, which the header only
// declares.
SpriteFrameCache::~SpriteFrameCache() = default;

bool SpriteFrameCache::addSheet(const std::string& plistName, Texture* texture) {
    std::optional<SheetContents> contents = readSheetFile(plistName);
    if (!contents)
        return false;
    if (!texture)
        logError("sheet %s: no texture; its frames keep their sizes but draw nothing",
                 plistName.c_str());
    m_state->add(plistName, *contents, texture);
    return true;
}

bool SpriteFrameCache::addSheet(const std::string& plistName, const std::string& textureName) {
    // The sheet is read first, so a malformed one costs no texture load. An image that fails to
    // load gives a null texture, and the call still returns true.
    std::optional<SheetContents> contents = readSheetFile(plistName);
    if (!contents)
        return false;
    m_state->add(plistName, *contents, loadSheetTexture(plistName, textureName));
    return true;
}

bool SpriteFrameCache::addSheet(const std::string& plistName) {
    std::optional<SheetContents> contents = readSheetFile(plistName);
    if (!contents)
        return false;
    // The default name already carries the sheet's folder; a name from the metadata does not, so
    // "hud.png" in "ui/hud.plist" becomes "ui/hud.png".
    const std::string textureName = contents->textureFileName.empty()
                                        ? defaultTextureName(plistName)
                                        : folderOf(plistName) + contents->textureFileName;
    m_state->add(plistName, *contents, loadSheetTexture(plistName, textureName));
    return true;
}

void SpriteFrameCache::removeSheet(const std::string& plistName) {
    auto sheet = m_state->sheets.find(plistName);
    if (sheet == m_state->sheets.end())
        return;
    // A listed name may be gone already, as when the sheet held it twice, or may belong to another
    // sheet by now. If sheet B replaced A's "star", removing A leaves it, and removing B does not
    // bring A's back.
    for (const std::string& name : sheet->second) {
        auto entry = m_state->frames.find(name);
        if (entry != m_state->frames.end() && entry->second.sheet == plistName)
            m_state->frames.erase(entry);
    }
    // Erased last because the loop above walks the list stored in this entry.
    m_state->sheets.erase(sheet);
}

void SpriteFrameCache::removeAll() {
    m_state->frames.clear();
    m_state->sheets.clear();
}

SpriteFrame* SpriteFrameCache::frame(const std::string& name) const {
    auto entry = m_state->frames.find(name);
    return entry == m_state->frames.end() ? nullptr : entry->second.frame.get();
}

std::vector<std::string> SpriteFrameCache::framesOfSheet(const std::string& plistName) const {
    auto sheet = m_state->sheets.find(plistName);
    return sheet == m_state->sheets.end() ? std::vector<std::string>() : sheet->second;
}

}  // namespace stage
