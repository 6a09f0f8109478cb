// What the desktop host accepts from its command line and its input script. Every number from
// outside is range-checked against these before it is used, so no conversion further on (the
// clock's whole seconds, a touch's float coordinates) can overflow; every file read has a size.
#pragma once

#include <cstddef>

namespace wingbeat {

// --clock lies within 1970-01-01 .. 9999-12-31T23:59:59Z, seconds since the epoch. Jumps
// bounded as below keep the clock within 64-bit whole seconds for any script the size limit
// lets in.
inline constexpr long long kEarliestClockSec = 0;
inline constexpr long long kLatestClockSec = 253'402'300'799;
// A script's `clock` jump, seconds either way: at most the whole span above.
inline constexpr long long kLongestClockJumpSec = kLatestClockSec;
// Touch coordinates, design points either way: far beyond the 640×1136 canvas, yet exact as
// floats.
inline constexpr long long kFarthestTouchPt = 1'000'000;
// Largest input script read, bytes (a line a tick for hours of play is far less).
inline constexpr std::size_t kMaxInputScriptBytes = 8 * 1024 * 1024;

}  // namespace wingbeat
