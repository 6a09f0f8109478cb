/*
 * Reads a scene file through a reader of its own on the shared registry, gives the root its
 * timeline player when asked, and logs a root of the wrong class for readSceneObject.
 */
#include "Classes/Base/SceneObjectReading.h"

#include "engine/base/log.h"

stage::Node* readSceneFile(const std::string& fileName, stage::Object* owner,
                           TimelineHandover handover) {
    stage::SceneReader* reader = stage::SceneReader::create(stage::NodeLoaderRegistry::shared());
    stage::Node* root = reader->readFile(fileName, owner);
    if (!root)
        return nullptr;
    if (handover == TimelineHandover::ToRoot) {
        // A root of any other class is still returned, just without a player.
        if (auto* object = dynamic_cast<SpritebuilderBase*>(root)) {
            object->setAnimationManager(reader->timelinePlayer());
        }
    }
    return root;
}

void logSceneRootOfOtherClass(const std::string& fileName, const std::string& className) {
    stage::logError("scene file %s: its root is not a \"%s\"; it is not used", fileName.c_str(),
                    className.c_str());
}
