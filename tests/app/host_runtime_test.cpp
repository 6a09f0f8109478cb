// The host runtime through one life of a small application: the launch order, frames that draw
// in the engine's draw phase, touches, a trip to the background and the final flush. The
// runtime starts once per process, so this binary is a host of its own: its tests share one
// runtime started for the suite, and each holds on its own too (CTest runs one per process).
#include "engine/app/host_runtime.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <csignal>
#include <optional>
#include <string>
#include <vector>

#include "engine/app/application.h"
#include "engine/app/wall_clock.h"
#include "engine/base/main_thread.h"
#include "engine/core/engine.h"
#include "engine/core/layer.h"
#include "engine/input/touch_dispatcher.h"
#include "engine/input/touch_listener.h"
#include "engine/render/sdl_renderer.h"
#include "engine/settings/settings_store.h"
#include "tests/support/scratch_directory.h"

namespace {

// A fixed start lets a test compute the exact clock reading of a frame.
constexpr double kClockStartSec = 1'700'000'000;
constexpr stage::Color4 kRed{255, 0, 0, 255};
constexpr stage::Color4 kBlue{0, 0, 255, 255};
// Half the canvas on each axis.
constexpr int kFrameWidthPx = 320;
constexpr int kFrameHeightPx = 568;

// What happened, in order, across the start.
std::vector<std::string>& startSteps() {
    // Created on first use and shared by the hook, the application and the services callback,
    // which have no other object in common while the runtime starts.
    static std::vector<std::string> steps;
    return steps;
}

bool sigpipeIgnored() {
    struct sigaction current {};
    // With a null new action the call only reads the current handling and changes nothing.
    sigaction(SIGPIPE, nullptr, &current);
    return current.sa_handler == SIG_IGN;
}

// What the settings file itself holds for `key` (the running store keeps the folder to itself,
// so the file is read directly), or none.
std::optional<int> storedInt(const std::string& databasePath, const std::string& key) {
    sqlite3* db = nullptr;
    std::optional<int> value;
    if (sqlite3_open_v2(databasePath.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* query = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT value FROM settings WHERE key = ?1", -1, &query,
                               nullptr) == SQLITE_OK) {
            // The transient flag makes SQLite take its own copy of the key.
            sqlite3_bind_text(query, 1, key.c_str(), -1, SQLITE_TRANSIENT);
            if (sqlite3_step(query) == SQLITE_ROW)
                value = sqlite3_column_int(query, 0);
        }
        // The statement has to go before the connection, which SQLite will not close while one is
        // open. Finalizing null, after a failed prepare, does nothing.
        sqlite3_finalize(query);
    }
    // Runs after a failed open too, since SQLite may hand out a handle even then.
    sqlite3_close(db);
    return value;
}

// A full-screen colour layer that notes the touches it gets.
class RecordingApp : public stage::Application {
  public:
    bool launch() override {
        // Notes the thread and the view before building anything, so the start test can tell that
        // both were in place when launch began.
        startSteps().push_back(std::string("launch:") +
                               (stage::isMainThread() ? "main-thread" : "other-thread"));
        stage::Engine& engine = stage::Engine::shared();
        startSteps().push_back(engine.view() ? "view:" + engine.view()->name() : "view:none");
        stage::Scene* scene = stage::Scene::create();
        layer = stage::ColorLayer::create(kRed, engine.designSize());
        scene->addChild(layer);
        stage::TouchListener* listener = stage::TouchListener::create();
        // Both phases go into one list, which keeps their order across frames.
        listener->onBegan = [this](const stage::Touch& touch) {
            touches.push_back(touch);
            return true;
        };
        listener->onEnded = [this](const stage::Touch& touch) { touches.push_back(touch); };
        stage::TouchDispatcher::shared().addListener(listener, layer);
        engine.runFirstScene(scene);
        return true;
    }
    // Counts the call, then passes it on: the base version is what halts the engine's ticks.
    void enteredBackground() override {
        ++backgroundCalls;
        Application::enteredBackground();
    }

    stage::ColorLayer* layer = nullptr;  // borrowed: the running scene keeps it
    std::vector<stage::Touch> touches;
    int backgroundCalls = 0;
};

// Null until the runtime calls the hook below during its start.
RecordingApp* g_app = nullptr;

}  // namespace

void wingbeatCreateApp() {
    startSteps().push_back("create-app");
    g_app = new RecordingApp;
}

