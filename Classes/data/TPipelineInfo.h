// TPipelineInfo: one pillar pattern of the course, a plain value copied by value.
#pragma once

#include <cstdint>
#include <string>

struct TPipelineInfo {
    // The pattern's place in the course: the 0-based index of its Row in "xml/block_test.xml".
    int32_t id = 0;
    // Design points the course scrolls after the previous pattern was created before this one is.
    uint32_t distance = 0;
    // Points the score rolls back when a lost run is resumed from this pattern.
    uint32_t backNum = 0;
    // Timeline run on the created pattern, unless it is "AutoPlay".
    std::string actionName;
    // Base name of the pattern's scene file (the stream loads ccbName + ".ccbi").
    std::string ccbName;
    // Design-point y at which the pattern is placed.
    uint32_t posY = 0;
};
