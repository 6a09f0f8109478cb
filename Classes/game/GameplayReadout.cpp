/*
 * Copies the live gameplay layer's state, score, level, bird and patterns into a plain value that
 * keeps no pointer into the scene. Each call measures afresh, so moving pillars are caught where
 * they stand.
 */
#include "Classes/game/GameplayReadout.h"

#include "Classes/data/Global.h"
#include "Classes/game/Bird.h"
#include "Classes/game/GameLayer.h"
#include "Classes/game/Pillar.h"
#include "Classes/game/PillarGeometry.h"
#include "engine/core/engine.h"

std::optional<GameplayReadout> readRunningGameplay() {
    const GameLayer* layer = Global::getInstance()->m_gameLayer;
    // A layer can exist outside the running scene; it counts as no gameplay.
    if (!layer || !layer->isRunning())
        return std::nullopt;
    GameplayReadout readout;
    readout.state = layer->m_gameState;
    readout.score = layer->m_score;
    readout.curLevelId = layer->curLevelId;
    if (const Bird* bird = layer->m_bird) {
        readout.bird = BirdReadout{bird->position().x, bird->position().y, bird->rotation(),
                                   bird->isVisible()};
    }
    const float screenTop = stage::Engine::shared().visibleSize().height;
    readout.pillarXs.reserve(layer->m_pillars.size());
    readout.patterns.reserve(layer->m_pillars.size());
    // Both lists grow in the same pass, so index i names one pattern in each.
    for (const stage::RefPtr<Pillar>& pillar : layer->m_pillars) {
        readout.pillarXs.push_back(pillar->position().x);
        readout.patterns.push_back({pillarRightEdge(*pillar), pillarGapCentre(*pillar, screenTop)});
    }
    return readout;
}
