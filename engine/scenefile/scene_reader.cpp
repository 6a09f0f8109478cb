/*
 * Turns a scene file into live nodes in two steps. SceneCheck first decodes the file and the files
 * nested in it, and tests loaders, cycles and node totals, so those faults are reported before a
 * node exists. buildDocument then walks the records in pre-order, makes each node through its
 * loader, and finally creates the timeline player, binds its call-backs, tells the root's listener
 * and starts the autoplay timeline. The targets, current record and file name sit in reader
 * members during a build and are cleared at its end, so a read started from within a build needs
 * another reader.
 */
#include "engine/scenefile/scene_reader.h"

#include <algorithm>
#include <typeinfo>

#include "engine/base/event_trace.h"
#include "engine/base/log.h"
#include "engine/files/file_utils.h"
#include "engine/scenefile/scene_binary.h"
#include "engine/ui/control_button.h"

namespace stage {
namespace {

// Counts the record itself as well, so the result is how many pre-order indexes the subtree takes
// up.
std::size_t subtreeSize(const SceneNodeRecord& record) {
    std::size_t count = 1;
    for (const auto& child : record.children) count += subtreeSize(child);
    return count;
}

// The node-loaded call-back goes to every node that listens for it. A failed cross-cast costs a
// walk of the class hierarchy, and most nodes are plain engine nodes that never listen, so the
// classes known not to listen are remembered (process-wide; classes never go away).
SceneLoadListener* listenerOf(Node* node) {
    // Shared by all readers and changed without a lock, so scene building belongs on one thread.
    static std::vector<const std::type_info*> notListening;
    const std::type_info* type = &typeid(*node);
    // Compares type_info addresses. Should one class have two of them, the only cost is another
    // cast and another entry.
    if (std::find(notListening.begin(), notListening.end(), type) != notListening.end())
        return nullptr;
    auto* listener = dynamic_cast<SceneLoadListener*>(node);
    if (!listener)
        notListening.push_back(type);
    return listener;
}

// Decided by the class name alone; whether the record really names a file is tested in checkNode.
bool isNestedFile(const SceneNodeRecord& record) {
    return std::string_view(record.className) == std::string_view(scene_class::kSceneFile);
}

// Joins the names outermost first: a chain of "a" and "b" with last "c" gives "a > b > c".
std::string chainText(const std::vector<std::string_view>& chain, std::string_view last) {
    std::string text;
    for (const auto name : chain) {
        text += name;
        text += " > ";
    }
    return text += last;
}

}  // namespace

// The first step of a read: decodes a file and every file nested in it, and checks that each
// class has a loader, before anything is built.
struct SceneCheck {
    const SceneReader& reader;
    SceneReader::NestedDocuments nested;
    // The views point at the caller's file name or at text inside a document that an outer load()
    // still holds, so they stay valid while they are in the chain.
    std::vector<std::string_view>
        chain;  // the files being checked, outermost first (borrowed names)
    // Filled when a nested file passes its check, which is before the file using it is counted;
    // builtNodes relies on that order.
    std::map<std::string, std::size_t, std::less<>> builtNodesOf;  // by nested file
    std::string error;

