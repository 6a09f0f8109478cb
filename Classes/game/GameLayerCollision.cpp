// GameLayer: collisions — the ground, brains and pillar outlines against the bird's circle —
// and the two ways a run ends.
#include <algorithm>
#include <cmath>
#include <limits>

#include "Classes/data/MusicMannager.h"
#include "Classes/data/MyPlayer.h"
#include "Classes/data/ResourceManager.h"
#include "Classes/game/Bird.h"
#include "Classes/game/Brain.h"
#include "Classes/game/GameLayer.h"
#include "Classes/game/Pillar.h"
#include "engine/core/actions.h"

namespace {

// After a pillar hit the bird takes the flight curve from this tick: it holds its height for
// three ticks, then falls.
constexpr int kFlapFramesAfterHit = 20;

// Each half of the hit flash (to white, back to clear), seconds.
constexpr double kFlashHalfSec = 0.15;

}  // namespace

void GameLayer::collisionDetection() {
    if (m_gameState == GAME_STATE_PLAYING) {
        if (isBirdDownBottom()) {
            endRunAtGroundFromPlay();
        } else {
            collisionDetectionWithPipeline();
        }
    } else if (m_gameState == GAME_STATE_FALLING) {
        if (isBirdDownBottom())
            endRunAtGroundAfterHit();
    }
}

template <class Visit>
bool GameLayer::visitOutlinePoints(const Pillar& pillar, Visit&& visit) const {
    const NodeKeyPointTable& outlines = ResourceManager::getInstance()->m_nodeKeyPoints;
    auto outline = outlines.find(pillar.m_ccbName);
    if (outline == outlines.end())
        return false;
    const stage::Vec2 pillarAt = pillar.position();
    bool stopped = false;
    for (const auto& [spriteName, points] : outline->second) {
        auto sprite = pillar.m_childSprites.find(spriteName);
        if (sprite == pillar.m_childSprites.end())
            continue;
        const stage::Size size = sprite->second->size();
        // Outline points are relative to the lower-left corner of a sprite centred on its
        // position; anchor, scale and rotation are not applied.
        const stage::Vec2 corner =
            pillarAt + sprite->second->position() - stage::Vec2(size.width / 2, size.height / 2);
        for (stage::Vec2 point : points) {
            // Each sprite's list is tested up to its first point in the circle; the others go on.
            if (visit(corner + point)) {
                stopped = true;
                break;
            }
        }
    }
    return stopped;
}

bool GameLayer::birdTouchesPillar(const Pillar& pillar) const {
    if (!m_bird)
        return false;
    return visitOutlinePoints(pillar,
                              [this](stage::Vec2 point) { return m_bird->checkCollision(point); });
}

float GameLayer::pillarClearance(const Pillar& pillar) const {
    float nearest = std::numeric_limits<float>::max();
    if (!m_bird)
        return nearest;
    const stage::Vec2 centre = m_bird->position();
    const float radius = m_bird->collisionRadius();
    visitOutlinePoints(pillar, [&](stage::Vec2 point) {
        nearest = std::min(nearest, std::hypot(point.x - centre.x, point.y - centre.y) - radius);
        return false;
    });
    return nearest;
}

bool GameLayer::birdTouchesBrain(const Pillar& pillar) const {
    stage::Node* holder = pillar.getBrainNode();
    auto* brain = holder ? dynamic_cast<Brain*>(holder->childByTag(Brain::kBrainTag)) : nullptr;
    if (!m_bird || !brain)
        return false;
    std::vector<stage::Vec2>& points = m_brainPointsScratch;
    points.clear();
    brain->getKeyPositions(points);
    const stage::Vec2 holderAt = pillar.position() + holder->position();
    for (stage::Vec2 point : points) {
        if (m_bird->checkCollision(holderAt + point))
            return true;
    }
    return false;
}

void GameLayer::collisionDetectionWithPipeline() {
    if (!m_bird)
        return;
    for (std::size_t index = 0; index < m_pillars.size(); ++index) {
        Pillar* pillar = m_pillars[index].get();
        if (!pillar)
            continue;
        // An eaten brain stays in its hidden holder; touching it again does nothing.
        if (!pillar->m_isBrainEaten && birdTouchesBrain(*pillar)) {
            pillar->getBrainNode()->setVisible(false);
            MyPlayer::getInstance()->updateBrainCount();
            pillar->m_isBrainEaten = true;
            MusicMannager::getInstance()->playSounds(MusicMannager::kSoundEat);
        }

        m_isCollided = birdTouchesPillar(*pillar);
        if (isInvincible())
            m_isCollided = false;
        if (!m_isCollided || m_gameState == GAME_STATE_FALLING)
            continue;

        setGameState(GAME_STATE_FALLING);
        unschedule(&GameLayer::updateGroundRunning);
        m_bird->stopAllActions();
        unschedule(&GameLayer::updatePillars);
        MusicMannager::getInstance()->playSounds(MusicMannager::kSoundHit);
        blinkBlink();
        m_flight.m_flapFrames = kFlapFramesAfterHit;
    }
}

void GameLayer::blinkBlink() {
    if (!m_flashLayer)
        return;
    stage::Action* toWhite = stage::act::fadeIn(kFlashHalfSec);
    m_flashLayer->runAction(stage::act::sequence({toWhite, toWhite->reverse()}));
}

void GameLayer::endRunAtGroundFromPlay() {
    stopUpdate();
    unschedule(&GameLayer::updateGroundRunning);
    if (m_bird)
        m_bird->stopAllActions();
    unschedule(&GameLayer::updatePillars);
    blinkBlink();
    MusicMannager::getInstance()->playSounds(MusicMannager::kSoundDie);
    createGameEndLayer();
    updateScoreNMedal();
    MyPlayer::getInstance()->saveGameContinueData(m_score);
    if (m_bird)
        m_bird->setVisible(true);
}

void GameLayer::endRunAtGroundAfterHit() {
    stopUpdate();
    if (m_bird)
        m_bird->stopAllActions();
    MusicMannager::getInstance()->playSounds(MusicMannager::kSoundDie);
    createGameEndLayer();
    updateScoreNMedal();
    MyPlayer::getInstance()->saveGameContinueData(m_score);
    if (m_bird)
        m_bird->setVisible(true);
}
