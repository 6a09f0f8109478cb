// The window host: `wingbeat` without --headless.
//
// An SDL window (resizable; by default 80 % of the display's height at the canvas's 640:1136
// aspect ratio). The canvas keeps its shape in a centred game area (letterbox.h); the host
// paints the bands beside it and, while paused, its overlay over the game. The mouse and touch
// screens are touches, the space bar a tap at the canvas centre, F11 switches full screen, M
// the game's sound. Esc, P or losing the focus pauses (the app goes to the background: the
// engine's loop stops); a click, space, Esc or P resumes (window_events.h holds every event's
// meaning, pause_control.h the pause rules). The loop runs 60 fixed ticks a second; when it
// falls behind it catches up with at most kMaxCatchUpTicks ticks before drawing, and forgets
// the rest. Closing the window quits after the final settings flush.
//
// Scripted runs: an input script (--input) plays by the window's tick count as it does
// headless, and --trace, --dump-scene and --window-screenshot write what the headless runner
// writes. With --input or --trace the run is reproducible as a headless one is (the image
// decoder in lockstep, the wall clock from --clock or the start's whole second, a store that
// answers by itself), so the same script gives the same trace in both.
#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "hosts/desktop/host_options.h"

namespace wingbeat {

// Ticks run back to back at most, when the window loop falls behind (a slow frame, a drag of
// the window), before the next frame is drawn.
inline constexpr int kMaxCatchUpTicks = 5;

struct DesktopHostOptions;

// Returns the process's exit code (ExitCode); failures write one line to stderr.
int runWindow(const HostOptions& options);

// Whether a window run with these options is scripted (reproducible as a headless one).
bool isScriptedWindowRun(const HostOptions& options);

// One window run in steps, for a loop that is not the host's own (a page's animation frames,
// hosts/web): start() makes the window and starts the game, each step() is one pass of the
// loop, finish() stops the game. runWindow() is start(), step() until the run ends, finish().
class WindowRun {
  public:
    // `options` must outlive the run. `adaptHostServices` changes the host services' options
    // before they are installed (SessionSetup::adaptHostServices): a page's own dialogs.
    explicit WindowRun(const HostOptions& options,
                       std::function<void(DesktopHostOptions&)> adaptHostServices = {});
    ~WindowRun();
    WindowRun(const WindowRun&) = delete;
    WindowRun& operator=(const WindowRun&) = delete;

    // kExitOk, or the exit code after writing the one line that says why.
    int start();
    // Handles the queued events and runs the ticks owed since the last step (at most
    // kMaxCatchUpTicks), drawing and showing the last. The seconds until the next tick is owed,
    // or nothing once the run is over: closed, its --ticks done, or failed.
    std::optional<double> step();
    // The exit code: a failure's, or that of the final settings flush. Once, after the last step.
    int finish();
    // The window's event translation, for events a host hands over itself.
    class WindowEvents& events();

  private:
    class Loop;
    std::unique_ptr<Loop> m_loop;
};

}  // namespace wingbeat
