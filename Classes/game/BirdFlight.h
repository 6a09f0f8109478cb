// BirdFlight: the bird's flight, one tick at a time — the flap, the flight curve and the ceiling
// rule. A value: the gameplay layer keeps the one of its bird, and the course checker copies it
// to try many flights against the same course with the game's own step.
//
// Not a physics simulation: after a flap the bird takes the per-tick steps of a fixed curve,
// indexed by the ticks since the flap. One flap lifts it 135 points over 20 ticks and turns it
// 35 degrees nose up, holds it for 3 ticks, then drops it ever faster, down to 18 points a tick,
// turning it nose down by up to 5 degrees a tick.
#pragma once

// Where the flight puts the bird: what step() moves. Its x never changes.
struct BirdPose {
    float y = 0;         // design points, up
    float rotation = 0;  // degrees, clockwise (nose down)
};

struct BirdFlight {
    float m_birdSpeedY = 0;       // the last vertical step, design points per tick, up
    float m_birdRotateSpeed = 0;  // the last rotation step, degrees per tick, clockwise
    int m_flapFrames = 0;         // ticks since the last flap: the next step takes row + 1
    bool m_flapRequested = false;  // the next step starts the curve again
    int m_touchForbidFrames = 0;   // steps left in which flap requests are dropped

    // True while flap requests are dropped (the ceiling rule).
    bool isTouchForbid() const { return m_touchForbidFrames > 0; }

    // One tick of flight for a bird at `pose`, under a screen `visibleHeightPt` design points
    // high: a request dropped by the ceiling rule, or one taken (rotation 0, the curve from its
    // first row); one row of the curve; a bird more than 20 points above the top drops the
    // requests of the next six steps.
    void step(BirdPose& pose, float visibleHeightPt);
};
