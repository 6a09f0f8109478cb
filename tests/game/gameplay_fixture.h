// What the gameplay tests share: a fresh engine with a running scene, a fresh settings store,
// the fixture scene files of tests/fixtures/game as the packaged tree, empty configuration
// tables (each test sets the course it needs), silent sound and the event trace on.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "Classes/data/MyPlayer.h"
#include "Classes/data/ResourceManager.h"
#include "Classes/game/AnimationBGLayer.h"
#include "Classes/game/Bird.h"
#include "Classes/game/GameLayer.h"
#include "Classes/game/GameView.h"
#include "Classes/game/Pillar.h"
#include "engine/audio/audio_engine.h"
#include "engine/base/event_trace.h"
#include "engine/base/log.h"
#include "engine/files/file_utils.h"
#include "engine/host/native_host_table.h"
#include "engine/input/touch_dispatcher.h"
#include "engine/settings/settings_store.h"
#include "tests/core/engine_fixture.h"
#include "tests/support/scratch_directory.h"

namespace game_test {

// The start point the fixture HUD hands over, and the fixture bird's ground line and radius.
constexpr stage::Vec2 kStartPoint{130, 620};
constexpr float kGroundLineY = 10;
constexpr float kBirdRadius = 24;
constexpr float kPillarStartX = 700;

// A pattern record of the course table.
inline TPipelineInfo pattern(int id, const std::string& ccbName, std::uint32_t distance,
                             std::uint32_t backNum = 0, const std::string& actionName = "AutoPlay",
                             std::uint32_t posY = 0) {
    TPipelineInfo info;
    info.id = id;
    info.ccbName = ccbName;
    info.actionName = actionName;
    info.distance = distance;
    info.backNum = backNum;
    info.posY = posY;
    return info;
}

inline int count(const std::vector<std::string>& events, const std::string& event) {
    return static_cast<int>(std::count(events.begin(), events.end(), event));
}

// The sounds and host calls of `events`, in order: what a run's ending does, whichever dialog
// scene files it reads on the way.
inline std::vector<std::string> soundsAndHostCalls(const std::vector<std::string>& events) {
    std::vector<std::string> kept;
    for (const std::string& event : events) {
        if (event.rfind("sound:", 0) == 0 || event.rfind("host:", 0) == 0)
            kept.push_back(event);
    }
    return kept;
}

// The position of `event` in `events`, or -1.
inline int indexOf(const std::vector<std::string>& events, const std::string& event) {
    auto found = std::find(events.begin(), events.end(), event);
    return found == events.end() ? -1 : static_cast<int>(found - events.begin());
}

class GameplayTest : public stage::testing::EngineFixture {
  protected:
    void SetUp() override {
        EngineFixture::SetUp();
        stage::TouchDispatcher::shared().reset();
        ASSERT_TRUE(settings().open(m_settingsDir.str()));
        stage::FileUtils::shared().setResourceRoot(GAME_FIXTURE_ROOT);
        stage::FileUtils::shared().setSearchPaths({"spriteBuilder"});
        ResourceManager* resources = ResourceManager::getInstance();
        resources->m_pipelines.clear();
        resources->m_nodeKeyPoints.clear();
        resources->m_pillarStartX = kPillarStartX;
        resources->m_medalNames = {"medal_1.png", "medal_2.png", "medal_3.png", "medal_4.png"};
        MyPlayer::getInstance()->m_nextBrainId = 0;
        MyPlayer::getInstance()->m_brainsThisRun = 0;
        stage::NativeHostTable::shared().clear();
        stage::AudioEngine::shared().useSilentBackend();
        stage::setEventRecording(true);
        stage::takeRecordedEvents();
        stage::setLogSink(
            [this](stage::LogLevel, std::string_view line) { logLines.emplace_back(line); });
    }
    void TearDown() override {
        stage::setLogSink({});
        stage::setEventRecording(false);
        EngineFixture::TearDown();
        stage::TouchDispatcher::shared().reset();
        settings().close();
    }

    static stage::SettingsStore& settings() { return stage::SettingsStore::shared(); }

    // The course: `patterns` by id.
    static void setCourse(const std::vector<TPipelineInfo>& patterns) {
        PipelineTable& table = ResourceManager::getInstance()->m_pipelines;
        table.clear();
        for (const TPipelineInfo& info : patterns) table[info.id] = info;
    }

    // A gameplay layer in the running scene, in GAME_STATE_INIT.
    GameLayer* makeLayer() {
        layer = GameLayer::create();
        scene->addChild(layer);
        stage::takeRecordedEvents();
        return layer;
    }
    // Ticks until the layer is in `state`; the number of ticks it took (or -1 after `limit`).
    int ticksUntil(GameState state, int limit = 600) {
        for (int tick = 1; tick <= limit; ++tick) {
            stage::Engine::shared().tick();
            if (layer->m_gameState == state)
                return tick;
        }
        return -1;
    }
    // A layer whose intro and ready countdown have run: the first tick of play has passed.
    GameLayer* startPlaying() {
        makeLayer();
        EXPECT_GT(ticksUntil(GAME_STATE_PLAYING), 0);
        stage::takeRecordedEvents();
        return layer;
    }
    // One tick; what it recorded.
    std::vector<std::string> tickEvents() {
        stage::Engine::shared().tick();
        return stage::takeRecordedEvents();
    }
    // The HUD's full-screen button is pressed (touch down) / released outside.
    void tapDown() {
        layer->m_gameView->m_btnBirdFly->sendEvents(stage::toMask(stage::ControlEvent::TouchDown));
    }
    void releaseOutside() {
        layer->m_gameView->m_btnBirdFly->sendEvents(
            stage::toMask(stage::ControlEvent::TouchUpOutside));
    }
    // Puts the bird at (x, y) on flight-curve tick `flapFrames` (20: the next three ticks hold).
    void placeBird(float x, float y, int flapFrames = 20) {
        layer->m_bird->setPosition({x, y});
        BirdFlight flight = layer->flight();
        flight.m_flapFrames = flapFrames;
        layer->setFlight(flight);
    }
    // A pattern made as the stream makes it, then moved to `at`.
    Pillar* addPattern(const std::string& ccbName, stage::Vec2 at,
                       const std::string& actionName = "AutoPlay") {
        TPipelineInfo info = pattern(layer->curLevelId, ccbName, 0, 0, actionName);
        const std::size_t before = layer->m_pillars.size();
        layer->updateCreatePillars(&info);
        if (layer->m_pillars.size() == before)
            return nullptr;
        Pillar* pillar = layer->m_pillars.back().get();
        pillar->setPosition(at);
        return pillar;
    }

    GameLayer* layer = nullptr;
    std::vector<std::string> logLines;

  private:
    stage::testing::ScratchDirectory m_settingsDir{"game"};
};

}  // namespace game_test