namespace stage {
namespace {

class HostRuntimeTest : public ::testing::Test {
  protected:
    // The start result is kept rather than asserted here; StartsInTheLaunchOrder checks it.
    static void SetUpTestSuite() {
        data = new testing::ScratchDirectory("host-runtime");
        // The raw pointer takes over ownership, and TearDownTestSuite deletes it.
        target = SdlRenderer::createOffscreen(kFrameWidthPx, kFrameHeightPx).release();
        HostConfig config;
        config.resourceRoot = data->str();
        config.dataDir = (data->path / "settings").string();
        config.framePx = {kFrameWidthPx, kFrameHeightPx};
        config.scriptedClockStartSec = kClockStartSec;
        config.recordEvents = true;
        config.frameTarget = target;
        // Records whether SIGPIPE was already ignored when the services began; "services:early"
        // would mean the order had changed.
        config.startHostServices = [] {
            startSteps().push_back(sigpipeIgnored() ? "services:http-ready" : "services:early");
        };
        result = runtime.start(std::move(config));
    }
    static void TearDownTestSuite() {
        // Stopping comes first because the runtime draws into the target and keeps its settings
        // inside the scratch folder. After StopFlushesAndEndsTheFrames this is a repeated stop,
        // which is harmless.
        runtime.stop();
        delete target;
        delete data;
    }

    // The colour of the target's pixel at the canvas centre.
    static Color4 centrePixel() {
        const std::optional<Image> frame = target->capture();
        // A failed capture gives a default colour instead of reading an empty optional.
        return frame ? frame->pixel(kFrameWidthPx / 2, kFrameHeightPx / 2) : Color4{};
    }

