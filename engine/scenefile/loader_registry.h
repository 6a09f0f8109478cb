// NodeLoaderRegistry: class name → the loader that makes nodes of that class.
//
// The shared registry starts with the built-in loaders ("Node", "Layer", "ColorLayer",
// "Sprite", "Label", "ControlButton", "ProgressBar", "SceneFile"); the game registers its own
// classes before it reads the files that use them. Registering a name again replaces the loader,
// so a name always has exactly one. Main thread only.
#pragma once

#include <string>
#include <unordered_map>

#include "engine/base/object.h"
#include "engine/base/ref_ptr.h"
#include "engine/scenefile/node_loader.h"

namespace stage {

class NodeLoaderRegistry : public Object {
  public:
    // The process-wide registry every reading site uses; never destroyed.
    static NodeLoaderRegistry& shared();
    // An empty registry (for tests and tools), autoreleased. withBuiltIns adds the built-ins.
    enum class Contents { Empty, WithBuiltIns };
    static NodeLoaderRegistry* create(Contents contents = Contents::WithBuiltIns);

    // Keeps a counted reference to `loader` under `className`, replacing any earlier one.
    // A null loader or an empty name is refused (logged).
    void registerLoader(const std::string& className, NodeLoader* loader);
    void unregisterLoader(const std::string& className);
    // The loader of `className`, or null. Borrowed: valid until that name is registered again.
    NodeLoader* loader(const std::string& className) const;
    std::size_t size() const { return m_loaders.size(); }

  private:
    NodeLoaderRegistry() = default;
    void registerBuiltIns();

    std::unordered_map<std::string, RefPtr<NodeLoader>> m_loaders;
};

}  // namespace stage
