/*
 * Turns the text of each configuration file into the game's tables, mostly by the position of
 * child elements and not by their names. Each reader builds its own document, asks parseRoot for
 * the root and returns false before touching its output when there is none. After that, short or
 * incomplete entries are skipped or read as empty and the result is still true. The table and list
 * readers add to what the caller passes in without clearing it. Texts are copied out, because the
 * elements die with the document.
 */
#include "Classes/data/ConfigReaders.h"

#include <cstddef>
#include <utility>

#include <tinyxml2.h>

#include "Classes/Base/SpritebuilderBase.h"
#include "Classes/data/ConfigNumbers.h"

using tinyxml2::XMLDocument;
using tinyxml2::XMLElement;

namespace {

// Children of the settings element of "xml/tollgate.xml": 24 numbers, then 4 medal names.
constexpr int kPillarStartXPosition = 20;
constexpr int kFirstMedalPosition = 25;
// Four names from position 25 on: 25 + 4 - 1 = 28.
constexpr int kSettingsPositions = 28;

// Parses the whole text with entities decoded and white space kept; the root, or null when the
// text is empty or not well-formed.
const XMLElement* parseRoot(XMLDocument& document, const std::string& xml) {
    if (xml.empty())
        return nullptr;
    if (document.Parse(xml.data(), xml.size()) != tinyxml2::XML_SUCCESS)
        return nullptr;
    // The element belongs to the document, so the caller must keep the document alive while
    // walking it. Text that parses but holds no element gives null too.
    return document.RootElement();
}

XMLDocument makeDocument() {
    // XMLDocument can be neither copied nor moved; returning the unnamed value builds it directly
    // in the caller's variable.
    return XMLDocument(true, tinyxml2::PRESERVE_WHITESPACE);
}

// The element's text exactly as written, empty when it has none.
std::string textOf(const XMLElement* element) {
    // GetText gives null for an element without leading text, and a std::string must not be built
    // from null.
    const char* text = element ? element->GetText() : nullptr;
    return text ? std::string(text) : std::string();
}

// The index-th child element (0-based), whatever its name; null when there are fewer.
const XMLElement* childAt(const XMLElement* parent, int index) {
    const XMLElement* child = parent->FirstChildElement();
    // Index 1 steps once and gives the second child; running out of children ends the loop with
    // null.
    for (int i = 0; child && i < index; ++i) child = child->NextSiblingElement();
    return child;
}

}  // namespace

bool readPipelineTable(const std::string& xml, PipelineTable& pipelines) {
    XMLDocument document = makeDocument();
    const XMLElement* root = parseRoot(document, xml);
    if (!root)
        return false;
    int32_t id = 0;
    // Only the first row is looked up by name. Each later sibling element counts as a row whatever
    // it is called and takes the next id, so three rows get 0, 1 and 2.
    for (const XMLElement* row = root->FirstChildElement("Row"); row;
         row = row->NextSiblingElement(), ++id) {
        TPipelineInfo info;
        info.id = id;
        // Positions 2..6; position 1 is not read. A missing child leaves its field at 0/empty.
        const XMLElement* field = childAt(row, 1);
        info.ccbName = textOf(field);
        // Once a child is missing, field stays null through the remaining steps. A row with three
        // children therefore gets both names, while posY, distance and backNum read 0.
        field = field ? field->NextSiblingElement() : nullptr;
        info.actionName = textOf(field);
        field = field ? field->NextSiblingElement() : nullptr;
        // Fractions are cut and negatives become 0: "140.9" gives 140 and "-3" gives 0.
        info.posY = configUnsigned(field ? field->GetText() : nullptr);
        field = field ? field->NextSiblingElement() : nullptr;
        info.distance = configUnsigned(field ? field->GetText() : nullptr);
        field = field ? field->NextSiblingElement() : nullptr;
        info.backNum = configUnsigned(field ? field->GetText() : nullptr);
        // emplace leaves an existing id alone, and ids start at 0 on each call, so new rows only
        // land in a table that was cleared first.
        pipelines.emplace(id, std::move(info));
    }
    return true;
}

bool readStoryTexts(const std::string& xml, std::vector<std::string>& pages,
                    std::vector<int32_t>& rowPageCounts) {
    XMLDocument document = makeDocument();
    const XMLElement* root = parseRoot(document, xml);
    if (!root)
        return false;
    for (const XMLElement* row = root->FirstChildElement("Row"); row;
         row = row->NextSiblingElement()) {
        std::string text = textOf(row->FirstChildElement());
        if (text.empty()) {
            // An empty row still records a count, which keeps counts and rows in step. Rows of
            // two, no and one pages give 2, 0, 1, so the third row begins at page index 2 + 0 = 2.
            rowPageCounts.push_back(0);
            continue;
        }
        std::vector<std::string> parts;
        SpritebuilderBase::split(text, "|", parts);
        // Pages of all rows lie in one flat list; only the counts tell where a row begins and
        // ends.
        pages.insert(pages.end(), parts.begin(), parts.end());
        rowPageCounts.push_back(static_cast<int32_t>(parts.size()));
    }
    return true;
}

