// The search for taps that carry the bird from one checkpoint of the course to the next.
//
// Every candidate flight meets the same course: the world scrolls once per tick, and on each
// tick each candidate is put in the bird's place, with and without a tap, and flown one step
// by the game's own flight code and tested by its own ground, pillar and brain tests. The
// flights that live on are kept by their distance from the middle of the gap ahead, a few in
// each phase of the flap. A segment ends when its last pattern is behind the bird.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "tools/course-check/course_world.h"

namespace coursecheck {

// What the search saw of one pattern: flights that met it and flights it ended.
struct PatternCounts {
    long met = 0;
    long ended = 0;
};

struct SegmentResult {
    int checkpoint = 0;      // id of the first pattern of the segment
    int nextCheckpoint = 0;  // one past the last
    bool passed = false;
    int failedTick = -1;                    // the tick no flight got past
    int failedPattern = -1;                 // the pattern in front of the bird then (-1: none)
    std::string problem;                    // what went wrong, for people
    std::vector<int> taps;                  // ticks, counted from the start of play
    std::map<int, PatternCounts> patterns;  // by id
};

// Searches taps from the start of play in `world` (a run from `checkpoint`) until pattern
// `nextCheckpoint` - 1 is behind the bird.
SegmentResult flySegment(CourseWorld& world, int checkpoint, int nextCheckpoint);

}  // namespace coursecheck
