/*
 * Holds the fixed tables that tie scene properties, easings, targets and control events to their
 * source names, with lookups over them. It also builds and compares tagged values and answers
 * small questions about a node tree or a document. One property table feeds two lookups, by binary
 * code and by source name, so a row added there reaches both. Unknown names and codes come back as
 * null, nullopt or -1, while an unknown enum value turned into a name falls back to a default
 * word. The only state is two tables built on first use and then read.
 */
#include "engine/scenefile/scene_document.h"

#include <array>

namespace stage {
namespace {

using T = SceneValueType;
using P = ScenePropertyId;

// Whether a property is animatable and stepped follows what a timeline can show: numbers and
// colours blend between keyframes, visibility and frames switch.
constexpr std::array<ScenePropertyInfo, 29> kProperties{{
    {P::Position, "position", T::Pair, true, false},
    {P::Anchor, "anchor", T::Pair, false, false},
    {P::ContentSize, "size", T::Pair, false, false},
    {P::Scale, "scale", T::Pair, true, false},
    {P::Rotation, "rotation", T::Float, true, false},
    {P::Visible, "visible", T::Bool, true, true},
    {P::Opacity, "opacity", T::Byte, true, false},
    {P::Color, "color", T::Color, true, false},
    {P::Tag, "tag", T::Int, false, false},
    {P::Name, "name", T::Text, false, false},
    {P::ZOrder, "zOrder", T::Int, false, false},
    {P::SpriteFrame, "spriteFrame", T::Text, true, true},
    {P::SpriteImage, "spriteImage", T::Text, false, false},
    {P::LabelText, "text", T::Text, false, false},
    {P::LabelFont, "font", T::Text, false, false},
    {P::NormalFrame, "normalFrame", T::Text, false, false},
    {P::HighlightedFrame, "highlightedFrame", T::Text, false, false},
    {P::DisabledFrame, "disabledFrame", T::Text, false, false},
    {P::Selected, "selected", T::Bool, false, false},
    {P::Enabled, "enabled", T::Bool, false, false},
    {P::Percent, "percent", T::Float, false, false},
    {P::BarFrame, "barFrame", T::Text, false, false},
    {P::SceneFile, "sceneFile", T::Text, false, false},
    {P::LineWidth, "lineWidth", T::Float, false, false},
    {P::TextAlign, "textAlign", T::Int, false, false},
    {P::Midpoint, "midpoint", T::Pair, false, false},
    {P::BarChangeRate, "barChangeRate", T::Pair, false, false},
    {P::FlipX, "flipX", T::Bool, false, false},
    {P::FlipY, "flipY", T::Bool, false, false},
}};

// One row per curve, searched in both directions by sceneEasingName and sceneEasingFromName.
struct EasingName {
    Easing easing;
    const char* name;
};
// A curve without a row here would be written out as "linear" and could not be read back by name,
// so a new Easing needs its row.
constexpr std::array<EasingName, 10> kEasings{{
    {Easing::Linear, "linear"},
    {Easing::QuadIn, "quadIn"},
    {Easing::QuadOut, "quadOut"},
    {Easing::QuadInOut, "quadInOut"},
    {Easing::CubicIn, "cubicIn"},
    {Easing::CubicOut, "cubicOut"},
    {Easing::CubicInOut, "cubicInOut"},
    {Easing::BackOut, "backOut"},
    {Easing::BounceOut, "bounceOut"},
    {Easing::Hold, "hold"},
}};

// Adds into one counter passed down the recursion. A root with two children, one of which has a
// child of its own, gives 4.
void countNodes(const SceneNodeRecord& record, std::size_t& count) {
    ++count;
    for (const auto& child : record.children) countNodes(child, count);
}

}  // namespace

// Each factory sets the type and the one field that goes with it; the others keep their defaults,
// which operator== ignores.
SceneValue SceneValue::ofBool(bool value) {
    SceneValue v;
    v.type = T::Bool;
    v.flag = value;
    return v;
}
SceneValue SceneValue::ofInt(std::int32_t value) {
    SceneValue v;
    v.type = T::Int;
    v.integer = value;
    return v;
}
SceneValue SceneValue::ofFloat(float value) {
    SceneValue v;
    v.type = T::Float;
    v.number = value;
    return v;
}
SceneValue SceneValue::ofPair(Vec2 value) {
    SceneValue v;
    v.type = T::Pair;
    v.pair = value;
    return v;
}
SceneValue SceneValue::ofColor(Color3 value) {
    SceneValue v;
    v.type = T::Color;
    v.color = value;
    return v;
}
// Shares the `integer` field with Int, and the parameter type keeps it within 0..255. A Byte 5 and
// an Int 5 still compare unequal, because their types differ.
SceneValue SceneValue::ofByte(std::uint8_t value) {
    SceneValue v;
    v.type = T::Byte;
    v.integer = value;
    return v;
}
SceneValue SceneValue::ofText(std::string value) {
    SceneValue v;
    v.type = T::Text;
    v.text = std::move(value);
    return v;
}

// Compares the type first, then only the field that type uses, so leftovers in the other fields
// never make two values differ.
bool SceneValue::operator==(const SceneValue& o) const {
    if (type != o.type)
        return false;
    switch (type) {
        case T::Bool:
            return flag == o.flag;
        case T::Int:
        case T::Byte:
            return integer == o.integer;
        // Exact comparison without a tolerance: a NaN is unequal even to itself, while 0 and -0
        // are equal.
        case T::Float:
            return number == o.number;
        case T::Pair:
            return pair == o.pair;
        case T::Color:
            return color == o.color;
        case T::Text:
            return text == o.text;
    }
    // Reached only when `type` holds a number outside the enumerators.
    return false;
}

const ScenePropertyInfo* scenePropertyInfo(std::uint8_t code) {
    // Looked up for every property read and every keyframe shown: a table by code.
    static const std::array<const ScenePropertyInfo*, 256> kByCode = [] {
        // With 256 entries every 8-bit code is a valid index, so the lookup needs no range check.
        // Code 6 finds the "visible" row; 0 and 30 stay null.
        std::array<const ScenePropertyInfo*, 256> table{};
        // The pointers lead into kProperties, which lives as long as the program, so callers may
        // keep them.
        for (const auto& info : kProperties) table[static_cast<std::uint8_t>(info.id)] = &info;
        return table;
    }();
    return kByCode[code];
}

// A linear, case-sensitive scan, unlike the lookup by code.
const ScenePropertyInfo* scenePropertyInfo(std::string_view sourceName) {
    for (const auto& info : kProperties) {
        if (sourceName == info.sourceName)
            return &info;
    }
    return nullptr;
}

// Searching from the back gives the value that would remain after applying the list in order. The
// pointer leads into `properties` and is lost when that vector changes.
const SceneValue* SceneNodeRecord::property(ScenePropertyId id) const {
    for (auto it = properties.rbegin(); it != properties.rend(); ++it) {
        if (it->id == id)
            return &it->value;
    }
    return nullptr;
}

// When two timelines share a name, the first one is found.
std::int32_t SceneDocument::timelineIndex(std::string_view name) const {
    for (std::size_t i = 0; i < timelines.size(); ++i) {
        if (timelines[i].name == name)
            return static_cast<std::int32_t>(i);
    }
    return -1;
}

// Walks the whole tree on each call, so keep the result rather than asking in a loop.
std::size_t SceneDocument::nodeCount() const {
    std::size_t count = 0;
    countNodes(root, count);
    return count;
}

const char* sceneEasingName(Easing easing) {
    for (const auto& e : kEasings) {
        if (e.easing == easing)
            return e.name;
    }
    return "linear";
}

std::optional<Easing> sceneEasingFromName(std::string_view name) {
    for (const auto& e : kEasings) {
        if (name == e.name)
            return e.easing;
    }
    return std::nullopt;
}

const char* sceneTargetName(SceneTarget target) {
    switch (target) {
        case SceneTarget::None:
            return "none";
        case SceneTarget::DocumentRoot:
            return "root";
        case SceneTarget::Owner:
            return "owner";
    }
    return "none";
}

std::optional<SceneTarget> sceneTargetFromName(std::string_view name) {
    if (name == "none")
        return SceneTarget::None;
    if (name == "root")
        return SceneTarget::DocumentRoot;
    if (name == "owner")
        return SceneTarget::Owner;
    return std::nullopt;
}

// The order is part of the meaning: "touchUpInside" at index 5 stands for 1 << 5 = 32,
// kSceneEventTouchUpInside.
const std::vector<std::string>& sceneControlEventNames() {
    static const std::vector<std::string> names{"touchDown",      "dragInside",  "dragOutside",
                                                "dragEnter",      "dragExit",    "touchUpInside",
                                                "touchUpOutside", "touchCancel", "valueChanged"};
    return names;
}

}  // namespace stage
