/*
 * Checks how background and foreground calls on an application gate the shared engine's ticks, how
 * wall-clock seconds become whole 64-bit seconds, and how registered providers add fields to a
 * trace object. The engine, the clock source and the provider table outlive a single test body.
 * Tests that change them therefore put them back before they end, so the next test in the same
 * process starts from a known state.
 */
#include "engine/app/application.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "engine/app/trace_fields.h"
#include "engine/app/wall_clock.h"
#include "engine/base/main_thread.h"
#include "engine/core/engine.h"
#include "engine/core/layer.h"

// The test binary is a host of its own: the hook has to exist, though no test needs it.
void wingbeatCreateApp() {}

namespace stage {
namespace {

class CountingApp : public Application {
  public:
    bool launch() override { return true; }
};

TEST(ApplicationTest, BackgroundFreezesTheTickCountAndForegroundResumesIt) {
    Engine::shared().reset();
    Engine::shared().runFirstScene(Scene::create());
    CountingApp app;
    ASSERT_EQ(Application::current(), &app);
    Engine::shared().tick();
    app.enteredBackground();
    // A refused tick returns false and leaves the count at 1, the one tick run before the
    // background.
    EXPECT_FALSE(Engine::shared().tick());
    EXPECT_EQ(Engine::shared().tickCount(), 1u);
    app.willEnterForeground();
    EXPECT_TRUE(Engine::shared().tick());
    EXPECT_EQ(Engine::shared().tickCount(), 2u);
    Engine::shared().reset();
}

TEST(ApplicationTest, TheCurrentApplicationEndsWithIt) {
    { CountingApp app; }
    EXPECT_EQ(Application::current(), nullptr);
}

// Rounding goes toward negative infinity, so -0.5 gives -1 where a plain cast would give 0. The
// largest 64-bit value is about 9.22e18: 9.2e18 still fits, while 1e19 is clamped, and NaN gives
// 0.
TEST(WallClockTest, WholeSecondsRoundDownAndSaturateBeyondSixtyFourBits) {
    constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
    constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
    const struct {
        double seconds;
        std::int64_t whole;
    } cases[] = {
        {1'700'000'000.75, 1'700'000'000},
        {-0.5, -1},
        {0, 0},
        {9.2e18, 9'200'000'000'000'000'000},
        {1e19, kMax},
        {-1e19, kMin},
        {-9223372036854775808.0, kMin},
        {1e308, kMax},
        {std::numeric_limits<double>::infinity(), kMax},
        {-std::numeric_limits<double>::infinity(), kMin},
        {std::numeric_limits<double>::quiet_NaN(), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.seconds);
        EXPECT_EQ(wholeSecondsOf(c.seconds), c.whole);
    }
    useScriptedWallClock(1e19);  // as a --clock near 1e19 sets it
    EXPECT_EQ(wallClockWholeSec(), kMax);
    useSystemWallClock();
}

TEST(WallClockTest, AScriptedClockMovesOnlyWhenTold) {
    useScriptedWallClock(1'700'000'000.0);
    EXPECT_DOUBLE_EQ(wallClockSec(), 1'700'000'000.0);
    advanceWallClock(1.0 / 60.0);
    advanceWallClock(-30);
    EXPECT_DOUBLE_EQ(wallClockSec(), 1'700'000'000.0 + 1.0 / 60.0 - 30);
    useSystemWallClock();
    EXPECT_GT(wallClockSec(), 1'600'000'000.0);
}

TEST(TraceFieldsTest, ProvidersWriteIntoTheTickObjectInNameOrder) {
    // "b" is registered before "a", so output in registration order would put score first and fail
    // the comparison.
    setTraceFieldProvider("b", [](TraceWriter& out) {
        out.Key("score");
        out.Int(12);
    });
    setTraceFieldProvider("a", [](TraceWriter& out) {
        out.Key("state");
        out.Int(3);
    });
    rapidjson::StringBuffer buffer;
    TraceWriter out(buffer);
    out.StartObject();
    writeTraceFields(out);
    out.EndObject();
    EXPECT_STREQ(buffer.GetString(), R"({"state":3,"score":12})");
    // A null provider removes the entry, which brings the count back to 0.
    setTraceFieldProvider("a", nullptr);
    setTraceFieldProvider("b", nullptr);
    EXPECT_EQ(traceFieldProviderCount(), 0);
}

}  // namespace
}  // namespace stage
