/*
 * Creates nodes and copies decoded property values onto them. The base applyProperty handles the
 * common properties and answers false for the rest, so a derived loader can take its own ids first
 * and pass on what remains. SceneFileLoader gets its node by running a second reader over another
 * document of the outer reader's nested set.
 */
#include "engine/scenefile/node_loader.h"

#include "engine/core/layer.h"
#include "engine/scenefile/scene_reader.h"

namespace stage {

Node* NodeLoader::createNode(Node*, SceneReader&) {
    return Node::create();
}

bool NodeLoader::applyProperty(Node* node, const SceneProperty& property, SceneReader&) {
    // Each case reads one field of the value without looking at its type, so the id and the type
    // must already agree.
    const SceneValue& v = property.value;
    switch (property.id) {
        case ScenePropertyId::Position:
            node->setPosition(v.pair);
            return true;
        case ScenePropertyId::Anchor:
            node->setAnchor(v.pair);
            return true;
        case ScenePropertyId::ContentSize:
            node->setSize(Size(v.pair.x, v.pair.y));
            return true;
        case ScenePropertyId::Scale:
            node->setScaleX(v.pair.x);
            node->setScaleY(v.pair.y);
            return true;
        case ScenePropertyId::Rotation:
            node->setRotation(v.number);
            return true;
        case ScenePropertyId::Visible:
            node->setVisible(v.flag);
            return true;
        case ScenePropertyId::Opacity:
            // The cast keeps the low eight bits: 255 stays 255, while 256 would become 0.
            node->setOpacity(static_cast<std::uint8_t>(v.integer));
            return true;
        case ScenePropertyId::Color:
            node->setColor(v.color);
            return true;
        case ScenePropertyId::Tag:
            node->setTag(v.integer);
            return true;
        case ScenePropertyId::Name:
            node->setName(v.text);
            return true;
        case ScenePropertyId::ZOrder:
            node->setZOrder(v.integer);
            return true;
        default:
            return false;
    }
}

NodeLoader* NodeLoader::loader() {
    return autoreleased(new NodeLoader);
}

Node* LayerLoader::createNode(Node*, SceneReader&) {
    return Layer::create();
}

LayerLoader* LayerLoader::loader() {
    return autoreleased(new LayerLoader);
}

Node* ColorLayerLoader::createNode(Node*, SceneReader& reader) {
    // The colour and opacity properties that follow set the fill; start opaque white so that a
    // file naming neither shows what it names.
    return ColorLayer::create(Color4{255, 255, 255, 255});
}

ColorLayerLoader* ColorLayerLoader::loader() {
    return autoreleased(new ColorLayerLoader);
}

Node* SceneFileLoader::createNode(Node*, SceneReader& reader) {
    const SceneNodeRecord* record = reader.nodeBeingRead();
    // The file name is fetched from the record here because it decides which node is made, before
    // any property is applied.
    const SceneValue* file = record ? record->property(ScenePropertyId::SceneFile) : nullptr;
    if (!file || !reader.m_nested)
        return nullptr;
    const auto found = reader.m_nested->find(file->text);
    if (found == reader.m_nested->end())
        return nullptr;
    SceneReader* nested = SceneReader::create(reader.registry());
    nested->setUnknownClassFallback(reader.m_fallbackClass);
    // The nested set is handed on, so the inner file can itself refer to further files.
    return nested->buildDocument(found->second, found->first, reader.owner(), reader.m_nested);
}

bool SceneFileLoader::applyProperty(Node* node, const SceneProperty& property,
                                    SceneReader& reader) {
    // createNode has already used this property; answering true keeps the reader from logging it
    // as unknown.
    if (property.id == ScenePropertyId::SceneFile)
        return true;
    return NodeLoader::applyProperty(node, property, reader);
}

SceneFileLoader* SceneFileLoader::loader() {
    return autoreleased(new SceneFileLoader);
}

}  // namespace stage
