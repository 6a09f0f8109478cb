/*
 * Measures a pattern from its collision sprites, taking each sprite's position as its centre and
 * adding the pattern's own.
 */
#include "Classes/game/PillarGeometry.h"

#include <algorithm>
#include <limits>
#include <utility>
#include <vector>

#include "Classes/game/Pillar.h"

float pillarGapCentre(const Pillar& pillar, float screenTopPt) {
    std::vector<std::pair<float, float>> solid;  // bottom and top of each sprite
    for (const auto& [name, sprite] : pillar.m_childSprites) {
        const float centre = pillar.position().y + sprite->position().y;
        const float half = sprite->size().height / 2;
        solid.emplace_back(centre - half, centre + half);
    }
    // The sweep below needs sprites in order of their bottoms.
    std::sort(solid.begin(), solid.end());
    float freeFrom = 0, bestFrom = freeFrom, bestTo = freeFrom;
    for (const auto& [bottom, topOfSprite] : solid) {
        // Strictly greater, so of equal gaps the lowest wins. On a 480-point screen, sprites at 0
        // to 100 and 300 to 480 leave 100 to 300, centre 200.
        if (bottom > freeFrom && std::min(bottom, screenTopPt) - freeFrom > bestTo - bestFrom) {
            bestFrom = freeFrom;
            bestTo = std::min(bottom, screenTopPt);
        }
        // The maximum keeps a short sprite inside a taller one from lowering the edge.
        freeFrom = std::max(freeFrom, topOfSprite);
    }
    // The space above the last sprite competes too; with no sprites it is the whole screen.
    if (screenTopPt - freeFrom > bestTo - bestFrom) {
        bestFrom = freeFrom;
        bestTo = screenTopPt;
    }
    return (bestFrom + bestTo) / 2;
}

float pillarRightEdge(const Pillar& pillar) {
    // A pattern without sprites keeps minus infinity and so counts as already passed.
    float right = -std::numeric_limits<float>::infinity();
    for (const auto& [name, sprite] : pillar.m_childSprites)
        right =
            std::max(right, pillar.position().x + sprite->position().x + sprite->size().width / 2);
    return right;
}
