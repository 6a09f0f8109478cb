// What the scene-file tests share: a fresh engine with a running scene, the compiled fixture
// files as the resource tree, captured log lines, and game-like classes that write every
// call-back they hear into one journal.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/event_trace.h"
#include "engine/base/log.h"
#include "engine/base/ref_ptr.h"
#include "engine/core/engine.h"
#include "engine/core/layer.h"
#include "engine/files/file_utils.h"
#include "engine/scenefile/scene_reader.h"

namespace stage::testing {

// Every call-back of the recording classes, in the order heard.
inline std::vector<std::string>& journal() {
    static std::vector<std::string> lines;
    return lines;
}

// Hears everything a document root can: members, custom properties, selectors, node loaded.
// Binds "getString" controls and every timeline call-back aimed at itself.
class RecordingRoot : public Layer,
                      public SceneMemberReceiver,
                      public SceneSelectorResolver,
                      public SceneLoadListener {
  public:
    bool assignSceneMember(Object* target, const std::string& memberName, Node* node) override {
        journal().push_back("member root:" + memberName +
                            (target == this ? "" : " (wrong target)"));
        members.push_back(node);
        return true;
    }
    bool assignSceneCustomProperty(Object*, const std::string& propertyName,
                                   const SceneValue& value) override {
        journal().push_back("custom " + name() + ":" + propertyName);
        customValue = value;
        return true;
    }
    MenuItemHandler resolveMenuItemSelector(Object* target,
                                            const std::string& selectorName) override {
        if (target != this || selectorName != "onMenu")
            return {};
        return [](Object* sender) {
            journal().push_back("menu root:" + static_cast<Node*>(sender)->name());
        };
    }
    TimelineCallbackHandler resolveTimelineCallback(Object* target,
                                                    const std::string& callbackName) override {
        if (target != this)
            return {};
        return [this, callbackName](Node* root) {
            journal().push_back("callback root:" + callbackName +
                                (root == this ? "" : " (wrong node)"));
            callbackTicks.push_back(Engine::shared().tickCount());
        };
    }
    ControlHandler resolveControlSelector(Object* target,
                                          const std::string& selectorName) override {
        if (target != this || selectorName != "getString")
            return {};
        return [](Object* sender, ControlEvent) {
            journal().push_back("control root:" + static_cast<Node*>(sender)->name());
        };
    }
    void onSceneNodeLoaded(Node* node) override {
        journal().push_back("loaded " + node->name() + " actions:" + std::to_string(actionCount()));
    }

    std::vector<Node*> members;
    std::vector<std::uint64_t> callbackTicks;
    SceneValue customValue;
};

// A node class that only listens for its subtree being read.
class RecordingLayer : public Layer, public SceneLoadListener {
  public:
    void onSceneNodeLoaded(Node* node) override { journal().push_back("loaded " + node->name()); }
};

// The owner a game object reads a file with.
class RecordingOwner : public Object, public SceneMemberReceiver, public SceneSelectorResolver {
  public:
    bool assignSceneMember(Object* target, const std::string& memberName, Node*) override {
        journal().push_back("member owner:" + memberName +
                            (target == this ? "" : " (wrong target)"));
        return true;
    }
    MenuItemHandler resolveMenuItemSelector(Object*, const std::string&) override { return {}; }
    TimelineCallbackHandler resolveTimelineCallback(Object* target,
                                                    const std::string& callbackName) override {
        if (target != this)
            return {};
        return [callbackName](Node*) { journal().push_back("callback owner:" + callbackName); };
    }
    ControlHandler resolveControlSelector(Object* target,
                                          const std::string& selectorName) override {
        if (target != this || selectorName != "getString")
            return {};
        return [](Object* sender, ControlEvent event) {
            journal().push_back("control owner:" + static_cast<Node*>(sender)->name() +
                                " event:" + std::to_string(static_cast<unsigned>(event)));
        };
    }
    RecordingOwner() = default;
};

// The loader of a game class: a layer loader that makes a T.
template <class T>
class ClassLoader : public LayerLoader {
  public:
    Node* createNode(Node*, SceneReader&) override { return stage::createNode<T>(); }
    static ClassLoader* loader() { return autoreleased(new ClassLoader); }
};

class SceneFileTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Engine::shared().reset();
        scene = Scene::create();
        Engine::shared().runFirstScene(scene);
        FileUtils::shared().setResourceRoot(SCENE_COMPILED_DIR);
        FileUtils::shared().setSearchPaths({});
        journal().clear();
        errors.clear();
        setLogSink([this](LogLevel level, std::string_view line) {
            if (level == LogLevel::Error)
                errors.emplace_back(line);
        });
        registry = NodeLoaderRegistry::create();
        registry->registerLoader("RecordingRoot", ClassLoader<RecordingRoot>::loader());
        registry->registerLoader("RecordingLayer", ClassLoader<RecordingLayer>::loader());
    }
    void TearDown() override {
        setLogSink({});
        setEventRecording(false);
        reader = nullptr;
        registry = nullptr;
        Engine::shared().reset();
    }

    void ticks(int count) {
        for (int i = 0; i < count; ++i) Engine::shared().tick();
    }
    // Reads `file` on the test registry and adds the root to the running scene.
    Node* read(const std::string& file, Object* owner = nullptr) {
        reader = SceneReader::create(*registry);
        Node* root = reader->readFile(file, owner);
        if (root)
            scene->addChild(root);
        return root;
    }

    Scene* scene = nullptr;
    RefPtr<NodeLoaderRegistry> registry;
    RefPtr<SceneReader> reader;  // the last read's, with its timeline player
    std::vector<std::string> errors;
};

}  // namespace stage::testing
