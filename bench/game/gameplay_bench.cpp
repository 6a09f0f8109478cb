// The gameplay layer in play with six live pillar patterns (brains on them, outlines of 64
// points a pillar as the traced art has): one tick of update, course timers and actions, no
// drawing (goal: median ≤ 20 µs); and one pattern made as the stream makes it, scene-file read
// and placement (goal: median ≤ 50 µs).
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "Classes/data/MyPlayer.h"
#include "Classes/data/ResourceManager.h"
#include "Classes/game/Bird.h"
#include "Classes/game/GameLayer.h"
#include "Classes/game/Pillar.h"
#include "engine/audio/audio_engine.h"
#include "engine/base/autorelease_pool.h"
#include "engine/base/log.h"
#include "engine/core/engine.h"
#include "engine/files/file_utils.h"
#include "engine/settings/settings_store.h"

namespace {

constexpr int kLivePatterns = 6;
constexpr int kOutlinePointsPerPillar = 64;
constexpr float kPatternSpacingPt = 400;

// A settings store in a fresh folder, the fixture tree, outlines for the "pair" pattern, and a
// running gameplay layer in play.
class GameplayBench {
  public:
    GameplayBench() {
        stage::setLogSink([](stage::LogLevel, std::string_view) {});
        stage::AudioEngine::shared().useSilentBackend();
        std::string folder =
            (std::filesystem::temp_directory_path() / "bench-game-XXXXXX").string();
        if (mkdtemp(folder.data()))
            m_settingsDir = folder;
        stage::SettingsStore::shared().open(m_settingsDir);
        stage::FileUtils::shared().setResourceRoot(BENCH_GAME_ROOT);
        stage::FileUtils::shared().setSearchPaths({"spriteBuilder"});
        ResourceManager* resources = ResourceManager::getInstance();
        resources->m_pipelines.clear();
        resources->m_pillarStartX = 700;
        // Points up the side of each pillar, relative to its lower-left corner (100×400).
        std::vector<stage::Vec2> outline;
        for (int i = 0; i < kOutlinePointsPerPillar; ++i)
            outline.push_back({0, 400.0f * i / kOutlinePointsPerPillar});
        resources->m_nodeKeyPoints["pair"] = {{"ChildSpr1", outline}, {"ChildSpr2", outline}};
        MyPlayer::getInstance()->m_nextBrainId = 0;

        stage::Engine& engine = stage::Engine::shared();
        engine.reset();
        engine.runFirstScene(stage::Scene::create());
        layer = GameLayer::create();
        engine.runningScene()->addChild(layer);
        layer->setGameState(GAME_STATE_READY);
        layer->setGameState(GAME_STATE_PLAYING);
        engine.tick();
    }
    ~GameplayBench() {
        stage::Engine::shared().reset();
        stage::AutoreleasePool::framePool().drain();
        stage::SettingsStore::shared().close();
        std::error_code ignored;
        std::filesystem::remove_all(m_settingsDir, ignored);
        stage::setLogSink({});
    }

    GameLayer* layer = nullptr;

  private:
    std::string m_settingsDir;
};

void BM_GameplayTickSixPatterns(benchmark::State& state) {
    GameplayBench bench;
    GameLayer* layer = bench.layer;
    for (int i = 0; i < kLivePatterns; ++i) {
        TPipelineInfo info;
        info.ccbName = "pair";
        info.actionName = "AutoPlay";
        layer->curLevelId = i;
        layer->updateCreatePillars(&info);
        // Brains on every pattern, as far as the spacing of brains allows: one in seven.
        MyPlayer::getInstance()->m_nextBrainId = 0;
    }
    layer->curLevelId = 1000;  // past the course: nothing more is made
    std::vector<float> startX;
    for (int i = 0; i < kLivePatterns; ++i) startX.push_back(-100 + kPatternSpacingPt * i / 2);
    int ticksRun = 0;
    stage::Engine& engine = stage::Engine::shared();
    for (auto _ : state) {
        // Every 40 ticks the course and the bird are put back, so play goes on without end: the
        // bird flaps from y 300 and stays within the gap between y 100 and 500.
        if (ticksRun++ % 40 == 0) {
            for (int i = 0; i < kLivePatterns; ++i) {
                layer->m_pillars[static_cast<std::size_t>(i)]->setPositionX(
                    startX[static_cast<std::size_t>(i)]);
            }
            layer->m_bird->setPosition({130, 300});
            layer->setFlight(BirdFlight{});
        }
        engine.tick();
    }
    if (layer->m_gameState != GAME_STATE_PLAYING || layer->m_pillars.size() != kLivePatterns) {
        state.SkipWithError("the run ended: the benchmark no longer measures play");
    }
}
BENCHMARK(BM_GameplayTickSixPatterns)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_CreateOnePattern(benchmark::State& state) {
    GameplayBench bench;
    GameLayer* layer = bench.layer;
    layer->curLevelId = 0;
    TPipelineInfo info;
    info.ccbName = "pair";
    info.actionName = "Sink";
    info.posY = 300;
    for (auto _ : state) {
        MyPlayer::getInstance()->m_nextBrainId = 0;
        layer->updateCreatePillars(&info);
        state.PauseTiming();
        layer->removeAllPipelines();
        stage::AutoreleasePool::framePool().drain();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_CreateOnePattern)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