    static inline testing::ScratchDirectory* data = nullptr;
    static inline SdlRenderer* target = nullptr;
    static inline HostRuntime runtime;
    static inline StartResult result = StartResult::BadConfig;
};

TEST_F(HostRuntimeTest, StartsInTheLaunchOrder) {
    ASSERT_EQ(result, StartResult::Started) << runtime.error();
    // The services come before the application exists, and launch runs after its creation with the
    // view already named.
    EXPECT_EQ(startSteps(), (std::vector<std::string>{"services:http-ready", "create-app",
                                                      "launch:main-thread", "view:wingbeat"}));
    EXPECT_EQ(runtime.application(), g_app);
    EXPECT_TRUE(runtime.settingsOnDisk());
    EXPECT_EQ(Engine::shared().view()->frameSize(), Size(kFrameWidthPx, kFrameHeightPx));
}

TEST_F(HostRuntimeTest, ASecondStartIsRefused) {
    // A separate object is refused as well, so the limit belongs to the process and not to one
    // HostRuntime.
    HostRuntime second;
    HostConfig config;
    config.resourceRoot = data->str();
    EXPECT_EQ(second.start(config), StartResult::AlreadyStarted);
    EXPECT_FALSE(second.isRunning());
}

TEST_F(HostRuntimeTest, FramesDrawInTheTickOnlyWhenAsked) {
    ASSERT_TRUE(runtime.frame(FrameDrawing::Draw));
    EXPECT_EQ(centrePixel(), kRed);
    // Changes only the layer; the target stays red until a frame draws again.
    g_app->layer->setColor({kBlue.r, kBlue.g, kBlue.b});
    ASSERT_TRUE(runtime.frame(FrameDrawing::Skip));
    EXPECT_EQ(centrePixel(), kRed) << "a skipped frame leaves the target as it was";
    ASSERT_TRUE(runtime.frame(FrameDrawing::Draw));
    EXPECT_EQ(centrePixel(), kBlue);
    // The layer is shared by the suite, so the red that the first check expects is put back.
    g_app->layer->setColor({kRed.r, kRed.g, kRed.b});
}

TEST_F(HostRuntimeTest, TheTraceLineNamesTheFrameTheSceneAndItsEvents) {
    // Throws away what earlier frames and tests left behind, so the next line describes a single
    // frame.
    runtime.takeTraceLine();
    runtime.frame(FrameDrawing::Skip);
    // Ticks are numbered from 0 while frameCount counts finished frames: after five frames the
    // line says tick 4.
    const std::uint64_t tick = runtime.frameCount() - 1;
    EXPECT_EQ(runtime.takeTraceLine(),
              "{\"tick\":" + std::to_string(tick) + ",\"scene\":\"ColorLayer\",\"events\":[]}");
}

TEST_F(HostRuntimeTest, FrameNReadsTheClockStartPlusNTicks) {
    // The clock moves as the next frame begins, so between frames it reads what the last saw.
    const double interval = Engine::shared().frameIntervalSec();
    for (int i = 0; i < 3; ++i) runtime.frame(FrameDrawing::Skip);
    // Run alone, three frames make the last one number 2, so the clock reads its start plus two
    // intervals.
    const double lastFrame = static_cast<double>(runtime.frameCount() - 1);
    EXPECT_DOUBLE_EQ(wallClockSec(), kClockStartSec + lastFrame * interval);
}

TEST_F(HostRuntimeTest, TouchesInFramePixelsReachTheGameAsDesignPointsInTheNextTick) {
    // The list is shared by the suite and may hold touches from before.
    g_app->touches.clear();
    // The canvas is twice the frame on each axis and counts y upwards: pixel (160, 142) becomes x
    // = 160 * 2 = 320 and y = (568 - 142) * 2 = 852.
    const Vec2 centre = runtime.designPointAt({kFrameWidthPx / 2, kFrameHeightPx / 4});
    EXPECT_EQ(centre, Vec2(320, 852));
    runtime.touch(7, TouchPhase::Began, centre);
    EXPECT_TRUE(g_app->touches.empty()) << "touches wait for the input phase";
    runtime.frame(FrameDrawing::Skip);
    runtime.touch(7, TouchPhase::Ended, centre);
    // A frame follows each phase, so each one is delivered by a tick of its own.
    runtime.frame(FrameDrawing::Skip);
    ASSERT_EQ(g_app->touches.size(), 2u);
    EXPECT_EQ(g_app->touches[0].id, 7);
    EXPECT_EQ(g_app->touches[0].phase, TouchPhase::Began);
    EXPECT_EQ(g_app->touches[0].location, Vec2(320, 852));
    EXPECT_EQ(g_app->touches[1].phase, TouchPhase::Ended);
}

TEST_F(HostRuntimeTest, TheBackgroundFlushesOnceAndStandsStillWhileTheClockGoesOn) {
    SettingsStore::shared().setInt("runtime_test_value", 41);
    const std::uint64_t ticks = Engine::shared().tickCount();
    const double clockBefore = wallClockSec();
    runtime.background();
    // The repeat must not reach the application again, hence the count of 1 below.
    runtime.background();
    EXPECT_EQ(g_app->backgroundCalls, 1);
    EXPECT_EQ(storedInt(SettingsStore::shared().path(), "runtime_test_value"), 41)
        << "the background flushed";
    // Refused frames leave the tick count alone but still move the clock. On return one frame adds
    // one tick, with no catching up for the time away.
    EXPECT_FALSE(runtime.frame(FrameDrawing::Skip));
    EXPECT_FALSE(runtime.frame(FrameDrawing::Skip));
    EXPECT_EQ(Engine::shared().tickCount(), ticks);
    EXPECT_GT(wallClockSec(), clockBefore);
    runtime.foreground();
    EXPECT_TRUE(runtime.frame(FrameDrawing::Skip));
    EXPECT_EQ(Engine::shared().tickCount(), ticks + 1);
}

// Another program holds the store's write lock while the game saves: no frame waits for it,
// and the value reaches the file a few frames after the lock goes, with no save of the game's.
TEST_F(HostRuntimeTest, ALockedStoreStallsNoFrameAndItsValueLandsOnceTheLockGoes) {
    using Clock = std::chrono::steady_clock;
    // Five times the 20 ms a frame may take at most, generous for a loaded machine; the lock
    // wait of a flush used to be 300 ms.
    constexpr auto kStalledFrame = std::chrono::milliseconds(100);
    SettingsStore& store = SettingsStore::shared();
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(store.path().c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);

    int stalled = 0;
    auto timed = [&](auto step) {
        const auto before = Clock::now();
        step();
        stalled += Clock::now() - before > kStalledFrame ? 1 : 0;
    };
    store.setInt("runtime_locked_value", 7);
    timed([&] { EXPECT_FALSE(store.flush()); });
    for (std::uint64_t frame = 0; frame < 2 * HostRuntime::kSettingsRetryTicks; ++frame)
        timed([&] { runtime.frame(FrameDrawing::Skip); });
    timed([&] { runtime.background(); });
    timed([&] { runtime.frame(FrameDrawing::Skip); });
    runtime.foreground();
    EXPECT_EQ(stalled, 0) << "frames or flushes that waited for the lock";
    EXPECT_TRUE(store.hasUnsavedValues());

    ASSERT_EQ(sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(other);
    for (std::uint64_t frame = 0; frame < HostRuntime::kSettingsRetryTicks; ++frame)
        runtime.frame(FrameDrawing::Skip);
    EXPECT_FALSE(store.hasUnsavedValues());
    EXPECT_EQ(storedInt(store.path(), "runtime_locked_value"), 7);
}

TEST_F(HostRuntimeTest, StopFlushesAndEndsTheFrames) {
    // Taken while the store is still running, for the read after the stop.
    const std::string file = SettingsStore::shared().path();
    SettingsStore::shared().setInt("runtime_test_value", 42);
    // Ends the runtime that the whole suite shares, and it cannot start again in this process. In
    // a shared run this test has to stay last, or those after it would get no frames.
    EXPECT_TRUE(runtime.stop());
    EXPECT_TRUE(runtime.stop()) << "a second stop gives the first one's result";
    EXPECT_FALSE(runtime.isRunning());
    EXPECT_FALSE(runtime.frame(FrameDrawing::Draw));
    EXPECT_EQ(storedInt(file, "runtime_test_value"), 42);
}

}  // namespace
}  // namespace stage