    // Checks one file and, through checkNode, the files it nests. `bytes` is null when the file
    // has to be read by name. A null result means `error` is set.
    std::shared_ptr<const SceneDocument> load(const std::string& fileName,
                                              const std::string_view* bytes) {
        // Tested before reading, so a cycle ends here instead of recursing: "a" nesting "b"
        // nesting "a" is reported as "a > b > a".
        if (std::find(chain.begin(), chain.end(), fileName) != chain.end()) {
            error = "nested files form a cycle: " + chainText(chain, fileName);
            return nullptr;
        }
        // The outermost file arrives with an empty chain, so the limit counts nested levels only.
        // With a limit of 3, chain sizes 0 to 3 pass and 4 is refused.
        if (chain.size() > static_cast<std::size_t>(kSceneMaxNestedFiles)) {
            error = "nested files deeper than " + std::to_string(kSceneMaxNestedFiles) + ": " +
                    chainText(chain, fileName);
            return nullptr;
        }
        // Declared outside the branch because `data` is a view into it until decoding is done.
        std::optional<std::string> read;
        std::string_view data;
        if (bytes) {
            data = *bytes;
        } else {
            // Nested names come out of file content, so they are tested before they reach the file
            // system.
            if (!FileUtils::isSafeName(fileName)) {
                error = chainText(chain, fileName) + ": a name outside the resource tree";
                return nullptr;
            }
            recordEvent("read:" + fileName);
            read = FileUtils::shared().readAll(fileName);
            if (!read) {
                error = chainText(chain, fileName) + ": cannot be read";
                return nullptr;
            }
            data = *read;
        }
        std::string why;
        std::optional<SceneDocument> decoded = decodeSceneDocument(data, &why);
        if (!decoded) {
            error = chainText(chain, fileName) + ": " + why;
            return nullptr;
        }
        auto document = std::make_shared<const SceneDocument>(std::move(*decoded));
        // Pushed only now, since the messages above add `fileName` themselves, and popped whether
        // or not the check succeeded so that the outer file's messages name the right chain.
        chain.push_back(fileName);
        const bool ok = checkNode(document->root);
        chain.pop_back();
        if (!ok)
            return nullptr;
        // Nested files multiply: a file naming another a thousand times, which names a third a
        // thousand times, would build a million nodes from a few kilobytes.
        const std::size_t nodes = builtNodes(document->root);
        // builtNodes stops at the limit plus one, so this test catches an excess without knowing
        // the real total.
        if (nodes > kSceneMaxBuiltNodes) {
            error = chainText(chain, fileName) + ": builds more than " +
                    std::to_string(kSceneMaxBuiltNodes) + " nodes with its nested files";
            return nullptr;
        }
        // An empty chain means the outermost file, whose count nobody asks for: nesting it again
        // would be a cycle.
        if (!chain.empty())
            builtNodesOf[fileName] = nodes;
        return document;
    }

    // The nodes `record` builds, nested files expanded (they are checked before their users).
    std::size_t builtNodes(const SceneNodeRecord& record) const {
        // A nested-file node counts as its file's nodes, not as one more on top. A plain root with
        // two nodes that each show a 5-node file gives 1 + 5 + 5 = 11. The at() and the
        // dereference depend on checkNode having passed this tree.
        std::size_t count = 1;
        if (isNestedFile(record))
            count = builtNodesOf.at(record.property(ScenePropertyId::SceneFile)->text);
        // Capping at every step keeps the sum from overflowing however far nested counts multiply.
        for (const auto& child : record.children)
            count = std::min(count + builtNodes(child), kSceneMaxBuiltNodes + 1);
        return count;
    }

    // Recurses through load() for nested files, and needs the current file at the end of `chain`.
    bool checkNode(const SceneNodeRecord& record) {
        if (!reader.loaderFor(record.className)) {
            // Splits the last name off because chainText takes it separately; the text is the
            // plain chain.
            error = chainText({chain.begin(), chain.end() - 1}, chain.back()) +
                    ": no loader for class \"" + record.className + "\"";
            return false;
        }
        if (isNestedFile(record)) {
            const SceneValue* file = record.property(ScenePropertyId::SceneFile);
            if (!file || file->text.empty()) {
                error = std::string(chain.back()) + ": a nested scene-file node names no file";
                return false;
            }
            // A file enters `nested` once its own check is done, so one still in the chain
            // (a cycle) is not found here and load() reports it.
            if (nested.find(file->text) == nested.end()) {
                // Several nodes may name the same file; it is read and decoded once and its
                // document is shared.
                auto document = load(file->text, nullptr);
                if (!document)
                    return false;
                nested.emplace(file->text, std::move(document));
            }
        }
        // Stops at the first failing child, so `error` keeps the first fault found.
        return std::all_of(record.children.begin(), record.children.end(),
                           [this](const auto& c) { return checkNode(c); });
    }

