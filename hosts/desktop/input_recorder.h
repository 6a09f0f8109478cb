// InputRecorder: what the player does in the window, written as an input script (--record).
//
// It stands between the window's events and the runtime: each touch, trip to the background
// and return is passed on and written as a script line for the tick it reaches the game before,
// so `wingbeat --headless --input FILE` with the clock and the tick count the file's comments
// give plays the same game (the window run is then reproducible, as a scripted one is). Lines
// are written as they happen into a temporary beside the file (engine/files/checked_write.h), so
// a run that ends badly keeps what led there in ".NAME.partial-XXXXXX"; the file ends with the
// number of ticks run and takes its name when the recorder goes. A write that fails is logged
// once and ends the recording; the file of that name is left as it was. Only one finger is written (the game takes one at a time): the first
// that goes down, until it comes up.
#pragma once

#include <cstdint>
#include <string>

#include "engine/files/checked_write.h"
#include "hosts/desktop/window_events.h"

namespace wingbeat {

class InputRecorder final : public WindowEventTarget {
  public:
    // Writes to `path` (the header names `clockSec`, the wall clock at tick 0) and passes every
    // event on to `target`; `nextTick` is the tick the events reach the game before. All three
    // borrowed: they outlive the recorder.
    InputRecorder(const std::string& path, double clockSec, WindowEventTarget& target,
                  const std::uint64_t& nextTick);
    // Writes the closing line with the ticks run and gives the file its name.
    ~InputRecorder() override;
    InputRecorder(const InputRecorder&) = delete;
    InputRecorder& operator=(const InputRecorder&) = delete;

    // False when the file cannot be written.
    bool good() const { return m_file.ok(); }

    void touch(int fingerId, stage::TouchPhase phase, stage::Vec2 designPoint) override;
    void background() override;
    void foreground() override;
    void resized(stage::Size areaPx) override;
    // Written as a press of the sound switch, which is what it is, when one was shown.
    bool switchSound() override;

  private:
    void writeLine(const std::string& event);

    stage::FileReplacement m_file;
    WindowEventTarget& m_target;
    const std::uint64_t& m_nextTick;
    static constexpr int kNoFinger = -1000;
    int m_recordedFinger = kNoFinger;
};

}  // namespace wingbeat
