// The headless runner's input script: timed events, one a line.
//
//   # comment            (a '#' at the start of a line or after a blank, outside "quotes")
//   12 tap 320 568       (down before tick 12, up before tick 13)
//   40 down 100 200      40 move 110 210      41 up 110 210
//   90 press UseItem@continue
//   95 purchase {"itemCount":1}
//   120 background       180 foreground
//   200 clock +3600
//
// The tick says before which tick's update the event is delivered; coordinates are design
// points. Events keep the order of their lines within a tick.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/geometry.h"

namespace wingbeat {

enum class ScriptAction { Down, Move, Up, Tap, Press, Purchase, Background, Foreground, Clock };

struct ScriptEvent {
    std::uint64_t tick = 0;
    ScriptAction action = ScriptAction::Tap;
    stage::Vec2 location;  // Down, Move, Up, Tap
    std::string text;      // Press: the button's name; Purchase: the result JSON as written
    double seconds = 0;    // Clock: the jump
    int line = 0;          // 1-based, for messages
};

struct ParsedScript {
    std::optional<std::vector<ScriptEvent>> events;  // sorted by tick, stable
    std::string error;  // "FILE:LINE: what is wrong", set when events is empty
};

// Parses the script text; `fileName` names it in the error.
ParsedScript parseInputScript(const std::string& text, const std::string& fileName);

}  // namespace wingbeat
