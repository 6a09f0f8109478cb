// The bird's flight: the curve after a flap, the ready countdown, the dive, the ceiling rule,
// the ground line, invincibility and which taps flap.
#include "tests/game/gameplay_fixture.h"

namespace {

using namespace game_test;

using FlightTest = GameplayTest;

// What each of `n` ticks moved the bird: up (design points) and turned (degrees clockwise).
struct TickStep {
    // A climb has a positive up and a negative turn, because turning the nose up is anticlockwise.
    float up;
    float turn;
};
// Compares the bird before and after each whole tick, so a step holds everything that tick did to
// it, any clamping of the rotation included.
std::vector<TickStep> stepsOverTicks(GameLayer* layer, int n) {
    std::vector<TickStep> steps;
    for (int tick = 0; tick < n; ++tick) {
        const float y = layer->m_bird->position().y, rotation = layer->m_bird->rotation();
        stage::Engine::shared().tick();
        steps.push_back({layer->m_bird->position().y - y, layer->m_bird->rotation() - rotation});
    }
    return steps;
}

// Checks the shape of the curve rather than each row: 20 ticks of climb, 3 of hold, then the dive,
// with neither the movement nor the turn ever going back on its trend.
TEST_F(FlightTest, AFlapClimbsEverSlowerHoldsThreeTicksThenDivesEverFasterTo18PointsATick) {
    startPlaying();
    placeBird(130, 600, 40);
    layer->m_bird->setRotation(0);
    // The tap only requests the flap; the next tick carries it out, so steps[0] is already the
    // first row of the climb.
    tapDown();
    // 50 ticks: the dive has not yet turned the bird past 90 degrees, where it is clamped.
    const std::vector<TickStep> steps = stepsOverTicks(layer, 50);
    for (std::size_t i = 0; i < steps.size(); ++i) {
        SCOPED_TRACE("tick " + std::to_string(i + 1) + " after the flap");
        const TickStep& step = steps[i];
        // The first step has no predecessor and is compared with itself, which always passes.
        const float previousUp = i == 0 ? step.up : steps[i - 1].up;
        const float previousTurn = i == 0 ? step.turn : steps[i - 1].turn;
        EXPECT_LE(step.up, previousUp) << "the climb slows, the fall quickens";
        EXPECT_GE(step.turn, previousTurn) << "the turn goes ever more nose down";
        // Index i is tick i + 1, so 0 to 19 are the climb, 20 to 22 the hold, and the dive starts
        // at 23, the 24th tick.
        if (i < 20) {
            EXPECT_GT(step.up, 0);
            EXPECT_LT(step.turn, 0);
        } else if (i < 23) {
            EXPECT_EQ(step.up, 0);
            EXPECT_EQ(step.turn, 0);
        } else {
            EXPECT_LT(step.up, 0);
            EXPECT_GE(step.turn, 2);
            EXPECT_LE(step.turn, 5);
        }
        EXPECT_EQ(layer->m_bird->position().x, 130) << "the flight never moves the bird sideways";
    }
    // From the 41st tick on the curve has reached its last values and stays there.
    for (std::size_t i = 40; i < steps.size(); ++i) {
        EXPECT_EQ(steps[i].up, -18) << "the steepest dive, tick " << i + 1;
        EXPECT_EQ(steps[i].turn, 5) << "tick " << i + 1;
    }
}

// A second flap does not add to what was left of the first. It restarts the count and the
// rotation, so 20 ticks after it the bird is the full 135 points above the height of the second
// tap.
TEST_F(FlightTest, AFlapMidClimbStartsTheCurveAgainFromWhereTheBirdIs) {
    startPlaying();
    placeBird(130, 300, 40);
    tapDown();
    ticks(10);
    const float y = layer->m_bird->position().y;
    tapDown();
    ticks(1);
    EXPECT_EQ(layer->m_bird->rotation(), -3) << "turned back to 0, then the first step";
    ticks(19);
    EXPECT_EQ(layer->m_bird->position().y, y + 135);
    EXPECT_EQ(layer->m_bird->rotation(), -35);
}

TEST_F(FlightTest, FlapLiftsTheBird135PointsIn20TicksThenHoldsIt3Ticks) {
    startPlaying();
    placeBird(130, 500, 40);
    // Starts nose down to show that the flap first resets the rotation: it ends at -35, where
    // adding to 60 would give 25.
    layer->m_bird->setRotation(60);
    tapDown();
    ticks(20);
    EXPECT_EQ(layer->m_bird->position().y, 635);
    EXPECT_EQ(layer->m_bird->rotation(), -35);
    ticks(3);
    EXPECT_EQ(layer->m_bird->position().y, 635);
    EXPECT_EQ(layer->m_bird->rotation(), -35);
    // The 24th tick is the first row of the dive, 3 points down: 635 becomes 632.
    ticks(1);
    EXPECT_EQ(layer->m_bird->position().y, 632);
}

TEST_F(FlightTest, TheSixteenthUpdateTickAfterGameStartEndIsTheFirstPlayingTick) {
    makeLayer();
    EXPECT_FALSE(layer->m_bird->isVisible());
    ASSERT_GT(ticksUntil(GAME_STATE_READY), 0);
    EXPECT_TRUE(layer->m_bird->isVisible());
    EXPECT_EQ(layer->m_bird->position().y, kStartPoint.y);
    stage::takeRecordedEvents();
    // These ticks cover three groups of five rows, 50 + 40 + 30 = 120 of a flap's 135 points, and
    // the state must not change during any of them.
    for (int tick = 1; tick <= 15; ++tick) {
        const std::vector<std::string> events = tickEvents();
        EXPECT_EQ(layer->m_gameState, GAME_STATE_READY) << tick;
        EXPECT_EQ(count(events, "sound:sounds/sfx_swooshing.ogg"), 0);
    }
    // The ready bird climbs along the curve from its first row.
    EXPECT_EQ(layer->m_bird->position().y, kStartPoint.y + 5 * 10 + 5 * 8 + 5 * 6);
    // The 16th tick both switches to PLAYING and plays the swoosh, which none of the 15 before it
    // may do.
    const std::vector<std::string> events = tickEvents();
    EXPECT_EQ(layer->m_gameState, GAME_STATE_PLAYING);
    EXPECT_EQ(count(events, "sound:sounds/sfx_swooshing.ogg"), 1);
}

TEST_F(FlightTest, ALongDiveShows95DegreesAtTheEndOfEveryTick) {
    startPlaying();
    // High enough that 50 ticks at up to 18 points, 900 at most, end far above the ground.
    placeBird(130, 5000, 40);
    ticks(30);
    // The dive turns the bird 5 degrees a tick, so a steady 95 is the clamp at 90 with that tick's
    // turn added after it.
    for (int tick = 0; tick < 20; ++tick) {
        stage::Engine::shared().tick();
        EXPECT_EQ(layer->m_bird->rotation(), 95);
    }
}

TEST_F(FlightTest, ABirdAboveTheCeilingDropsTapsUntilSixTicksAfterItCameBackBelow) {
    startPlaying();
    // Row 24 next: 3 points down a tick, from 1160 to 1157 (above 1136 + 20), then below.
    placeBird(130, 1160, 23);
    ticks(1);
    EXPECT_TRUE(layer->isTouchForbid());
    // Tick 1 ended above the limit of 1156 and tick 2 brings the bird below it, yet taps are
    // dropped on ticks 2 to 7. Each still plays the wing sound.
    for (int tick = 2; tick <= 7; ++tick) {
        SCOPED_TRACE(tick);
        const float rotationBefore = layer->m_bird->rotation();
        tapDown();
        EXPECT_EQ(count(stage::takeRecordedEvents(), "sound:sounds/sfx_wing.ogg"), 1);
        ticks(1);
        EXPECT_GT(layer->m_bird->rotation(), rotationBefore) << "dropped: still turning nose down";
    }
    EXPECT_FALSE(layer->isTouchForbid());
    // With the block lifted the same tap flaps: the rotation goes back to 0 and takes the first
    // step of -3.
    tapDown();
    ticks(1);
    EXPECT_EQ(layer->m_bird->rotation(), -3);
}

TEST_F(FlightTest, TheWingSoundPlaysForEveryTapInPlayEvenOneTheCeilingDrops) {
    startPlaying();
    // At count 20 the bird holds its height, so it is still above the ceiling when the tick checks
    // it.
    placeBird(130, 1300, 20);
    ticks(1);
    ASSERT_TRUE(layer->isTouchForbid());
    tapDown();
    EXPECT_EQ(stage::takeRecordedEvents(), std::vector<std::string>{"sound:sounds/sfx_wing.ogg"});
}

// Walks one tap through three states. In READY and FALLING it leaves no request and no sound; in
// PLAYING it leaves both, and the request can be withdrawn until a tick uses it.
TEST_F(FlightTest, OnlyTapsInPlayFlapAndAReleaseOutsideBeforeTheTickCancels) {
    makeLayer();
    ASSERT_GT(ticksUntil(GAME_STATE_READY), 0);
    stage::takeRecordedEvents();
    tapDown();
    EXPECT_FALSE(layer->flight().m_flapRequested);
    EXPECT_TRUE(stage::takeRecordedEvents().empty());

    ASSERT_GT(ticksUntil(GAME_STATE_PLAYING), 0);
    stage::takeRecordedEvents();
    tapDown();
    EXPECT_TRUE(layer->flight().m_flapRequested);
    EXPECT_EQ(stage::takeRecordedEvents(), std::vector<std::string>{"sound:sounds/sfx_wing.ogg"});
    releaseOutside();
    EXPECT_FALSE(layer->flight().m_flapRequested);
    // Count 40 is the steepest part of the dive, so without a flap one tick takes 600 to 582.
    placeBird(130, 600, 40);
    ticks(1);
    EXPECT_EQ(layer->m_bird->position().y, 582) << "no flap: the dive goes on";

    layer->setGameState(GAME_STATE_FALLING);
    stage::takeRecordedEvents();
    tapDown();
    EXPECT_FALSE(layer->flight().m_flapRequested);
    EXPECT_TRUE(stage::takeRecordedEvents().empty());
}

TEST_F(FlightTest, TheGroundLineIsTheBodyHeightMinus50) {
    makeLayer();
    // The line is at 10, which makes the body height 60. Exactly 10 counts as down and 10.5 does
    // not.
    const struct {
        float y;
        bool down;
    } cases[] = {{11, false}, {10.5f, false}, {10, true}, {0, true}, {-40, true}};
    for (const auto& c : cases) {
        layer->m_bird->setPositionY(c.y);
        EXPECT_EQ(layer->isBirdDownBottom(), c.down) << c.y;
    }
}

TEST_F(FlightTest, AnInvincibleBirdBlinksEvery8PlayingTicksFor120TicksAndEndsVisible) {
    startPlaying();
    // 130 ticks at up to 18 points are 2340 at most, so the bird cannot reach the ground and end
    // the run during the blinking.
    placeBird(130, 8000, 40);
    layer->activeInvincible();
    // 15 blinks of 8 ticks make the 120. At tick 8, 14 are left and the bird is shown; at 16, 13
    // are left and it is hidden; at 120 none are left, so it ends visible. The separate tick < 8
    // case is needed because the starting count of 15 is odd.
    for (int tick = 1; tick <= 130; ++tick) {
        stage::Engine::shared().tick();
        // Shown until the first blink after 8 ticks (14 left), then hidden on odd counts.
        const int blinksLeft = 15 - std::min(tick / 8, 15);
        EXPECT_EQ(layer->m_bird->isVisible(), tick < 8 || blinksLeft % 2 == 0) << tick;
        EXPECT_EQ(layer->isInvincible(), tick < 120) << tick;
    }
    EXPECT_TRUE(layer->m_bird->isVisible());
}

// Had the 16 ticks of the ready countdown counted, two blinks would be gone by the start of play;
// instead all 15 are left.
TEST_F(FlightTest, InvincibilityDoesNotRunOutBeforePlayStarts) {
    makeLayer();
    ASSERT_GT(ticksUntil(GAME_STATE_READY), 0);
    layer->activeInvincible();
    ASSERT_GT(ticksUntil(GAME_STATE_PLAYING), 0);
    EXPECT_EQ(layer->m_invincibleCount, 15);
    EXPECT_EQ(layer->m_invincibleFrames, 1) << "the first playing tick counts";
}

}  // namespace
