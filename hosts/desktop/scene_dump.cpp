/*
 * Turns the scene graph into a single JSON document. sceneDumpJson writes the outer object and
 * hands the scene to writeNode, which writes one node and calls itself for its children, all
 * through one streaming writer into one buffer. Since the writer streams, every key must be
 * followed by exactly one value, and the keys come out in the order of the calls.
 */
#include "hosts/desktop/scene_dump.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "engine/core/layer.h"
#include "engine/sprite/sprite.h"
#include "engine/text/label.h"

namespace wingbeat {
namespace {

using Writer = rapidjson::Writer<rapidjson::StringBuffer>;

// Recursive: the scene graph is a few levels deep (scene files cap their nesting).
void writeNode(Writer& out, const stage::Node& node) {
    out.StartObject();
    out.Key("class");
    out.String(classNameOf(node).c_str());
    out.Key("name");
    out.String(node.name().c_str());
    out.Key("tag");
    out.Int(node.tag());
    out.Key("position");
    out.StartObject();
    out.Key("x");
    out.Double(node.position().x);
    out.Key("y");
    out.Double(node.position().y);
    out.EndObject();
    out.Key("visible");
    out.Bool(node.isVisible());
    out.Key("opacity");
    out.Int(node.opacity());
    // The dynamic type decides the extra keys: a node that is not a label gets no "text" key at
    // all, so a reader can tell it from a label with empty text.
    if (const auto* label = dynamic_cast<const stage::Label*>(&node)) {
        out.Key("text");
        out.String(label->text().c_str());
    }
    if (const auto* sprite = dynamic_cast<const stage::Sprite*>(&node)) {
        out.Key("frame");
        if (const stage::SpriteFrame* frame = sprite->frame()) {
            const stage::Rect& rect = frame->layout().rectPx;
            out.StartObject();
            out.Key("x");
            out.Double(rect.origin.x);
            out.Key("y");
            out.Double(rect.origin.y);
            out.Key("width");
            out.Double(rect.size.width);
            out.Key("height");
            out.Double(rect.size.height);
            out.Key("rotated");
            out.Bool(frame->layout().rotated);
            out.EndObject();
        } else {
            // Keeps the key for a sprite without a frame; leaving the value out would break the
            // document.
            out.Null();
        }
    }
    // Written for leaves too, as an empty array.
    out.Key("children");
    out.StartArray();
    for (const stage::Node* child : node.children()) writeNode(out, *child);
    out.EndArray();
    out.EndObject();
}

}  // namespace

std::string sceneDumpJson(const stage::Scene* scene, std::uint64_t tick) {
    rapidjson::StringBuffer buffer;
    Writer out(buffer);
    out.StartObject();
    out.Key("tick");
    out.Uint64(tick);
    out.Key("scene");
    out.String(mainLayerClassName(scene).c_str());
    out.Key("root");
    if (scene) {
        writeNode(out, *scene);
    } else {
        out.Null();
    }
    out.EndObject();
    return buffer.GetString();
}

}  // namespace wingbeat
