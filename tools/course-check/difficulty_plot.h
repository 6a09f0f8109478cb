// The difficulty of the course drawn pattern by pattern, as a PNG for people to look at.
#pragma once

#include <string>
#include <vector>

namespace coursecheck {

struct PatternFigures {
    int id = 0;
    float difficulty = 0;  // 0..1: share of the flights that met the pattern that it ended
    float clearance = 0;   // design points between the bird's circle and the nearest key point
    bool checkpoint = false;
};

// One bar per pattern, as high as its difficulty (the top is the largest difficulty rounded up
// to a multiple of 10 %, grid lines at quarters of it), coloured from green
// (wide clearance) to red (the bird's circle brushes a key point); a dark line before each
// checkpoint. False with `error` when the file cannot be written.
bool drawDifficultyPlot(const std::vector<PatternFigures>& patterns, const std::string& path,
                        std::string& error);

}  // namespace coursecheck
