// ScriptPlayer: delivers an input script's events tick by tick, in a window or headless.
//
// Before tick T it queues the touches, taps and presses of T (the runtime releases a tap after
// the frame that took it), reports T's purchases through the host's store, sends the app to the
// background or brings it back, and moves the wall clock. A press is the runtime's: a tap at the
// centre of the topmost shown control button of that name in the running scene at that moment.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/geometry.h"
#include "engine/input/touch.h"
#include "hosts/desktop/host_options.h"
#include "hosts/desktop/input_script.h"

namespace wingbeat {

class HostSession;

// Reads the script file at `path`: the events, or an empty optional with the one-line problem
// (unreadable file, or FILE:LINE and what is wrong) in `error`.
std::optional<std::vector<ScriptEvent>> loadInputScript(const std::string& path,
                                                        std::string& error);

class ScriptPlayer {
  public:
    // `session` must outlive the player; `scriptName` names the script in messages.
    ScriptPlayer(std::vector<ScriptEvent> events, std::string scriptName, HostSession& session);

    // Delivers everything due before `tick`. kExitOk, or kExitNoPressTarget after writing the
    // message, or kExitFailed when the host's store does not answer.
    ExitCode deliverBefore(std::uint64_t tick);

  private:
    ExitCode deliver(const ScriptEvent& event);
    void queueTouch(stage::TouchPhase phase, stage::Vec2 at);

    std::vector<ScriptEvent> m_events;
    std::string m_scriptName;
    HostSession& m_session;
    std::size_t m_next = 0;
};

}  // namespace wingbeat
