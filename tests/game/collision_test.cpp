// Collisions: the bird's circle against brain key points and pillar outlines, the two ways a
// run ends with their sounds in order, and the hit flash.
#include "Classes/data/SettingsKeys.h"
#include "Classes/game/Brain.h"
#include "engine/core/engine.h"
#include "tests/game/gameplay_fixture.h"

namespace {

using namespace game_test;

using CollisionTest = GameplayTest;

// The pair pattern's upper pillar, ChildSpr1 (100×400, centred at (50, 700)), has one outline
// point at its lower middle: (50, 500) in the pattern.
void outlineUpperPillarLowerMiddle() {
    // Points count from the sprite's lower-left corner: a 100×400 sprite centred at (50, 700) has
    // that corner at (0, 500), so {50, 0} lands on (50, 500).
    ResourceManager::getInstance()->m_nodeKeyPoints["pair"]["ChildSpr1"] = {{50, 0}};
}

TEST_F(CollisionTest, APointExactlyOnTheCircleTouchesIt) {
    makeLayer();
    layer->m_bird->setPosition({200, 500});
    // The turned bird must give the same answers as an upright one, since the shape tested is a
    // circle.
    layer->m_bird->setRotation(45);
    // The two diagonal points tell a circle from a square: 16·√2 is about 22.6 and touches, 17·√2
    // is about 24.0 and does not, though a square of half-width kBirdRadius would take in both.
    // The point 0.01 past the radius fixes the edge as inclusive.
    const struct {
        stage::Vec2 point;
        bool touches;
    } cases[] = {
        {{200, 500}, true},
        {{200 + kBirdRadius, 500}, true},
        {{200, 500 - kBirdRadius}, true},
        {{200 - kBirdRadius, 500}, true},
        {{200.0f + kBirdRadius + 0.01f, 500}, false},
        {{217, 517}, false},
        {{216, 516}, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(layer->m_bird->checkCollision(c.point), c.touches)
            << c.point.x << "," << c.point.y;
    }
}

// Follows the longer of the two endings: the hit only switches to FALLING and stops the course,
// and the die sound and the host's score call wait until the bird reaches the ground.
TEST_F(CollisionTest, APillarHitFlashesSoundsAndDropsTheBirdWhichEndsTheRunAtTheGround) {
    startPlaying();
    outlineUpperPillarLowerMiddle();
    // The stored best is what the ground tick sends to the host, hence addScore(7) below.
    settings().setInt(SettingsKeys::kBestScore.name, 7);
    // The outline point meets the bird's centre on the next tick; the bird holds its height.
    addPattern("pair", {80, 100});
    // With the pattern at (80, 100), the outline point (50, 500) lies at (130, 600). A flap count
    // of 20 is the end of the climb, and the next three rows of the curve move the bird by 0.
    placeBird(130, 600, 20);
    stage::takeRecordedEvents();

    const std::vector<std::string> hitTick = tickEvents();
    EXPECT_EQ(layer->m_gameState, GAME_STATE_FALLING);
    EXPECT_EQ(hitTick, std::vector<std::string>{"sound:sounds/sfx_hit.ogg"});
    EXPECT_GT(layer->m_flashLayer->actionCount(), 0);
    // Still 20 after the hit, so the fall begins with the three holding rows before the bird
    // drops.
    EXPECT_EQ(layer->flight().m_flapFrames, 20);
    const float backgroundX = layer->m_animBg1->position().x;
    const float pillarX = layer->m_pillars.front()->position().x;
    EXPECT_EQ(pillarX, 80) << "the course stopped in the tick of the hit";

    ticks(3);
    EXPECT_EQ(layer->m_bird->position().y, 600) << "it holds for three ticks";
    // Each pass overwrites groundTick, so after the loop it holds only the events of the tick that
    // crossed the ground line. The cap of 200 ends the loop if the bird never comes down.
    std::vector<std::string> groundTick;
    int ticksFalling = 0;
    while (layer->m_bird->position().y > kGroundLineY && ticksFalling++ < 200)
        groundTick = tickEvents();
    EXPECT_EQ(layer->m_gameState, GAME_STATE_FALLING);
    EXPECT_EQ(soundsAndHostCalls(groundTick),
              (std::vector<std::string>{"sound:sounds/sfx_die.ogg", "host:addScore(7)"}));
    EXPECT_EQ(layer->m_animBg1->position().x, backgroundX);
    EXPECT_EQ(layer->m_pillars.front()->position().x, pillarX);
    EXPECT_FALSE(stage::Engine::shared().scheduler().hasUpdate(layer));

    // One more tick on the ground must not repeat the die sound or report the score again.
    EXPECT_TRUE(soundsAndHostCalls(tickEvents()).empty());
    // A drop of nearly 600 points at no more than 18 a tick outlasts the flash of the hit, so an
    // action still running here could only come from a second flash at the ground.
    EXPECT_EQ(layer->m_flashLayer->actionCount(), 0) << "no second flash";
    EXPECT_EQ(layer->m_flashLayer->opacity(), 0);
}

// The shorter ending: with no pillar hit there is no hit sound and no FALLING state, and one tick
// brings the flash, the die sound, the score call and the saved values.
TEST_F(CollisionTest,
       ReachingTheGroundInPlayEndsTheRunWithFlashAndDieSoundAndKeepsThePlayingState) {
    startPlaying();
    setCourse(
        {pattern(0, "plain", 400, 0), pattern(1, "plain", 400, 3), pattern(2, "plain", 400, 4)});
    layer->m_score = 2;
    // Hidden beforehand, as an invincible bird is between blinks, to show that the end of the run
    // makes it visible again.
    layer->m_bird->setVisible(false);
    // At flap count 40 the bird drops 18 points a tick, so 20 becomes 2 and it is below the ground
    // line after a single tick.
    placeBird(130, 20, 40);
    const std::vector<std::string> events = tickEvents();
    EXPECT_EQ(soundsAndHostCalls(events),
              (std::vector<std::string>{"sound:sounds/sfx_die.ogg", "host:addScore(2)"}));
    EXPECT_EQ(layer->m_gameState, GAME_STATE_PLAYING);
    EXPECT_GT(layer->m_flashLayer->actionCount(), 0);
    EXPECT_TRUE(layer->m_bird->isVisible());
    EXPECT_EQ(layer->m_bird->actionCount(), 0) << "the wing timeline stopped";
    stage::Scheduler& scheduler = stage::Engine::shared().scheduler();
    // The layer's update and its two timers are scheduled separately, so each has to be removed;
    // one left behind would keep working after the run is over.
    EXPECT_FALSE(scheduler.hasUpdate(layer));
    EXPECT_FALSE(scheduler.isScheduled(layer, stage::timerKey(&GameLayer::updateGroundRunning)));
    EXPECT_FALSE(scheduler.isScheduled(layer, stage::timerKey(&GameLayer::updatePillars)));
    // 2 - 4 is negative, yet 0 is stored. The default of -1 tells a stored 0 from a key that was
    // never written.
    EXPECT_EQ(settings().getInt(SettingsKeys::kCheckpoint.name, -1), 0)
        << "score 2 minus the 4 of pattern 2";
    EXPECT_EQ(settings().getInt(SettingsKeys::kBestScore.name, -1), 2);

    const float y = layer->m_bird->position().y;
    ticks(30);
    EXPECT_EQ(layer->m_bird->position().y, y) << "nothing moves once the run is over";
    EXPECT_EQ(layer->m_flashLayer->opacity(), 0) << "the 0.3 s flash is over";
}

// Calls the collision check directly instead of ticking, so nothing moves between the two checks
// and the second meets the same brain again.
TEST_F(CollisionTest, ABrainTouchedOnTwoTicksIsEatenOnce) {
    makeLayer();
    Pillar* pillar = addPattern("pair", {300, 0});
    ASSERT_NE(pillar, nullptr);
    stage::Node* holder = pillar->getBrainNode();
    ASSERT_NE(holder->childByTag(Brain::kBrainTag), nullptr);
    // Set by hand to skip the intro and the ready countdown.
    layer->m_gameState = GAME_STATE_PLAYING;
    // The brain's lower-right corner, (20, -20) from its centre at the holder.
    layer->m_bird->setPosition(pillar->position() + holder->position() +
                               stage::Vec2(20 + kBirdRadius, -20));
    const unsigned brainsBefore = MyPlayer::getInstance()->ownBrainCount();
    stage::takeRecordedEvents();
    layer->collisionDetectionWithPipeline();
    // The brain is still within reach here; only its being marked as eaten keeps the sound and
    // both counters from going up twice.
    layer->collisionDetectionWithPipeline();
    EXPECT_EQ(stage::takeRecordedEvents(), std::vector<std::string>{"sound:sounds/sfx_eat.ogg"});
    EXPECT_EQ(MyPlayer::getInstance()->ownBrainCount(), brainsBefore + 1);
    EXPECT_EQ(MyPlayer::getInstance()->m_brainsThisRun, 1);
    EXPECT_TRUE(pillar->m_isBrainEaten);
    EXPECT_FALSE(holder->isVisible());
    EXPECT_EQ(layer->m_gameState, GAME_STATE_PLAYING) << "a brain is no pillar";
}

// Fixes the order within one check: the brain is handled before the pillar, so it still counts on
// the tick that ends the run.
TEST_F(CollisionTest, TouchingABrainAndAPillarInOneTickEatsTheBrainAndEndsTheRun) {
    makeLayer();
    Pillar* pillar = addPattern("pair", {300, 0});
    ASSERT_NE(pillar, nullptr);
    // An outline point of the lower pillar right on the brain's centre, (50, 300).
    ResourceManager::getInstance()->m_nodeKeyPoints["pair"]["ChildSpr2"] = {{50, 600}};
    // The outline is filled in after the pattern was added and still takes effect, so the table is
    // read when the check runs.
    layer->m_gameState = GAME_STATE_PLAYING;
    layer->m_bird->setPosition(pillar->position() + pillar->getBrainNode()->position());
    stage::takeRecordedEvents();
    layer->collisionDetectionWithPipeline();
    EXPECT_EQ(stage::takeRecordedEvents(),
              (std::vector<std::string>{"sound:sounds/sfx_eat.ogg", "sound:sounds/sfx_hit.ogg"}));
    EXPECT_EQ(layer->m_gameState, GAME_STATE_FALLING);
}

// Each case differs from a real hit in one respect. Matching comes last as the control: it shows
// that this placement does hit once the names agree and the bird is vulnerable.
TEST_F(CollisionTest, PatternsWithoutAMatchingOutlineOrWithAnInvincibleBirdCannotBeHit) {
    enum Setup { OutlineOfAnotherFile, OutlineOfUnrecordedSprites, Invincible, Matching };
    const struct {
        Setup setup;
        bool hit;
    } cases[] = {{OutlineOfAnotherFile, false},
                 {OutlineOfUnrecordedSprites, false},
                 {Invincible, false},
                 {Matching, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.setup);
        makeLayer();
        NodeKeyPointTable& outlines = ResourceManager::getInstance()->m_nodeKeyPoints;
        // The table belongs to the shared ResourceManager, so an outline left from the case before
        // could cause a hit in this one.
        outlines.clear();
        if (c.setup == OutlineOfAnotherFile)
            outlines["plain"]["ChildSpr1"] = {{50, 0}};
        if (c.setup == OutlineOfUnrecordedSprites)
            outlines["pair"] = {{"ChildSpr", {{5, 205}}}, {"Other", {{50, 0}}}};
        // Both cases get the same outline, which leaves invincibility as the only difference
        // between them.
        if (c.setup == Invincible || c.setup == Matching)
            outlineUpperPillarLowerMiddle();
        if (c.setup == Invincible)
            layer->activeInvincible();
        Pillar* pillar = addPattern("pair", {80, 100});
        ASSERT_NE(pillar, nullptr);
        layer->m_gameState = GAME_STATE_PLAYING;
        // Every point above lands on (130, 600), were its sprite recorded under that name.
        layer->m_bird->setPosition({130, 600});
        layer->collisionDetectionWithPipeline();
        EXPECT_EQ(layer->m_gameState == GAME_STATE_FALLING, c.hit);
        // Takes this case's layer out of the scene before the next pass makes its own.
        layer->removeFromParent();
    }
}

// The outline must follow the sprite's current position, not the one it was loaded with: the same
// bird position misses before the Sink timeline has run and hits afterwards.
TEST_F(CollisionTest, AnOutlineIsTestedWhereTheTimelineHasMovedItsSprite) {
    makeLayer();
    layer->m_gameView->stopAllActions();  // no intro: the layer stays as the test sets it
    outlineUpperPillarLowerMiddle();
    Pillar* pillar = addPattern("pair", {80, 100}, "Sink");
    ASSERT_NE(pillar, nullptr);
    layer->m_gameState = GAME_STATE_PLAYING;
    // The outline point starts at (130, 600), 100 above the bird and far outside its circle; once
    // the sprite has sunk by 100 it lies on the bird's centre.
    layer->m_bird->setPosition({130, 500});
    layer->collisionDetectionWithPipeline();
    EXPECT_EQ(layer->m_gameState, GAME_STATE_PLAYING)
        << "the pillar's lower end is still 100 points up";
    ticks(60);
    layer->collisionDetectionWithPipeline();
    EXPECT_EQ(layer->m_gameState, GAME_STATE_FALLING);
}

}  // namespace
