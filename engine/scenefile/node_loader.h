// NodeLoader: makes the node of one class name of a scene file and applies its properties.
//
// The reader asks the loader registry (loader_registry.h) for the loader of each node's class
// name, calls createNode, then applyProperty for every property the file sets, in file order.
// The built-in loaders cover the engine's node kinds; a game class is made by a loader derived
// from LayerLoader that overrides createNode only, so the layer properties still apply.
//
// Loaders hold no state and are reference-counted; the registry keeps them alive.
// Main thread only.
#pragma once

#include "engine/base/object.h"
#include "engine/core/node.h"
#include "engine/scenefile/scene_document.h"

namespace stage {

class SceneReader;

class NodeLoader : public Object {
  public:
    // A new node of this loader's class (autoreleased), or null when it cannot be made.
    // `parent` is the node it will be added to (null for a file's root); `reader` is the reader
    // at work, which tells what record is being read.
    virtual Node* createNode(Node* parent, SceneReader& reader);
    // Applies `property` to `node` (made by this loader). False for a property this kind of node
    // does not have; the reader then logs it once and carries on.
    virtual bool applyProperty(Node* node, const SceneProperty& property, SceneReader& reader);

    // A plain node loader, autoreleased.
    static NodeLoader* loader();

  protected:
    NodeLoader() = default;
};

// The loader of "Layer" and the base of every game-class loader.
class LayerLoader : public NodeLoader {
  public:
    Node* createNode(Node* parent, SceneReader& reader) override;
    static LayerLoader* loader();

  protected:
    LayerLoader() = default;
};

// "ColorLayer": a layer filled with its colour at its opacity.
class ColorLayerLoader : public LayerLoader {
  public:
    Node* createNode(Node* parent, SceneReader& reader) override;
    static ColorLayerLoader* loader();

  protected:
    ColorLayerLoader() = default;
};

// "SceneFile": the root of another scene file (the record's "sceneFile" property), read by a
// fresh reader on the same registry and with the same owner. The outer file's properties are
// applied over the nested root's own.
class SceneFileLoader : public NodeLoader {
  public:
    Node* createNode(Node* parent, SceneReader& reader) override;
    bool applyProperty(Node* node, const SceneProperty& property, SceneReader& reader) override;
    static SceneFileLoader* loader();

  protected:
    SceneFileLoader() = default;
};

// The class names of the built-in loaders.
namespace scene_class {
constexpr const char* kNode = "Node";
constexpr const char* kLayer = "Layer";
constexpr const char* kColorLayer = "ColorLayer";
constexpr const char* kSprite = "Sprite";
constexpr const char* kLabel = "Label";
constexpr const char* kControlButton = "ControlButton";
constexpr const char* kProgressBar = "ProgressBar";
constexpr const char* kSceneFile = "SceneFile";
}  // namespace scene_class

}  // namespace stage
