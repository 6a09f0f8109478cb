// Searches every checkpoint segment of the course at once, one child process each (the game
// and its engine are single-threaded and process-wide, so processes are what run side by side).
#pragma once

#include <string>
#include <vector>

#include "tools/course-check/flight_search.h"

namespace coursecheck {

// One search: a run that starts as the game starts it after a run ended at `restartScore`
// (0: a fresh installation's first run), flown until pattern `nextCheckpoint` - 1 is behind
// the bird.
struct Segment {
    int checkpoint = 0;
    int nextCheckpoint = 0;
    int restartScore = 0;
};

// Searches each segment in a child process of its own, at most `jobs` at a time; the results
// in the order of `segments`. Call before this process has started any thread. A child that
// dies gives a result that did not pass, saying so.
std::vector<SegmentResult> searchSegments(const WorldOptions& options,
                                          const std::vector<Segment>& segments, int jobs);

}  // namespace coursecheck
