// What the screen tests share: a fresh engine with a running scene, a fresh settings store, a
// packaged tree of their own (the scene files of tests/fixtures/screens and the gameplay
// fixtures' HUD, backgrounds and bird, compiled; small pictures and sprite sheets made on the
// spot), empty configuration tables, silent sound, the event trace on and a scripted wall clock.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "Classes/game/GameLayer.h"
#include "engine/base/event_trace.h"
#include "engine/base/log.h"
#include "engine/base/object.h"
#include "engine/core/engine.h"
#include "engine/settings/settings_store.h"
#include "engine/ui/control_button.h"
#include "tests/core/engine_fixture.h"
#include "tests/support/scratch_directory.h"

namespace screens_test {

// The wall clock at the start of every test, seconds since the epoch.
constexpr double kWallStartSec = 1700000000;

// The packaged tree declares two account values, "gold" and "game_level" (integers).
// Sheets of the packaged tree: "sheets/s1" .. "sheets/s4" (frames "s1.png" .. "s4.png"),
// "sheets/nopicture" (frame list only, frame "nopicture.png") and "common/loadtps" (frame
// "loadtps.png").
std::vector<std::string> sheetNames(int count);

// A progress receiver that keeps every percent it hears.
class PercentProbe : public stage::Object {
  public:
    static PercentProbe* create() { return stage::autoreleased(new PercentProbe); }
    void hear(int32_t percent) { heard.push_back(percent); }
    std::vector<int32_t> heard;
};

class ScreensTest : public stage::testing::EngineFixture {
  protected:
    static void SetUpTestSuite();
    void SetUp() override;
    void TearDown() override;

    static stage::SettingsStore& settings() { return stage::SettingsStore::shared(); }
    // The packaged tree every test starts on, and a second one whose welcome aims "WelcomeEnd"
    // at the owner.
    static const std::string& resourceRoot();
    static std::string ownerWelcomeRoot();

    // A gameplay layer in the running scene (GAME_STATE_INIT), reachable through Global.
    GameLayer* makeGameLayer();
    // Ticks for `sec` seconds of game time.
    void seconds(double sec);
    // Ticks, then what the ticks recorded.
    std::vector<std::string> eventsOfTicks(int count);
    // Ticks, each after the image loads asked for have been decoded, until none is pending
    // (bounded): the completions arrive tick by tick, as in a headless run.
    void tickThroughImageLoads();
    // The running scene's main layer (its first child) as a T, or null.
    template <class T>
    static T* runningMain() {
        stage::Scene* running = stage::Engine::shared().runningScene();
        if (!running || running->children().empty())
            return nullptr;
        return dynamic_cast<T*>(running->children().front());
    }

    // The control button named `name` below `root` (depth first), or null.
    static stage::ControlButton* buttonNamed(stage::Node* root, const std::string& name);
    // Taps it: touch down and up inside.
    static void press(stage::ControlButton* button);

    static int count(const std::vector<std::string>& events, const std::string& event) {
        return static_cast<int>(std::count(events.begin(), events.end(), event));
    }

    // Error-level log lines containing `text`.
    int errorLinesWith(const std::string& text) const;

    GameLayer* layer = nullptr;
    // Every log line of the test, by level: kept here rather than printed.
    std::vector<std::pair<stage::LogLevel, std::string>> logLines;

  private:
    stage::testing::ScratchDirectory m_settingsDir{"screens"};
};

}  // namespace screens_test
