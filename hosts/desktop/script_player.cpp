/*
 * Reads a script into a list of events, then plays it from a single index that only moves forward.
 * deliverBefore() hands each due event to deliver(), which turns it into a call on the session,
 * its runtime or the wall clock, and afterwards waits for the store. It must be called with rising
 * ticks, before the frame of that tick runs.
 */
#include "hosts/desktop/script_player.h"

#include <cstdio>

#include "engine/app/host_runtime.h"
#include "engine/app/wall_clock.h"
#include "engine/files/bounded_file.h"
#include "engine/host/purchase_channel.h"
#include "hosts/desktop/host_session.h"
#include "hosts/desktop/input_limits.h"

namespace wingbeat {

std::optional<std::vector<ScriptEvent>> loadInputScript(const std::string& path,
                                                        std::string& error) {
    // The size limit holds while reading, so an oversized script is refused before it is parsed.
    const stage::BoundedRead text = stage::readBoundedFile(path, kMaxInputScriptBytes);
    if (!text.contents) {
        error = "--input " + path + ": " + text.error;
        return std::nullopt;
    }
    ParsedScript parsed = parseInputScript(*text.contents, path);
    if (!parsed.events)
        error = parsed.error;
    return std::move(parsed.events);
}

ScriptPlayer::ScriptPlayer(std::vector<ScriptEvent> events, std::string scriptName,
                           HostSession& session)
    : m_events(std::move(events)), m_scriptName(std::move(scriptName)), m_session(session) {}

void ScriptPlayer::queueTouch(stage::TouchPhase phase, stage::Vec2 at) {
    // The script has one finger, the runtime's own for taps and presses.
    m_session.runtime().touch(stage::HostRuntime::kTapFingerId, phase, at);
}

ExitCode ScriptPlayer::deliverBefore(std::uint64_t tick) {
    // The loop stops at the first later event, so the list must be in tick order. With events at
    // ticks 3, 3 and 7, a call for tick 3 delivers two and a call for tick 5 none. An event whose
    // tick was skipped is still delivered, late, because the test is `<=`. A failing event returns
    // before the index moves on.
    for (; m_next < m_events.size() && m_events[m_next].tick <= tick; ++m_next) {
        if (const ExitCode code = deliver(m_events[m_next]); code != kExitOk)
            return code;
    }
    // Orders the game placed in the last tick and results the script just reported: all are in
    // the main thread's queue before this tick starts, whatever the store thread's timing.
    if (!m_session.waitForStore()) {
        std::fprintf(stderr, "wingbeat: the host's store did not answer within %.0f s\n",
                     HostSession::kStoreWaitSec);
        return kExitFailed;
    }
    return kExitOk;
}

ExitCode ScriptPlayer::deliver(const ScriptEvent& event) {
    switch (event.action) {
        case ScriptAction::Down:
            queueTouch(stage::TouchPhase::Began, event.location);
            break;
        case ScriptAction::Move:
            queueTouch(stage::TouchPhase::Moved, event.location);
            break;
        case ScriptAction::Up:
            queueTouch(stage::TouchPhase::Ended, event.location);
            break;
        case ScriptAction::Tap:
            m_session.runtime().tap(event.location);
            break;
        case ScriptAction::Press:
            // The button is looked up at this moment, so a press scripted before its button is
            // shown ends the run with its own exit code, distinct from the store's failure.
            if (!m_session.runtime().press(event.text)) {
                std::fprintf(stderr,
                             "wingbeat: %s:%d: tick %llu: no visible control button named '%s'\n",
                             m_scriptName.c_str(), event.line,
                             static_cast<unsigned long long>(event.tick), event.text.c_str());
                return kExitNoPressTarget;
            }
            break;
        case ScriptAction::Purchase:
            // The store's answer as the script wrote it, read as a store's text answer is.
            m_session.reportPurchase(stage::readPurchaseResult(event.text));
            break;
        case ScriptAction::Background:
            m_session.runtime().background();
            break;
        case ScriptAction::Foreground:
            m_session.runtime().foreground();
            break;
        case ScriptAction::Clock:
            // Moves the clock by the given seconds, relative to where it stands, rather than
            // setting it.
            stage::advanceWallClock(event.seconds);
            break;
    }
    return kExitOk;
}

}  // namespace wingbeat
