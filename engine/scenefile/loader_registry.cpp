/*
 * Maps class names to counted loader references and fills the map with the eight engine loaders,
 * either on the first call of shared() or when create is asked for built-ins. Entries go in
 * through registerLoader alone, which checks both name and pointer, so a null from loader() can
 * only mean that the name is not registered.
 */
#include "engine/scenefile/loader_registry.h"

#include "engine/base/log.h"
#include "engine/scenefile/builtin_loaders.h"

namespace stage {

NodeLoaderRegistry& NodeLoaderRegistry::shared() {
    // The static initialiser runs once, on the first call, so the built-ins are in place before a
    // caller can register over them.
    static NodeLoaderRegistry* registry = [] {
        auto* made = new NodeLoaderRegistry;  // the process keeps this reference for ever
        made->registerBuiltIns();
        return made;
    }();
    return *registry;
}

NodeLoaderRegistry* NodeLoaderRegistry::create(Contents contents) {
    auto* registry = new NodeLoaderRegistry;
    if (contents == Contents::WithBuiltIns)
        registry->registerBuiltIns();
    return autoreleased(registry);
}

void NodeLoaderRegistry::registerBuiltIns() {
    registerLoader(scene_class::kNode, NodeLoader::loader());
    registerLoader(scene_class::kLayer, LayerLoader::loader());
    registerLoader(scene_class::kColorLayer, ColorLayerLoader::loader());
    registerLoader(scene_class::kSprite, SpriteLoader::loader());
    registerLoader(scene_class::kLabel, LabelLoader::loader());
    registerLoader(scene_class::kControlButton, ControlButtonLoader::loader());
    registerLoader(scene_class::kProgressBar, ProgressBarLoader::loader());
    registerLoader(scene_class::kSceneFile, SceneFileLoader::loader());
}

void NodeLoaderRegistry::registerLoader(const std::string& className, NodeLoader* loader) {
    if (className.empty() || !loader) {
        logError("scene loaders: refused to register %s",
                 className.empty() ? "a loader with no class name" : className.c_str());
        return;
    }
    // Assigning over an existing entry releases the registry's reference to the old loader, so a
    // pointer borrowed earlier for this name must not be used afterwards.
    m_loaders[className] = loader;
}

void NodeLoaderRegistry::unregisterLoader(const std::string& className) {
    m_loaders.erase(className);
}

NodeLoader* NodeLoaderRegistry::loader(const std::string& className) const {
    const auto found = m_loaders.find(className);
    return found == m_loaders.end() ? nullptr : found->second.get();
}

}  // namespace stage
