/*
 * Stands in the event path as a decorator: each call goes to the real target first and is then,
 * where a script can express it, turned into one line of text. All lines pass through writeLine,
 * which stamps them with the tick counter as it stands at that moment. The counter is held by
 * reference, so its owner advances it and the recorder only reads it.
 */
#include "hosts/desktop/input_recorder.h"

#include <cstdio>

#include "engine/base/log.h"

namespace wingbeat {
namespace {

// Nine significant digits give a float back exactly.
std::string pointText(stage::Vec2 point) {
    // For example 0.1f becomes "0.100000001". The longest such number has 15 characters, so two
    // and a blank fit easily.
    char text[64];
    std::snprintf(text, sizeof text, "%.9g %.9g", static_cast<double>(point.x),
                  static_cast<double>(point.y));
    return text;
}

// A script has no word for a cancelled touch, so it is written as an ordinary "up".
const char* verbOf(stage::TouchPhase phase) {
    switch (phase) {
        case stage::TouchPhase::Began:
            return "down";
        case stage::TouchPhase::Moved:
            return "move";
        case stage::TouchPhase::Ended:
        case stage::TouchPhase::Cancelled:
            return "up";
    }
    return "up";
}

}  // namespace

InputRecorder::InputRecorder(const std::string& path, double clockSec, WindowEventTarget& target,
                             const std::uint64_t& nextTick)
    : m_file(path), m_target(target), m_nextTick(nextTick) {
    char clock[32];
    std::snprintf(clock, sizeof clock, "%.0f", clockSec);
    m_file.append(std::string("# What the player did in the window, recorded by wingbeat --record.\n") +
                  "# Replay: wingbeat --headless --clock " + clock +
                  " --ticks N --input THIS-FILE --data-dir DIR\n"
                  "# with DIR a copy of the settings folder the window started from (an empty one\n"
                  "# for a fresh installation) and N the ticks named on the last line.\n");
    m_file.flush();
}

// The counter names the next tick, which equals the number already run: after ticks 0 to 599 it
// reads 600.
InputRecorder::~InputRecorder() {
    if (!m_file.ok())
        return;  // logged when it failed
    m_file.append("# ran " + std::to_string(m_nextTick) + " ticks\n");
    if (std::string error; !m_file.commit(error))
        stage::logError("--record %s: %s", m_file.path().c_str(), error.c_str());
}

void InputRecorder::touch(int fingerId, stage::TouchPhase phase, stage::Vec2 designPoint) {
    m_target.touch(fingerId, phase, designPoint);
    // A second finger going down meanwhile is passed on but not written, nor are its later moves,
    // even once the first has lifted; it must go down again to be recorded.
    if (phase == stage::TouchPhase::Began && m_recordedFinger == kNoFinger)
        m_recordedFinger = fingerId;
    if (fingerId != m_recordedFinger)
        return;
    writeLine(std::string(verbOf(phase)) + " " + pointText(designPoint));
    if (phase == stage::TouchPhase::Ended || phase == stage::TouchPhase::Cancelled)
        m_recordedFinger = kNoFinger;
}

void InputRecorder::background() {
    m_target.background();
    writeLine("background");
}

void InputRecorder::foreground() {
    m_target.foreground();
    writeLine("foreground");
}

void InputRecorder::resized(stage::Size areaPx) {
    // A new window size changes nothing in the game's design points.
    m_target.resized(areaPx);
}

bool InputRecorder::switchSound() {
    // A press that found no switch did nothing; written, its replay would stop at the line.
    if (!m_target.switchSound())
        return false;
    writeLine(std::string("press ") + kSoundSwitchCommand);
    return true;
}

// A touch before tick 12 gives "12 down 320 568". Flushing each line keeps it if the process dies,
// and after a failure the check on ok() drops later lines silently.
void InputRecorder::writeLine(const std::string& event) {
    if (!m_file.ok())
        return;
    if (!m_file.append(std::to_string(m_nextTick) + ' ' + event + '\n') || !m_file.flush())
        stage::logError("--record %s: %s; the recording ends here", m_file.path().c_str(),
                        m_file.error().c_str());
}

}  // namespace wingbeat
