/*
 * Reads a sprite sheet's property list into a texture file name and a list of named frame layouts.
 * The input, converted first if it is binary, is parsed into an XML tree; a thin dictionary view
 * over that tree finds keys under either of two spellings, and a small cursor parses the brace
 * notation in their text. Absent optional keys get defaults, while a present key with a bad value
 * fails. One failure logs a line and gives up the whole sheet, so a caller does not get part of
 * one.
 */
#include "engine/resources/sheet_reader.h"

#include <tinyxml2.h>

#include <cmath>
#include <cstring>

#include "engine/base/decimal_text.h"
#include "engine/base/log.h"
#include "engine/resources/binary_plist.h"

namespace stage {
namespace {

using tinyxml2::XMLElement;

// Reads the brace notation the packers write: "{x,y}" and "{{x,y},{w,h}}". Spaces are allowed
// between the parts; anything else makes the value fail.
class BraceCursor {
  public:
    // Null text is read as empty, so the first expect() or number() fails instead of reading
    // through a null pointer.
    explicit BraceCursor(const char* text) : m_at(text ? text : "") {}

    bool expect(char c) {
        skipSpaces();
        // At the end of the text this compares with the terminator and fails without moving, so
        // the cursor cannot run past it.
        if (*m_at != c)
            return false;
        ++m_at;
        return true;
    }
    bool number(float& out) {
        skipSpaces();
        const char* end = nullptr;
        const float value = readDecimalFloat(m_at, &end);
        // An end that has not moved means that no number was there. `out` is set only on success.
        if (end == m_at || !std::isfinite(value))
            return false;
        m_at = end;
        out = value;
        return true;
    }
    bool pair(float& first, float& second) {
        // Stops at the first part that fails, so `first` may already be set by then: "{3,x}"
        // stores 3 and returns false. Callers must not use the outputs after a failure.
        return expect('{') && number(first) && expect(',') && number(second) && expect('}');
    }
    bool atEnd() {
        skipSpaces();
        return *m_at == '\0';
    }

  private:
    void skipSpaces() {
        while (*m_at == ' ' || *m_at == '\t') ++m_at;
    }
    const char* m_at;
};

bool parsePoint(const char* text, Vec2& out) {
    BraceCursor cursor(text);
    // Without atEnd(), text after the closing brace, as in "{1,2}}", would be accepted.
    return cursor.pair(out.x, out.y) && cursor.atEnd();
}

bool parseSize(const char* text, Size& out) {
    BraceCursor cursor(text);
    return cursor.pair(out.width, out.height) && cursor.atEnd();
}

// "{{2,4},{30,20}}" gives the origin (2,4) and a size of 30 by 20.
bool parseRect(const char* text, Rect& out) {
    BraceCursor cursor(text);
    return cursor.expect('{') && cursor.pair(out.origin.x, out.origin.y) && cursor.expect(',') &&
           cursor.pair(out.size.width, out.size.height) && cursor.expect('}') && cursor.atEnd();
}

// False for a null element, so the result of a lookup can be passed straight in; a missing element
// and one of the wrong type then fail alike.
bool isName(const XMLElement* element, const char* name) {
    return element && std::strcmp(element->Name(), name) == 0;
}

// A property-list dictionary: <key> elements each followed by their value element.
class PlistDict {
  public:
    // `dict` must not be null, and callers check that it is a <dict> first. The elements belong to
    // the XML document, which must outlive this view.
    explicit PlistDict(const XMLElement* dict) : m_dict(dict) {}

    // Calls visit(keyText, valueElement) for each entry in order; false when the entries do not
    // pair up (a key without value, a value without key) or visit returns false.
    template <class Visit>
    bool forEach(Visit visit) const {
        for (const XMLElement* key = m_dict->FirstChildElement(); key;
             key = key->NextSiblingElement()) {
            const XMLElement* value = key->NextSiblingElement();
            // A second <key> in the value's place means that the first has no value. An empty
            // dictionary has nothing to pair and succeeds.
            if (!isName(key, "key") || !value || isName(value, "key"))
                return false;
            if (!visit(key->GetText() ? key->GetText() : "", value))
                return false;
            // Moves on to the value, so that the loop's own step lands on the next key.
            key = value;
        }
        return true;
    }
    // The value of the first entry `a` or, failing that, `b`; null when neither is there.
    const XMLElement* find(const char* a, const char* b = nullptr) const {
        const XMLElement* found = nullptr;
        // The order of the names decides, not the order in the file: `a` wins even if `b` comes
        // earlier. Among entries with the same key, the first is taken.
        for (const char* wanted : {a, b}) {
            if (!wanted)
                continue;
            // Returning false here only stops the walk, so forEach's result is ignored. Entries
            // that fail to pair also stop it, and keys after that point are not found.
            forEach([&](const char* key, const XMLElement* value) {
                if (std::strcmp(key, wanted) != 0)
                    return true;
                found = value;
                return false;
            });
            if (found)
                return found;
        }
        return nullptr;
    }

