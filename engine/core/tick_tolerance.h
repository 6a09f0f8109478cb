// How close a sum of tick lengths must come to a duration to count as reaching it, in seconds.
//
// Timers and timed actions add 1/60 s a tick in double precision, and 18 such ticks fall a few
// last bits short of 0.3 s; within this much, an interval is due and an action is at its end.
#pragma once

namespace stage {

inline constexpr double kTickSumToleranceSec = 1e-7;

}  // namespace stage
