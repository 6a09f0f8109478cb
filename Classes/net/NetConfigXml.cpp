#include "Classes/net/NetConfigXml.h"

#include <array>
#include <cstddef>

#include <tinyxml2.h>

#include "Classes/data/ConfigNumbers.h"

namespace {

// Elements of one "xml/server.xml" entry, in the order they are read.
constexpr std::size_t kServerEntryElements = 7;

// Parses `xml` with entity decoding on and whitespace preserved; null when it is not
// well-formed or has no root element.
const tinyxml2::XMLElement* parseRoot(tinyxml2::XMLDocument& document, std::string_view xml) {
    if (document.Parse(xml.data(), xml.size()) != tinyxml2::XML_SUCCESS)
        return nullptr;
    return document.RootElement();
}

// The element's own text; empty when it has none.
std::string textOf(const tinyxml2::XMLElement* element) {
    const char* text = element ? element->GetText() : nullptr;
    return text ? std::string(text) : std::string();
}

bool hasText(const tinyxml2::XMLElement* element) {
    const char* text = element ? element->GetText() : nullptr;
    return text && *text;
}

}  // namespace

bool readServerConfigXml(std::string_view xml, TServerConfigInfo& record) {
    tinyxml2::XMLDocument document;
    const tinyxml2::XMLElement* root = parseRoot(document, xml);
    if (!root)
        return false;
    for (const auto* entry = root->FirstChildElement(); entry;
         entry = entry->NextSiblingElement()) {
        std::array<const tinyxml2::XMLElement*, kServerEntryElements> fields{};
        std::size_t found = 0;
        for (const auto* field = entry->FirstChildElement(); field && found < fields.size();
             field = field->NextSiblingElement()) {
            fields[found++] = field;
        }
        // A cut-off entry would write half a record over a complete earlier one.
        if (found < fields.size())
            continue;
        record.serverHost = textOf(fields[0]);
        record.reservedText = textOf(fields[1]);
        if (hasText(fields[2]))
            record.hostSuffix = textOf(fields[2]);
        record.reservedNumber1 = configInteger(fields[3]->GetText());
        record.reservedNumber2 = configInteger(fields[4]->GetText());
        record.adConfigUrl = textOf(fields[5]);
        record.serverTimeUrl = textOf(fields[6]);
    }
    return true;
}

bool readCmdConfigXml(std::string_view xml, std::map<std::string, std::uint32_t>& ids) {
    tinyxml2::XMLDocument document;
    const tinyxml2::XMLElement* root = parseRoot(document, xml);
    if (!root)
        return false;
    for (const auto* entry = root->FirstChildElement(); entry;
         entry = entry->NextSiblingElement()) {
        const tinyxml2::XMLElement* name = entry->FirstChildElement();
        const tinyxml2::XMLElement* id = name ? name->NextSiblingElement() : nullptr;
        if (!hasText(name) || !hasText(id))
            continue;
        std::int32_t value = configInteger(id->GetText());
        ids.emplace(textOf(name), value < 0 ? 0u : static_cast<std::uint32_t>(value));
    }
    return true;
}