bool readNodeKeyPoints(const std::string& xml, NodeKeyPointTable& keyPoints) {
    XMLDocument document = makeDocument();
    const XMLElement* root = parseRoot(document, xml);
    if (!root)
        return false;
    for (const XMLElement* ccb = root->FirstChildElement("ccb"); ccb;
         ccb = ccb->NextSiblingElement()) {
        const char* ccbName = ccb->Attribute("name");
        if (!ccbName)
            continue;
        std::map<std::string, std::vector<stage::Vec2>> nodes;
        for (const XMLElement* node = ccb->FirstChildElement(); node;
             node = node->NextSiblingElement()) {
            const char* nodeName = node->Attribute("name");
            if (!nodeName)
                continue;
            std::vector<stage::Vec2> points;
            for (const XMLElement* point = node->FirstChildElement(); point;
                 point = point->NextSiblingElement()) {
                std::vector<std::string> parts;
                SpritebuilderBase::split(textOf(point), ",", parts);
                // Both coordinates must be there before parts[1] is read. "12,-4.5" becomes the
                // point (12, -4.5); parts after the second are ignored.
                if (parts.size() < 2)
                    continue;
                points.emplace_back(configFloat(parts[0].c_str()), configFloat(parts[1].c_str()));
            }
            // A node without usable points still gets an entry, with an empty list. When a name
            // repeats within one ccb, the first node wins.
            nodes.emplace(nodeName, std::move(points));
        }
        keyPoints.emplace(ccbName, std::move(nodes));
    }
    return true;
}

bool readGameSettings(const std::string& xml, float& pillarStartX, MedalNames& medalNames) {
    XMLDocument document = makeDocument();
    const XMLElement* root = parseRoot(document, xml);
    if (!root)
        return false;
    const XMLElement* settings = root->FirstChildElement();
    // A root without children is well-formed, so this is a success that leaves both outputs as
    // they were.
    if (!settings)
        return true;
    // Level elements after the settings element change nothing, so they are not visited.
    int position = 1;
    for (const XMLElement* value = settings->FirstChildElement();
         value && position <= kSettingsPositions; value = value->NextSiblingElement(), ++position) {
        if (position == kPillarStartXPosition) {
            // An element that is present but empty sets 0, whereas a list that ends before
            // position 20 leaves the caller's value alone.
            pillarStartX = configFloat(value->GetText());
        } else if (position >= kFirstMedalPosition) {
            // Position 25 fills slot 0 and position 28 slot 3; the loop's upper bound keeps the
            // index from going past 3.
            medalNames[static_cast<std::size_t>(position - kFirstMedalPosition)] = textOf(value);
        }
    }
    return true;
}

bool readResourceGroups(const std::string& xml, ResourceGroupTable& groups) {
    XMLDocument document = makeDocument();
    const XMLElement* root = parseRoot(document, xml);
    if (!root)
        return false;
    for (const XMLElement* group = root->FirstChildElement(); group;
         group = group->NextSiblingElement()) {
        const XMLElement* keyElement = group->FirstChildElement();
        std::string key = textOf(keyElement);
        // This also catches a group with no children, whose key element is null, so the step to
        // its sibling below has an element to start from.
        if (key.empty())
            continue;
        std::vector<std::string> sheets;
        // Each element after the key is a list, and the sheets of all lists are joined in file
        // order into one.
        for (const XMLElement* list = keyElement->NextSiblingElement(); list;
             list = list->NextSiblingElement()) {
            for (const XMLElement* sheet = list->FirstChildElement(); sheet;
                 sheet = sheet->NextSiblingElement()) {
                std::string name = textOf(sheet);
                if (!name.empty())
                    sheets.push_back(std::move(name));
            }
        }
        // A group whose lists hold no names is stored with an empty list; a repeated key keeps its
        // first group.
        groups.emplace(std::move(key), std::move(sheets));
    }
    return true;
}

bool readDataConfig(const std::string& xml, std::vector<DataConfigItem>& items) {
    XMLDocument document = makeDocument();
    const XMLElement* root = parseRoot(document, xml);
    if (!root)
        return false;
    for (const XMLElement* item = root->FirstChildElement(); item;
         item = item->NextSiblingElement()) {
        const XMLElement* keyElement = item->FirstChildElement();
        const XMLElement* typeElement = keyElement ? keyElement->NextSiblingElement() : nullptr;
        // An item needs at least two children, the key and then the type code; further children
        // are not read.
        if (!typeElement)
            continue;
        std::string key = textOf(keyElement);
        if (key.empty())
            continue;
        // The code is stored unchecked, and CLocalDataUtils passes over codes it has no case for.
        // Repeated keys stay in the list, in file order.
        items.push_back({std::move(key), configInteger(typeElement->GetText())});
    }
    return true;
}
