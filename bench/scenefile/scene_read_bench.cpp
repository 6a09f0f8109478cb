// Reading a typical pillar pattern (10 nodes, two timelines, the game's member names) from
// memory, against building the same scene from its JSON source. The game reads one such file
// each time a pattern appears, inside a tick, so the binary read must stay well under a tick's
// budget: the goal is a median of at most 20 µs and at least 5 times faster than the JSON way.
#include <benchmark/benchmark.h>

#include <fstream>
#include <sstream>

#include "engine/base/autorelease_pool.h"
#include "engine/base/log.h"
#include "engine/core/engine.h"
#include "engine/files/file_utils.h"
#include "engine/resources/sprite_frame_cache.h"
#include "engine/scenefile/scene_binary.h"
#include "engine/scenefile/scene_reader.h"
#include "tools/scenec/scene_source.h"

namespace {

using namespace stage;

std::string readWhole(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

struct Pattern {
    std::string json;
    std::string binary;
    RefPtr<NodeLoaderRegistry> registry;

    Pattern() {
        FileUtils::shared().setResourceRoot(SCENE_FIXTURE_DIR);
        SpriteFrameCache::shared().addSheet("pillars.plist", static_cast<Texture*>(nullptr));
        json = readWhole(std::string(SCENE_FIXTURE_DIR) + "/sources/pattern_typical.json");
        binary = *encodeSceneDocument(*parseSceneSource(json, "pattern_typical.json", nullptr));
        registry = NodeLoaderRegistry::create();
        registry->registerLoader("BlockLayer", LayerLoader::loader());
    }
};

const Pattern& pattern() {
    static const Pattern shared;
    return shared;
}

void BM_ReadPatternFromBinary(benchmark::State& state) {
    const Pattern& p = pattern();
    for (auto _ : state) {
        AutoreleasePool pool;
        SceneReader* reader = SceneReader::create(*p.registry);
        Node* root = reader->readBytes(p.binary, "pattern_typical.ccbi");
        if (!root)
            state.SkipWithError("the pattern did not read");
        benchmark::DoNotOptimize(root);
    }
}
BENCHMARK(BM_ReadPatternFromBinary);

// The decoding part of the read alone, to show where the time goes.
void BM_DecodePatternOnly(benchmark::State& state) {
    const Pattern& p = pattern();
    for (auto _ : state) benchmark::DoNotOptimize(decodeSceneDocument(p.binary));
}
BENCHMARK(BM_DecodePatternOnly);

void BM_BuildPatternFromJson(benchmark::State& state) {
    const Pattern& p = pattern();
    for (auto _ : state) {
        AutoreleasePool pool;
        auto document = std::make_shared<const SceneDocument>(
            std::move(*parseSceneSource(p.json, "pattern_typical.json", nullptr)));
        SceneReader* reader = SceneReader::create(*p.registry);
        Node* root =
            reader->buildDocument(std::move(document), "pattern_typical.json", nullptr, nullptr);
        if (!root)
            state.SkipWithError("the pattern did not build");
        benchmark::DoNotOptimize(root);
    }
}
BENCHMARK(BM_BuildPatternFromJson);

}  // namespace
