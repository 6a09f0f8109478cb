// SceneReader: reads a scene file into nodes, wiring them to the objects that use them.
//
//   SceneReader* reader = SceneReader::create(NodeLoaderRegistry::shared());
//   Node* root = reader->readFile("Bird.ccbi", owner);          // autoreleased, or null
//   TimelinePlayer* timelines = reader->timelinePlayer();        // that read's timelines
//
// A read runs in two steps. First the file (and every scene file nested in it) is decoded and
// checked whole: a malformed file, a class name with no loader, a missing or cyclic nested file
// yields no node and one log line naming the file and the fault, before any node exists or any
// call-back has run. Then the nodes are built in file order; for each node:
//   1. its class's loader makes it and applies its properties;
//   2. its custom properties go to the node itself (SceneMemberReceiver);
//   3. its selectors are resolved on their targets (SceneSelectorResolver) and the handlers
//      bound to the control button;
//   4. its member assignment goes to its target, the document root or the owner
//      (SceneMemberReceiver::assignSceneMember), so members arrive in file order;
//   5. its children are built and added;
//   6. it hears SceneLoadListener::onSceneNodeLoaded, its subtree being complete (a nested
//      file's root hears it from its own reader only).
// Then the timelines' call-back keyframes are resolved on their targets, the root hears its
// node-loaded call-back (the last of all), and the file's automatically played timeline starts.
// Targets are found by run-time interface tests: an object that does not implement an
// interface gets nothing. Every file read from the resource tree is recorded as "read:FILE" in
// the event trace.
//
// The reader is an Object (create() is autoreleased); it keeps the player of its last read.
// Main thread only.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/object.h"
#include "engine/base/ref_ptr.h"
#include "engine/core/node.h"
#include "engine/scenefile/loader_registry.h"
#include "engine/scenefile/scene_callbacks.h"
#include "engine/scenefile/scene_document.h"
#include "engine/scenefile/timeline_player.h"

namespace stage {

// Nested scene files are refused beyond this depth.
constexpr int kSceneMaxNestedFiles = 8;
// A read that would build more nodes than this, nested files included, is refused: screens
// have a few hundred at most.
constexpr std::size_t kSceneMaxBuiltNodes = 20000;

class SceneReader : public Object {
  public:
    // A reader on `registry` (which it keeps), autoreleased.
    static SceneReader* create(NodeLoaderRegistry& registry);

    // Reads resource `fileName` (through FileUtils) with `owner` as the owner target (may be
    // null). The root node, autoreleased, or null (one log line).
    Node* readFile(const std::string& fileName, Object* owner = nullptr);
    // The same for the bytes of a file already in memory; `fileName` names it in log lines and
    // in the check for nested files that lead back to it. Nested files come from the tree.
    Node* readBytes(std::string_view bytes, const std::string& fileName, Object* owner = nullptr);

    // The timelines of the last successful read (null before one). Borrowed: retain it to keep it.
    TimelinePlayer* timelinePlayer() const { return m_player.get(); }
    NodeLoaderRegistry& registry() const { return *m_registry; }
    Object* owner() const { return m_owner; }
    // The root made so far by the read in progress (null before it exists).
    Node* documentRoot() const { return m_root; }
    // The record of the node being made right now; loaders read their creation properties here.
    const SceneNodeRecord* nodeBeingRead() const { return m_current; }
    // The name of the file being read (empty between reads).
    const std::string& fileName() const;

    // Authors' tools: a class name with no loader is made by the loader of `className` instead
    // of failing the file (empty: fail, the default).
    void setUnknownClassFallback(std::string className) { m_fallbackClass = std::move(className); }

    // For nested files: the decoded documents of the files below the one being read, by name.
    using NestedDocuments =
        std::map<std::string, std::shared_ptr<const SceneDocument>, std::less<>>;
    // Builds an already decoded `document` (a nested file) as readFile would.
    Node* buildDocument(std::shared_ptr<const SceneDocument> document, const std::string& fileName,
                        Object* owner, std::shared_ptr<const NestedDocuments> nested);

  private:
    explicit SceneReader(NodeLoaderRegistry& registry) : m_registry(&registry) {}
    Node* buildNode(const SceneNodeRecord& record, Node* parent, std::vector<Node*>& nodesByIndex,
                    std::size_t& nextIndex);
    // A target object with its interfaces, tested once per read rather than once per call.
    struct Target {
        Object* object = nullptr;
        SceneMemberReceiver* members = nullptr;
        SceneSelectorResolver* selectors = nullptr;
    };
    static Target targetOf(Object* object);
    const Target& target(SceneTarget which) const;
    void bindSelectors(const SceneNodeRecord& record, Node* node);
    NodeLoader* loaderFor(const std::string& className) const;
    friend class SceneFileLoader;
    friend struct SceneCheck;

    RefPtr<NodeLoaderRegistry> m_registry;
    RefPtr<TimelinePlayer> m_player;
    std::string m_fallbackClass;
    // Valid during a read only.
    Object* m_owner = nullptr;  // borrowed for the length of the read
    Node* m_root = nullptr;     // autoreleased by its loader; alive for the length of the read
    Target m_ownerTarget;
    Target m_rootTarget;
    const SceneNodeRecord* m_current = nullptr;
    const std::string* m_fileName = nullptr;  // the caller's, alive for the length of the read
    std::shared_ptr<const NestedDocuments> m_nested;
};

}  // namespace stage