    // What the build needs of the nested files: nothing when there are none.
    std::shared_ptr<const SceneReader::NestedDocuments> nestedDocuments() {
        if (nested.empty())
            return nullptr;
        // Moves the map out, so this is called once, after load() has succeeded.
        return std::make_shared<const SceneReader::NestedDocuments>(std::move(nested));
    }
};

SceneReader* SceneReader::create(NodeLoaderRegistry& registry) {
    return autoreleased(new SceneReader(registry));
}

// Empty outside a build, when m_fileName is null. During one it refers to the caller's string.
const std::string& SceneReader::fileName() const {
    static const std::string kNone;
    return m_fileName ? *m_fileName : kNone;
}

// An exact class match wins over the fallback class. The check and the build both ask here, so
// they agree as long as the registry does not change between them.
NodeLoader* SceneReader::loaderFor(const std::string& className) const {
    if (NodeLoader* loader = m_registry->loader(className))
        return loader;
    return m_fallbackClass.empty() ? nullptr : m_registry->loader(m_fallbackClass);
}

Node* SceneReader::readFile(const std::string& fileName, Object* owner) {
    SceneCheck check{*this, {}, {}, {}, {}};
    std::shared_ptr<const SceneDocument> document = check.load(fileName, nullptr);
    if (!document) {
        logError("scene file %s", check.error.c_str());
        return nullptr;
    }
    return buildDocument(document, fileName, owner, check.nestedDocuments());
}

// `fileName` is not opened; it serves messages and cycle detection. Nested files are still read by
// name. The decoded document owns its strings, so `bytes` is not needed once load() returns.
Node* SceneReader::readBytes(std::string_view bytes, const std::string& fileName, Object* owner) {
    SceneCheck check{*this, {}, {}, {}, {}};
    std::shared_ptr<const SceneDocument> document = check.load(fileName, &bytes);
    if (!document) {
        logError("scene file %s", check.error.c_str());
        return nullptr;
    }
    return buildDocument(document, fileName, owner, check.nestedDocuments());
}

// The interfaces are looked up once here rather than for each selector. A null object gives null
// casts, which the users of a Target skip.
SceneReader::Target SceneReader::targetOf(Object* object) {
    return {object, dynamic_cast<SceneMemberReceiver*>(object),
            dynamic_cast<SceneSelectorResolver*>(object)};
}

// Before the root node exists, and when there is no owner, the result has null interfaces, so
// callers test `members` or `selectors` before using them.
const SceneReader::Target& SceneReader::target(SceneTarget which) const {
    static const Target kNobody;
    switch (which) {
        case SceneTarget::DocumentRoot:
            return m_rootTarget;
        case SceneTarget::Owner:
            return m_ownerTarget;
        case SceneTarget::None:
            return kNobody;
    }
    return kNobody;
}

Node* SceneReader::buildDocument(std::shared_ptr<const SceneDocument> shared,
                                 const std::string& fileName, Object* owner,
                                 std::shared_ptr<const NestedDocuments> nested) {
    const SceneDocument& document = *shared;
    // Clears what an earlier read left behind. m_rootTarget must start empty because buildNode
    // fills it, and m_fileName only borrows the name, so both exits below reset it.
    m_owner = owner;
    m_ownerTarget = targetOf(owner);
    m_root = nullptr;
    m_rootTarget = {};
    m_fileName = &fileName;
    m_nested = std::move(nested);
    m_player = nullptr;

    // Indexed by pre-order place, the same numbering tracks use for `nodeIndex`. Nodes that could
    // not be made stay null.
    std::vector<Node*> nodesByIndex(document.nodeCount(), nullptr);
    std::size_t nextIndex = 0;
    Node* root = buildNode(document.root, nullptr, nodesByIndex, nextIndex);
    if (!root) {
        logError("scene file %s: the root node of class \"%s\" could not be made", fileName.c_str(),
                 document.root.className.c_str());
        m_owner = nullptr;
        m_ownerTarget = {};
        m_root = nullptr;
        m_rootTarget = {};
        m_current = nullptr;
        m_fileName = nullptr;
        return nullptr;
    }
    const RefPtr<Node> keepRoot(root);  // a call-back below may detach it from wherever it is

    // Made after the whole tree because it takes the finished node list.
    m_player = TimelinePlayer::create(shared, nodesByIndex);
    for (std::size_t t = 0; t < document.timelines.size(); ++t) {
        const auto& callbacks = document.timelines[t].callbacks;
        for (std::size_t c = 0; c < callbacks.size(); ++c) {
            const Target& to = target(callbacks[c].target);
            if (!to.selectors)
                continue;
            // An empty handler leaves the keyframe unbound. The pair t, c is the key's place in
            // the document, so skipped ones do not shift the rest.
            if (TimelineCallbackHandler handler =
                    to.selectors->resolveTimelineCallback(to.object, callbacks[c].name)) {
                m_player->bindCallback(t, c, std::move(handler));
            }
        }
    }
    // The root hears last, once the player exists and its call-backs are bound; the other nodes
    // hear in buildNode.
    if (SceneLoadListener* listener = listenerOf(root))
        listener->onSceneNodeLoaded(root);
    // Started after the root's listener, so its set-up is finished before anything plays.
    if (document.autoplayTimeline >= 0) {
        m_player->runTimeline(
            document.timelines[static_cast<std::size_t>(document.autoplayTimeline)].name);
    }
    // The player stays in m_player after the build, until the next one resets it.
    m_owner = nullptr;
    m_ownerTarget = {};
    m_root = nullptr;
    m_rootTarget = {};
    m_current = nullptr;
    m_fileName = nullptr;
    return root;
}

// Makes one node and its subtree; null when the node itself fails. The order is properties, custom
// properties, selectors, member assignment, children, then the listener.
Node* SceneReader::buildNode(const SceneNodeRecord& record, Node* parent,
                             std::vector<Node*>& nodesByIndex, std::size_t& nextIndex) {
    // Taken before anything can fail, so the numbering follows the records and not the nodes
    // actually made.
    const std::size_t index = nextIndex++;
    NodeLoader* loader = loaderFor(record.className);  // present: the check made sure
    m_current = &record;
    Node* node = loader ? loader->createNode(parent, *this) : nullptr;
    if (!node) {
        logError(
            "scene file %s: a node of class \"%s\" could not be made; it is left out with its "
            "children",
            m_fileName->c_str(), record.className.c_str());
        // Skips the indexes of the children that are not built, or later tracks would animate the
        // wrong nodes. If index 3 fails and has two childless children, the next record gets 3 + 3
        // = 6.
        nextIndex = index + subtreeSize(record);
        return nullptr;
    }
    // The first node made is the root, as children are built only under an existing parent.
    // Setting the target now lets the root's own selectors and the members below reach it.
    if (!m_root) {
        m_root = node;
        m_rootTarget = targetOf(node);
    }
    nodesByIndex[index] = node;

    m_current = &record;
    // Later entries overwrite earlier ones. A property the loader does not take is only logged,
    // and the node is kept.
    for (const SceneProperty& property : record.properties) {
        if (!loader->applyProperty(node, property, *this)) {
            const ScenePropertyInfo* info =
                scenePropertyInfo(static_cast<std::uint8_t>(property.id));
            logDebug("scene file %s: class \"%s\" has no property %s", m_fileName->c_str(),
                     record.className.c_str(), info ? info->sourceName : "?");
        }
    }
    if (!record.customProperties.empty()) {
        if (auto* receiver = dynamic_cast<SceneMemberReceiver*>(node)) {
            for (const SceneCustomProperty& custom : record.customProperties) {
                receiver->assignSceneCustomProperty(node, custom.name, custom.value);
            }
        }
    }
    bindSelectors(record, node);
    const Target& memberTarget = target(record.memberTarget);
    // The receiver gets the node with its properties set, but before its children exist and before
    // it is added to its parent.
    if (memberTarget.members)
        memberTarget.members->assignSceneMember(memberTarget.object, record.memberName, node);
    for (const SceneNodeRecord& childRecord : record.children) {
        // A child joins its parent with its own subtree complete, and its z-order is read after
        // its properties were applied. A child that failed is left out while its siblings go on.
        if (Node* child = buildNode(childRecord, node, nodesByIndex, nextIndex))
            node->addChild(child, child->zOrder());
    }
    // Building the children moved m_current on, so it is set back to this record before the
    // listener runs.
    m_current = &record;
    const bool nestedRoot = isNestedFile(record);
    // Children hear before their parents. The root is left to buildDocument, and nodes standing
    // for a nested file are not told here.
    if (node != m_root && !nestedRoot) {
        if (SceneLoadListener* listener = listenerOf(node))
            listener->onSceneNodeLoaded(node);
    }
    return node;
}

// Runs before the node's children are built, so a resolver cannot count on finding them.
void SceneReader::bindSelectors(const SceneNodeRecord& record, Node* node) {
    if (record.selectors.empty())
        return;
    auto* button = dynamic_cast<ControlButton*>(node);
    if (!button) {
        logDebug(
            "scene file %s: selectors on a node of class \"%s\", which is not a button, are "
            "ignored",
            m_fileName->c_str(), record.className.c_str());
        return;
    }
    for (const SceneSelector& selector : record.selectors) {
        const Target& to = target(selector.target);
        if (!to.selectors)
            continue;
        if (selector.kind == SceneSelectorKind::Control) {
            // An empty handler means the resolver does not know the name, and nothing is added to
            // the button.
            if (ControlHandler handler =
                    to.selectors->resolveControlSelector(to.object, selector.name)) {
                button->addHandler(selector.eventMask, std::move(handler));
            }
        } else if (MenuItemHandler handler =
                       to.selectors->resolveMenuItemSelector(to.object, selector.name)) {
            // A menu-item selector ignores its `eventMask` and binds to touch up inside only. The
            // wrapper keeps its own copy of the handler and drops the event argument.
            button->addHandler(ControlEvent::TouchUpInside,
                               [handler](Object* sender, ControlEvent) { handler(sender); });
        }
    }
}

}  // namespace stage
