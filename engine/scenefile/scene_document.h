// SceneDocument: one scene file as plain data — the node tree, the member assignments and
// selectors, the timelines and the timeline to play automatically.
//
// The compiler builds it from a JSON source, the binary codec (scene_binary.h) writes and reads
// it, and the reader (scene_reader.h) turns it into nodes. Nothing here touches the scene graph.
// The format itself is described in docs/scene-format.md.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/color.h"
#include "engine/base/geometry.h"
#include "engine/core/actions.h"

namespace stage {

// The kinds of value a property, a keyframe or a custom property carries.
enum class SceneValueType : std::uint8_t {
    Bool = 1,
    Int = 2,
    Float = 3,
    Pair = 4,
    Color = 5,
    Byte = 6,
    Text = 7
};

// One value. Only the fields of `type` mean anything: Pair uses `pair` (a point, a size or a
// scale x/y), Color `color`, Byte and Int `integer`, Float `number`, Bool `flag`, Text `text`.
struct SceneValue {
    SceneValueType type = SceneValueType::Int;
    bool flag = false;
    std::int32_t integer = 0;
    float number = 0;
    Vec2 pair;
    Color3 color;
    std::string text;

    static SceneValue ofBool(bool value);
    static SceneValue ofInt(std::int32_t value);
    static SceneValue ofFloat(float value);
    static SceneValue ofPair(Vec2 value);
    static SceneValue ofColor(Color3 value);
    static SceneValue ofByte(std::uint8_t value);
    static SceneValue ofText(std::string value);
    bool operator==(const SceneValue& other) const;
    bool operator!=(const SceneValue& other) const { return !(*this == other); }
};

// The properties a node record may set. The numbers are the binary codes: never reuse one.
enum class ScenePropertyId : std::uint8_t {
    Position = 1,           // Pair, design points in the parent
    Anchor = 2,             // Pair, normalised 0..1
    ContentSize = 3,        // Pair, width × height in design points
    Scale = 4,              // Pair, scale x and y
    Rotation = 5,           // Float, degrees clockwise
    Visible = 6,            // Bool
    Opacity = 7,            // Byte, 0 transparent .. 255 opaque
    Color = 8,              // Color, the tint
    Tag = 9,                // Int
    Name = 10,              // Text; a control button's name is its command string
    ZOrder = 11,            // Int, among the siblings
    SpriteFrame = 12,       // Text, a frame of the sprite-frame cache (sprites)
    SpriteImage = 13,       // Text, an image file shown whole (sprites)
    LabelText = 14,         // Text (labels)
    LabelFont = 15,         // Text, a bitmap-font file (labels)
    NormalFrame = 16,       // Text, background frame of a control button in its normal state
    HighlightedFrame = 17,  // Text, ... while pressed
    DisabledFrame = 18,     // Text, ... while disabled
    Selected = 19,          // Bool, a control button's selected flag
    Enabled = 20,           // Bool (control buttons)
    Percent = 21,           // Float, 0..100 (progress bars)
    BarFrame = 22,          // Text, the frame a progress bar fills with
    SceneFile = 23,         // Text, the scene file a nested scene-file node shows
    LineWidth = 24,         // Float, design points a label wraps at; 0 no wrapping
    TextAlign = 25,         // Int, 0 left, 1 centre, 2 right (labels)
    Midpoint = 26,          // Pair, normalised point a progress bar grows from
    BarChangeRate = 27,     // Pair, per axis 0..1, how much a progress bar follows its percent
    FlipX = 28,             // Bool (sprites)
    FlipY = 29,             // Bool (sprites)
};

// What the format knows about one property.
struct ScenePropertyInfo {
    ScenePropertyId id;
    const char* sourceName;  // the key in the JSON source: "position", "spriteFrame", ...
    SceneValueType type;
    bool animatable;  // may have a keyframe track in a timeline
    bool stepped;     // keyframes switch at their time instead of blending (visible, frame)
};

// Null for a code that is not a property.
const ScenePropertyInfo* scenePropertyInfo(std::uint8_t code);
const ScenePropertyInfo* scenePropertyInfo(std::string_view sourceName);

// Who receives a member assignment, a selector or a timeline call-back.
enum class SceneTarget : std::uint8_t {
    None = 0,          // nobody: the record is kept but not handed over
    DocumentRoot = 1,  // the root node of the file being read
    Owner = 2,         // the owner object the reader was given
};

// The control events a selector binds to: a bit mask. Touch down and the two ends of a touch
// are the events the game uses; the others complete the set a button reports.
enum SceneControlEventBits : std::uint32_t {
    kSceneEventTouchDown = 1u << 0,
    kSceneEventDragInside = 1u << 1,
    kSceneEventDragOutside = 1u << 2,
    kSceneEventDragEnter = 1u << 3,
    kSceneEventDragExit = 1u << 4,
    kSceneEventTouchUpInside = 1u << 5,
    kSceneEventTouchUpOutside = 1u << 6,
    kSceneEventTouchCancel = 1u << 7,
    kSceneEventValueChanged = 1u << 8,
    kSceneEventAll = (1u << 9) - 1,
};

enum class SceneSelectorKind : std::uint8_t {
    Control = 1,   // a control-button handler for the events of `eventMask`
    MenuItem = 2,  // a handler called with the sender when the button is activated
};

struct SceneSelector {
    SceneSelectorKind kind = SceneSelectorKind::Control;
    std::string name;
    SceneTarget target = SceneTarget::DocumentRoot;
    std::uint32_t eventMask = kSceneEventTouchUpInside;  // SceneControlEventBits
};

struct SceneProperty {
    ScenePropertyId id;
    SceneValue value;
};

struct SceneCustomProperty {
    std::string name;
    SceneValue value;  // Bool, Int, Float or Text
};

// One node. `className` names the loader that makes it ("Node", "Layer", "Sprite", ... or a
// class the game registers). Its index in a document is its place in pre-order (root = 0).
struct SceneNodeRecord {
    std::string className;
    SceneTarget memberTarget = SceneTarget::None;
    std::string memberName;
    std::vector<SceneProperty> properties;  // applied in this order
    std::vector<SceneCustomProperty> customProperties;
    std::vector<SceneSelector> selectors;
    std::vector<SceneNodeRecord> children;  // in the order they are added

