#include "engine/app/wall_clock.h"

#include <atomic>
#include <chrono>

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
