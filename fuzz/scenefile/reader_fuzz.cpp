// Feeds arbitrary bytes to the scene-file reader, plays whatever it builds for a few ticks, and
// checks that every file the codec accepts writes back to a file that reads the same.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/base/autorelease_pool.h"
#include "engine/base/log.h"
#include "engine/base/ref_ptr.h"
#include "engine/core/engine.h"
#include "engine/core/layer.h"
#include "engine/files/file_utils.h"
#include "engine/scenefile/scene_binary.h"
#include "engine/scenefile/scene_reader.h"

namespace {

using namespace stage;

// A document root that takes every call-back, as the game's objects do.
class ProbeRoot : public Layer,
                  public SceneMemberReceiver,
                  public SceneSelectorResolver,
                  public SceneLoadListener {
  public:
    // Claims any member name as long as there is a node, so the result never depends on the fuzzed
    // name.
    bool assignSceneMember(Object*, const std::string&, Node* node) override {
        return node != nullptr;
    }
    MenuItemHandler resolveMenuItemSelector(Object*, const std::string&) override {
        return [](Object*) {};
    }
    TimelineCallbackHandler resolveTimelineCallback(Object*, const std::string&) override {
        // Reads and writes the node it is handed, so a root already freed when the callback fires
        // would show up under a memory sanitizer.
        return [](Node* root) { root->setTag(root->tag() + 1); };
    }
    ControlHandler resolveControlSelector(Object*, const std::string&) override {
        return [](Object*, ControlEvent) {};
    }
    void onSceneNodeLoaded(Node*) override {}
};

class ProbeLoader : public LayerLoader {
  public:
    Node* createNode(Node*, SceneReader&) override { return stage::createNode<ProbeRoot>(); }
    static ProbeLoader* loader() { return autoreleased(new ProbeLoader); }
};

constexpr int kTicksPlayed = 3;

// The input is not compared with its encoding; the first encoding is compared with the second,
// which must match it byte for byte. Bytes the decoder refuses end the check quietly, but any
// failure after that traps.
void checkRoundTrip(std::string_view bytes) {
    const auto document = decodeSceneDocument(bytes);
    if (!document)
        return;
    const auto encoded = encodeSceneDocument(*document);
    if (!encoded)
        __builtin_trap();
    const auto again = decodeSceneDocument(*encoded);
    if (!again)
        __builtin_trap();
    const auto reencoded = encodeSceneDocument(*again);
    if (!reencoded || *reencoded != *encoded)
        __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static NodeLoaderRegistry* registry = [] {
        setLogSink([](LogLevel, std::string_view) {});
        FileUtils::shared().setResourceRoot("/nonexistent-scene-fuzz-root");
        NodeLoaderRegistry* made = NodeLoaderRegistry::create();
        // This reference is never released, so the registry made on the first input serves all
        // later ones.
        made->retain();
        made->registerLoader("RecordingRoot", ProbeLoader::loader());
        made->registerLoader("BlockLayer", ProbeLoader::loader());
        return made;
    }();
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    checkRoundTrip(bytes);

    Engine& engine = Engine::shared();
    // The engine is shared by all inputs, so it is reset both before and after a run to keep one
    // input's scene out of the next.
    engine.reset();
    {
        // The pool closes before the ticks, so autoreleased objects that nothing retained are gone
        // by then and playback has to manage without them.
        AutoreleasePool pool;
        Scene* scene = Scene::create();
        engine.runFirstScene(scene);
        SceneReader* reader = SceneReader::create(*registry);
        if (Node* root = reader->readBytes(bytes, "fuzz.ccbi", nullptr)) {
            scene->addChild(root);
            TimelinePlayer* player = reader->timelinePlayer();
            // No tick comes between these calls, so with several names each later call meets the
            // player as the previous one left it.
            for (const std::string& name : player->timelineNames())
                player->runTimeline(name, 0.05f);
        }
    }
    // Runs for refused bytes too, with nothing added to the scene.
    for (int i = 0; i < kTicksPlayed; ++i) engine.tick();
    engine.reset();
    return 0;
}
