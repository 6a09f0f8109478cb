// StopSignals: SIGTERM, SIGINT and SIGHUP (a session logging out, a terminal closed, Ctrl-C)
// end a run the way closing the window does, with the final flush of the settings, instead of
// killing it with the player's unsaved progress.
//
// While an object lives, each of the three signals only records its number; the host's loop
// asks stopRequested() once per pass, leaves the loop, stops the session (the final flush) and
// exits with kExitStoppedBySignal (docs/headless-runner.md). A signal the process was started
// with ignored (nohup's SIGHUP, a background job's SIGINT) stays ignored. Make it before SDL
// starts: SDL leaves a handler that is not the default one alone.
//
// One at a time per process; the main thread makes and destroys it.
#pragma once

#include <csignal>

#include "hosts/desktop/host_options.h"

namespace wingbeat {

class StopSignals {
  public:
    // Installs the handlers; the signals' earlier actions come back with the destructor.
    StopSignals();
    ~StopSignals();
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

    // Whether one of the signals arrived since the object was made.
    bool stopRequested() const;
    // The exit code of a run whose session stopped with `stopped`: kExitStoppedBySignal when a
    // signal ended it and the settings reached the disk; otherwise `stopped` itself.
    ExitCode exitCode(ExitCode stopped) const;

  private:
    struct sigaction m_previous[3];
};

}  // namespace wingbeat