    // The value of `id` as the record sets it (the last one wins), or null.
    const SceneValue* property(ScenePropertyId id) const;
};

struct SceneKeyframe {
    float timeSec = 0;
    SceneValue value;
    Easing easing = Easing::Linear;  // the curve from this keyframe to the next
};

// The keyframes of one property of one node in one timeline, in time order.
struct SceneTrack {
    std::uint32_t nodeIndex = 0;  // pre-order index of the animated node
    ScenePropertyId property = ScenePropertyId::Position;
    std::vector<SceneKeyframe> keyframes;
};

// A call-back keyframe: the handler bound to `name` for `target` is called at `timeSec`.
struct SceneCallbackKey {
    float timeSec = 0;
    std::string name;
    SceneTarget target = SceneTarget::DocumentRoot;
};

struct SceneTimeline {
    std::string name;
    float durationSec = 0;
    std::int32_t chainedTimeline = -1;  // index of the timeline run when this one ends; -1 none
    std::vector<SceneTrack> tracks;
    std::vector<SceneCallbackKey> callbacks;  // in time order
};

struct SceneDocument {
    SceneNodeRecord root;
    std::vector<SceneTimeline> timelines;
    std::int32_t autoplayTimeline = -1;  // index into `timelines`; -1 none

    // Index of the timeline called `name`, or -1.
    std::int32_t timelineIndex(std::string_view name) const;
    // Number of nodes in the tree (root included).
    std::size_t nodeCount() const;
};

// Names of the source format, shared by the compiler and the dump.
const char* sceneEasingName(Easing easing);
std::optional<Easing> sceneEasingFromName(std::string_view name);
const char* sceneTargetName(SceneTarget target);
std::optional<SceneTarget> sceneTargetFromName(std::string_view name);
// Names of the single bits of SceneControlEventBits ("touchDown", "touchUpInside", ...), in bit
// order; index i names bit 1 << i.
const std::vector<std::string>& sceneControlEventNames();

}  // namespace stage
