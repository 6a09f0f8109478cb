// GameLayer: the bird, its flight curve, the ceiling rule, the ground line and invincibility.

#include "Classes/Base/SceneObjectReading.h"
#include "Classes/game/Bird.h"
#include "Classes/game/GameLayer.h"
#include "engine/core/engine.h"

namespace {

constexpr int kBirdZ = 30;

// The flight curve: after a flap the bird takes the steps of the row whose range holds the
// number of ticks since the flap. One flap lifts it 135 points over 20 ticks, holds it for 3,
// then drops it ever faster, down to 18 points a tick, turning nose down by up to 5 degrees.
struct FlightRow {
    int lastTick;        // the row covers the ticks after the previous row's lastTick up to this
    float stepYPt;       // design points per tick, up
    float stepRotation;  // degrees per tick, clockwise (nose down)
};
constexpr FlightRow kFlightCurve[] = {
    {5, 10, -3}, {10, 8, -2}, {15, 6, -1}, {20, 3, -1},
    {23, 0, 0},  {26, -3, 2}, {30, -8, 3}, {35, -12, 4},
};
// Every tick after the last row: the steepest dive.
constexpr FlightRow kDive{0, -18, 5};

const FlightRow& flightRow(int ticksSinceFlap) {
    for (const FlightRow& row : kFlightCurve) {
        if (ticksSinceFlap <= row.lastTick)
            return row;
    }
    return kDive;
}

// The rotation is clamped to this before the tick's step, so a dive shows 90 + 5 = 95 degrees.
constexpr float kMaxRotationBeforeStep = 90;

// A bird this far above the visible top drops taps for the next kCeilingForbidTicks ticks.
constexpr float kCeilingMarginPt = 20;
constexpr int kCeilingForbidTicks = 6;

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
    if (isTouchForbid()) {
        m_flapRequested = false;
        --m_touchForbidFrames;
    }
    if (m_flapRequested) {
        if (m_bird)
            m_bird->setRotation(0);
        m_flapFrames = 0;
        m_flapRequested = false;
    }
    ++m_flapFrames;
    const FlightRow& row = flightRow(m_flapFrames);
    m_birdSpeedY = row.stepYPt;
    m_birdRotateSpeed = row.stepRotation;
    if (!m_bird)
        return;
    if (m_bird->rotation() > kMaxRotationBeforeStep)
        m_bird->setRotation(kMaxRotationBeforeStep);
    m_bird->setPositionY(m_bird->position().y + m_birdSpeedY);
    m_bird->setRotation(m_bird->rotation() + m_birdRotateSpeed);
    if (m_bird->position().y > stage::Engine::shared().visibleSize().height + kCeilingMarginPt) {
        m_touchForbidFrames = kCeilingForbidTicks;
    }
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
