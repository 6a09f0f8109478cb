// How the game reads one of its objects from a scene file, the same way at every reading site:
//
//   GameView* view = readSceneObject<GameView>("GameView", "GameView.ccbi", this);
//   if (view) addChild(view, 10);
//
// The class's loader is registered under its class name on the shared registry (a fresh one at
// every read, which replaces the last), a reader on that registry reads the file with `owner`
// as the owner target, and the reader's timeline player goes to the root (setAnimationManager).
// A timeline the file plays automatically is already running when the root comes back; placing
// the root and starting other timelines is the caller's. The reader is autoreleased.
//
// The loaders themselves are one line per class:
//
//   using GameViewLoader = SceneObjectLoader<GameView>;
//
// Main thread only.
#pragma once

#include <string>

#include "Classes/Base/SpritebuilderBase.h"
#include "engine/scenefile/loader_registry.h"
#include "engine/scenefile/node_loader.h"
#include "engine/scenefile/scene_reader.h"

// Whether the root of a read takes the reader's timeline player.
enum class TimelineHandover {
    ToRoot,  // the root (a SpritebuilderBase) runs the file's timelines through it
    None,    // the root keeps none: it plays at most the file's automatic timeline
};

// A layer loader whose nodes are C::create(). Holds no state; the registry keeps it alive.
template <class C>
class SceneObjectLoader : public stage::LayerLoader {
  public:
    // A fresh loader, autoreleased: register it at once.
    static SceneObjectLoader* loader() { return stage::autoreleased(new SceneObjectLoader); }
    stage::Node* createNode(stage::Node*, stage::SceneReader&) override { return C::create(); }

  protected:
    SceneObjectLoader() = default;
};

// Reads `fileName` with `owner` as the owner target, registering nothing: the classes it names
// must be registered already. The root, autoreleased, or null (the reader logged why).
stage::Node* readSceneFile(const std::string& fileName, stage::Object* owner,
                           TimelineHandover handover);

// Writes the one line for a file whose root is not of the class its site registered.
void logSceneRootOfOtherClass(const std::string& fileName, const std::string& className);

// Registers C's loader under `className`, then reads `fileName` as readSceneFile does. The root
// as a C, autoreleased; null when the file yields no node or its root is of another class.
template <class C>
C* readSceneObject(const std::string& className, const std::string& fileName, stage::Object* owner,
                   TimelineHandover handover = TimelineHandover::ToRoot) {
    stage::NodeLoaderRegistry::shared().registerLoader(className, SceneObjectLoader<C>::loader());
    stage::Node* root = readSceneFile(fileName, owner, handover);
    C* object = dynamic_cast<C*>(root);
    if (root && !object)
        logSceneRootOfOtherClass(fileName, className);
    return object;
}
