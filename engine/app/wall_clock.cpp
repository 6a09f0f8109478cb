#include "engine/app/wall_clock.h"

#include <atomic>
#include <chrono>
#include <cmath>
#include <limits>

namespace stage {
namespace {

std::atomic<bool> g_scripted{false};
std::atomic<double> g_scriptedSec{0};

}  // namespace

double wallClockSec() {
    if (g_scripted.load())
        return g_scriptedSec.load();
    const auto sinceEpoch = std::chrono::system_clock::now().time_since_epoch();
    return std::chrono::duration<double>(sinceEpoch).count();
}

std::int64_t wallClockWholeSec() {
    return wholeSecondsOf(wallClockSec());
}

std::int64_t wholeSecondsOf(double seconds) {
    if (std::isnan(seconds))
        return 0;
    // 2^63 exactly: every double at or above it is beyond int64, every one below converts.
    constexpr double kBeyondInt64 = 9223372036854775808.0;
    const double whole = std::floor(seconds);
    if (whole >= kBeyondInt64)
        return std::numeric_limits<std::int64_t>::max();
    if (whole < -kBeyondInt64)
        return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(whole);
}

void useScriptedWallClock(double startSec) {
    g_scriptedSec.store(startSec);
    g_scripted.store(true);
}

void advanceWallClock(double seconds) {
    if (!g_scripted.load())
        return;
    // One writer (the main thread); readers only load, so a plain load-add-store is enough.
    g_scriptedSec.store(g_scriptedSec.load() + seconds);
}

void useSystemWallClock() {
    g_scripted.store(false);
}

bool isWallClockScripted() {
    return g_scripted.load();
}

}  // namespace stage
