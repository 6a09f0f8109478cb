#include "Classes/game/BirdFlight.h"

namespace {

// The flight curve: after a flap the bird takes the steps of the row whose range holds the
// number of ticks since the flap.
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

// A bird this far above the visible top drops flap requests for the next kCeilingForbidTicks.
constexpr float kCeilingMarginPt = 20;
constexpr int kCeilingForbidTicks = 6;

}  // namespace

void BirdFlight::step(BirdPose& pose, float visibleHeightPt) {
    if (isTouchForbid()) {
        m_flapRequested = false;
        --m_touchForbidFrames;
    }
    if (m_flapRequested) {
        pose.rotation = 0;
        m_flapFrames = 0;
        m_flapRequested = false;
    }
    ++m_flapFrames;
    const FlightRow& row = flightRow(m_flapFrames);
    m_birdSpeedY = row.stepYPt;
    m_birdRotateSpeed = row.stepRotation;
    if (pose.rotation > kMaxRotationBeforeStep)
        pose.rotation = kMaxRotationBeforeStep;
    pose.y += m_birdSpeedY;
    pose.rotation += m_birdRotateSpeed;
    if (pose.y > visibleHeightPt + kCeilingMarginPt)
        m_touchForbidFrames = kCeilingForbidTicks;
}
