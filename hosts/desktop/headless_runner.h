// The headless runner: `wingbeat --headless` (docs/headless-runner.md is the user's manual).
//
// Runs the application with the offscreen renderer, silent audio and the native host services,
// one fixed tick after another as fast as it can, for --ticks ticks (numbered from 0). Before
// each tick it delivers that tick's script events; after it, it writes the trace line, the
// screenshots and the scene dumps asked for that tick. The wall clock starts at --clock (or
// the real time at start, whole seconds) and advances 1/60 s per tick, also while the app is in
// the background, where the engine's loop stands still.
#pragma once

#include "hosts/desktop/host_options.h"

namespace wingbeat {

// Returns the process's exit code (ExitCode); every failure writes one line to stderr.
int runHeadless(const HostOptions& options);

}  // namespace wingbeat