  private:
    const XMLElement* m_dict;
};

// Null means absent or not a <string>, while an empty <string/> gives "", so callers can tell the
// two apart.
const char* stringValue(const XMLElement* value) {
    if (!isName(value, "string"))
        return nullptr;
    return value->GetText() ? value->GetText() : "";
}

// Checks the far edges as well as the signs: an origin and a size that are each within the limit
// can still reach beyond it together.
bool inBounds(const Rect& r) {
    return r.origin.x >= 0 && r.origin.y >= 0 && r.size.width >= 0 && r.size.height >= 0 &&
           r.maxX() <= kMaxSheetSidePx && r.maxY() <= kMaxSheetSidePx;
}

bool inBounds(Size s) {
    return s.width >= 0 && s.height >= 0 && s.width <= kMaxSheetSidePx &&
           s.height <= kMaxSheetSidePx;
}

// Reads one frame dictionary; on failure `problem` says which key was wrong.
bool readFrame(const XMLElement* frameDict, SpriteFrameLayout& out, const char*& problem) {
    if (!isName(frameDict, "dict")) {
        problem = "not a dictionary";
        return false;
    }
    // The view may be made only now, after the check above has ruled out null and other element
    // types.
    const PlistDict dict(frameDict);
    const char* rectText = stringValue(dict.find("frame", "textureRect"));
    // The calls must run in this order, as inBounds looks at what parseRect has just stored. On
    // failure `out` may be half filled, and readSheet drops it.
    if (!rectText || !parseRect(rectText, out.rectPx) || !inBounds(out.rectPx)) {
        problem = "\"frame\"/\"textureRect\" missing or not {{x,y},{w,h}} inside the bounds";
        return false;
    }
    out.rotated = false;
    if (const XMLElement* rotated = dict.find("rotated", "textureRotated")) {
        if (!isName(rotated, "true") && !isName(rotated, "false")) {
            problem = "\"rotated\"/\"textureRotated\" is neither <true/> nor <false/>";
            return false;
        }
        out.rotated = isName(rotated, "true");
    }
    // Without a source size the picture counts as untrimmed. It has to be settled before the
    // offset, which is computed from it below.
    out.originalSizePx = out.rectPx.size;
    if (const XMLElement* source = dict.find("sourceSize", "spriteSourceSize")) {
        const char* text = stringValue(source);
        if (!text || !parseSize(text, out.originalSizePx) || !inBounds(out.originalSizePx)) {
            problem = "\"sourceSize\"/\"spriteSourceSize\" is not {w,h} inside the bounds";
            return false;
        }
    }
    out.offsetPx = {0, 0};
    if (const XMLElement* offset = dict.find("offset", "spriteOffset")) {
        const char* text = stringValue(offset);
        // Offsets may be negative, so the bound is on their absolute value.
        if (!text || !parsePoint(text, out.offsetPx) ||
            std::fabs(out.offsetPx.x) > kMaxSheetSidePx ||
            std::fabs(out.offsetPx.y) > kMaxSheetSidePx) {
            problem = "\"offset\"/\"spriteOffset\" is not {x,y} inside the bounds";
            return false;
        }
    } else if (const XMLElement* colorRect = dict.find("sourceColorRect")) {
        // The trimmed part's place in the original, y down; the offset is between centres, y up.
        Rect placed;
        const char* text = stringValue(colorRect);
        if (!text || !parseRect(text, placed) || !inBounds(placed)) {
            problem = "\"sourceColorRect\" is not {{x,y},{w,h}} inside the bounds";
            return false;
        }
        // For an original of 100 by 80 and a part at {{10,20},{40,30}}, the part's centre is
        // (30,35) and the original's is (50,40). That gives x = 30 - 50 = -20 and, with y turned
        // over, y = 40 - 35 = 5.
        out.offsetPx = {placed.origin.x + placed.size.width / 2 - out.originalSizePx.width / 2,
                        out.originalSizePx.height / 2 - (placed.origin.y + placed.size.height / 2)};
    }
    return true;
}

}  // namespace

std::optional<SheetContents> readSheet(std::string_view sheetFile, const std::string& nameForLog) {
    // A binary property list is read through the XML it stands for.
    std::string converted;
    if (isBinaryPlist(sheetFile)) {
        std::string problem;
        std::optional<std::string> xml = binaryPlistToXml(sheetFile, problem);
        if (!xml) {
            logError("sheet %s: binary property list: %s", nameForLog.c_str(), problem.c_str());
            return std::nullopt;
        }
        converted = std::move(*xml);
    }
    // A successful conversion holds at least the XML header and the <plist> tags, so an empty
    // string means that none took place. `converted` is declared outside the block above because
    // this view points into it.
    const std::string_view plistXml = converted.empty() ? sheetFile : std::string_view(converted);
    tinyxml2::XMLDocument document;
    if (document.Parse(plistXml.data(), plistXml.size()) != tinyxml2::XML_SUCCESS) {
        logError("sheet %s: not well-formed XML (%s, line %d)", nameForLog.c_str(),
                 document.ErrorName(), document.ErrorLineNum());
        return std::nullopt;
    }
    // May be null; isName turns that into the same error as a wrong root.
    const XMLElement* plist = document.RootElement();
    const XMLElement* rootDict = isName(plist, "plist") ? plist->FirstChildElement() : nullptr;
    if (!isName(rootDict, "dict")) {
        logError("sheet %s: the root is not <plist><dict>", nameForLog.c_str());
        return std::nullopt;
    }
    const PlistDict root(rootDict);

    // Filled step by step and returned only at the end; each error path returns nothing instead.
    SheetContents contents;
    // The metadata is optional, and so are the keys read from it; only a value of the wrong form
    // is an error.
    if (const XMLElement* metadata = root.find("metadata")) {
        if (!isName(metadata, "dict")) {
            logError("sheet %s: \"metadata\" is not a dictionary", nameForLog.c_str());
            return std::nullopt;
        }
        const PlistDict meta(metadata);
        if (const XMLElement* format = meta.find("format")) {
            int number = 0;
            // The number is only checked, not kept: frames are read the same way for all three
            // formats, by whichever keys they hold.
            if (!isName(format, "integer") ||
                format->QueryIntText(&number) != tinyxml2::XML_SUCCESS || number < 1 ||
                number > 3) {
                logError("sheet %s: \"format\" is not 1, 2 or 3", nameForLog.c_str());
                return std::nullopt;
            }
        }
        if (const XMLElement* textureName = meta.find("textureFileName", "realTextureFileName")) {
            const char* text = stringValue(textureName);
            if (!text) {
                logError("sheet %s: \"textureFileName\" is not a string", nameForLog.c_str());
                return std::nullopt;
            }
            contents.textureFileName = text;
        }
    }

    const XMLElement* frames = root.find("frames");
    if (!isName(frames, "dict")) {
        logError("sheet %s: no \"frames\" dictionary", nameForLog.c_str());
        return std::nullopt;
    }
    std::string failedFrame;
    // The starting text is for the one failure that forEach finds by itself, without calling the
    // lambda; the other failures overwrite it. In that case the name logged is that of the last
    // frame visited, or empty if there was none.
    const char* problem = "entries do not pair up as <key> and value";
    const bool ok = PlistDict(frames).forEach([&](const char* name, const XMLElement* frameDict) {
        failedFrame = name;
        // Tested before each addition, here and for aliases, so the list does not grow past the
        // limit. Aliases count towards it like frames.
        if (contents.frames.size() >= static_cast<std::size_t>(kMaxSheetFrames)) {
            problem = "too many frames";
            return false;
        }
        SpriteFrameLayout layout;
        if (!readFrame(frameDict, layout, problem))
            return false;
        contents.frames.emplace_back(name, layout);
        // Format 3 lists other names for the same picture.
        if (const XMLElement* aliases = PlistDict(frameDict).find("aliases");
            isName(aliases, "array")) {
            for (const XMLElement* alias = aliases->FirstChildElement(); alias;
                 alias = alias->NextSiblingElement()) {
                const char* aliasName = stringValue(alias);
                if (!aliasName ||
                    contents.frames.size() >= static_cast<std::size_t>(kMaxSheetFrames)) {
                    problem = "an alias is not a string, or too many frames";
                    return false;
                }
                // An alias becomes an entry of its own with the same layout, listed after the
                // frame's own name. Repeated names are not merged here.
                contents.frames.emplace_back(aliasName, layout);
            }
        }
        return true;
    });
    if (!ok) {
        logError("sheet %s: frame \"%s\": %s", nameForLog.c_str(), failedFrame.c_str(), problem);
        return std::nullopt;
    }
    return contents;
}

}  // namespace stage
