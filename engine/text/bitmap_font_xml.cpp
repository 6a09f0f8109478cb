// The XML variant of bitmap-font files, read into the records both variants share.
#include <tinyxml2.h>

#include <cstring>
#include <utility>

#include "engine/text/font_records.h"

namespace stage {
namespace {

using tinyxml2::XMLElement;

// The element's tag and attributes as a record. The views point into the document.
FontRecord recordOf(const XMLElement* element) {
    FontRecord record;
    record.tag = element->Name();
    record.line = element->GetLineNum();
    for (const tinyxml2::XMLAttribute* attribute = element->FirstAttribute(); attribute;
         attribute = attribute->Next()) {
        record.values[attribute->Name()] = attribute->Value();
    }
    return record;
}

// The record elements a group element of <font> holds: <chars> holds <char>s, and so on. Any
// other child of <font> (<info>, <common>) is a record itself.
const char* recordsInGroup(const char* group) {
    constexpr std::pair<const char*, const char*> kGroups[] = {
        {"pages", "page"}, {"chars", "char"}, {"kernings", "kerning"}};
    for (const auto& [name, record] : kGroups) {
        if (std::strcmp(group, name) == 0)
            return record;
    }
    return nullptr;
}

}  // namespace

std::optional<BitmapFontDescription> readBitmapFontXml(std::string_view xmlText,
                                                       const std::string& nameForLog) {
    FontAssembler assembler(nameForLog);
    tinyxml2::XMLDocument document;
    if (document.Parse(xmlText.data(), xmlText.size()) != tinyxml2::XML_SUCCESS) {
        assembler.fail(document.ErrorLineNum(), "not well-formed XML");
        return std::nullopt;
    }
    const XMLElement* font = document.RootElement();
    if (!font || std::strcmp(font->Name(), "font") != 0) {
        assembler.fail(font ? font->GetLineNum() : 0, "the root is not <font>");
        return std::nullopt;
    }
    // Records go to the assembler in the file's order, as the text variant's lines do; it
    // ignores the tags it does not know.
    for (const XMLElement* child = font->FirstChildElement(); child;
         child = child->NextSiblingElement()) {
        const char* recordName = recordsInGroup(child->Name());
        if (!recordName) {
            if (!assembler.add(recordOf(child)))
                return std::nullopt;
            continue;
        }
        for (const XMLElement* item = child->FirstChildElement(recordName); item;
             item = item->NextSiblingElement(recordName)) {
            if (!assembler.add(recordOf(item)))
                return std::nullopt;
        }
    }
    return assembler.finish();
}

}  // namespace stage
