// GameLayer: the bird, its flight (BirdFlight.h), the ground line and invincibility.

#include "Classes/Base/SceneObjectReading.h"
#include "Classes/game/Bird.h"
#include "Classes/game/GameLayer.h"
#include "engine/core/engine.h"

namespace {

constexpr int kBirdZ = 30;

// The ground line lies this far below the top of the bird's body height.
constexpr float kGroundBelowBodyTopPt = 50;

// Invincibility: kInvincibleBlinks blinks of kInvincibleBlinkTicks playing ticks each.
constexpr int kInvincibleBlinks = 15;
constexpr int kInvincibleBlinkTicks = 8;

}  // namespace

void GameLayer::createBird(stage::Vec2 position) {
    m_bird = readSceneObject<Bird>("BirdLayer", "Bird.ccbi", this);
    if (!m_bird)
        return;
    m_bird->runActionWithName(Bird::kFlyTimeline, false);
    m_bird->setAnchor({0, 0});
    m_bird->setPosition(position);
    m_playLayer->addChild(m_bird, kBirdZ);
    m_bird->setVisible(false);
}

void GameLayer::updateBirdActions() {
    if (m_gameState == GAME_STATE_READY) {
        if (m_readyCountdown > 0) {
            --m_readyCountdown;
        } else {
            setGameState(GAME_STATE_PLAYING);
        }
    }
    // Without a bird the curve still runs, as the ticks since the flap count on.
    BirdPose pose;
    if (m_bird)
        pose = {m_bird->position().y, m_bird->rotation()};
    m_flight.step(pose, stage::Engine::shared().visibleSize().height);
    if (!m_bird)
        return;
    m_bird->setPositionY(pose.y);
    m_bird->setRotation(pose.rotation);
}

bool GameLayer::isBirdDownBottom() {
    if (!m_bird)
        return false;
    return m_bird->position().y <= m_bird->bodyHeight() - kGroundBelowBodyTopPt;
}

void GameLayer::activeInvincible() {
    m_invincibleCount = kInvincibleBlinks;
    m_invincibleFrames = 0;
}

bool GameLayer::isInvincible() {
    return m_invincibleCount > 0;
}

void GameLayer::updateInvincibleCounter() {
    if (m_gameState != GAME_STATE_PLAYING)
        return;
    ++m_invincibleFrames;
    if (!isInvincible() || m_invincibleFrames != kInvincibleBlinkTicks)
        return;
    m_invincibleFrames = 0;
    --m_invincibleCount;
    // Odd counts hide the bird, even ones show it; the last blink (0) leaves it shown.
    if (m_bird)
        m_bird->setVisible(m_invincibleCount % 2 == 0);
}
