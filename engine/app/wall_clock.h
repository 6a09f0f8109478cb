// The wall clock as the game sees it: seconds since the epoch.
//
// Normally the system clock. A scripted run (the headless runner's --clock) replaces it with a
// clock that starts at a chosen second and moves only when told: 1/60 s per tick, plus the jumps
// the script asks for. The host's in-game seconds and the server-time check read this clock, so
// a scripted run is the same on every machine.
//
// Any thread may read it; the host sets it from the main thread.
#pragma once

#include <cstdint>

namespace stage {

// Seconds since the epoch (with fractions).
double wallClockSec();
// wallClockSec() in whole seconds, rounded down. A clock beyond what 64 bits hold (a scripted
// one can be set anywhere) takes the nearest end; a clock that is not a number reads 0.
std::int64_t wallClockWholeSec();
// The same for any reading of seconds: whole seconds rounded down, saturated to 64 bits.
std::int64_t wholeSecondsOf(double seconds);
// From now on the clock reads `startSec` and moves only through advanceWallClock.
void useScriptedWallClock(double startSec);
// Moves a scripted clock by `seconds` (negative: back). Nothing for the system clock.
void advanceWallClock(double seconds);
// Back to the system clock.
void useSystemWallClock();
bool isWallClockScripted();

}  // namespace stage
