// The pillar stream and the backgrounds: spacing, scrolling, removal, the end of the table,
// timelines of new patterns, and the background wrap.
#include <filesystem>

#include "engine/scenefile/timeline_player.h"
#include "tests/game/gameplay_fixture.h"

namespace {

using namespace game_test;

using CourseTest = GameplayTest;

// The x positions from the oldest pattern to the newest, so that one comparison checks number,
// order and spacing together.
std::vector<float> pillarXs(const GameLayer& layer) {
    std::vector<float> xs;
    for (const auto& pillar : layer.m_pillars) xs.push_back(pillar->position().x);
    return xs;
}

// The course scrolls 7 points a tick and a pattern appears on the last whole step within the
// distance: 400 / 7 rounds down to 57 steps, and 57 × 7 = 399. The first pattern also waits for
// its own distance.
TEST_F(CourseTest, ADistanceOf400MakesAPatternEvery57Ticks399PointsBehindThePrevious) {
    setCourse({pattern(0, "plain", 400), pattern(1, "plain", 400), pattern(2, "plain", 400)});
    makeLayer();
    ASSERT_GT(ticksUntil(GAME_STATE_READY), 0);
    placeBird(130, 8000, 40);  // far from the ground for the whole test
    int ticksRun = 0;
    while (layer->m_pillars.empty()) {
        stage::Engine::shared().tick();
        ++ticksRun;
    }
    EXPECT_EQ(ticksRun, 57);
    EXPECT_EQ(pillarXs(*layer), std::vector<float>{kPillarStartX});
    // One tick short of the next pattern: 56 × 7 = 392. The tick after it adds the second pattern,
    // while the first has moved 399 points to 301.
    ticks(56);
    EXPECT_EQ(layer->m_pillars.size(), 1u);
    ticks(1);
    EXPECT_EQ(pillarXs(*layer), (std::vector<float>{301, kPillarStartX}));
    EXPECT_EQ(layer->curLevelId, 2);
}

// The limit is tested before the move. At -799 the pattern still passes and steps to -806; the
// next tick finds it beyond the limit and removes it without moving it.
TEST_F(CourseTest, APatternAtMinus799MovesOnceMoreAndGoesOnTheNextTick) {
    makeLayer();
    Pillar* pillar = addPattern("plain", {-799, 0});
    ASSERT_NE(pillar, nullptr);
    // Holds a reference of its own, so the pattern can still be inspected after the layer has let
    // go of it.
    const stage::RefPtr<Pillar> watched(pillar);
    layer->updatePillars(0);
    EXPECT_EQ(pillarXs(*layer), std::vector<float>{-806});
    layer->updatePillars(0);
    EXPECT_TRUE(layer->m_pillars.empty());
    EXPECT_EQ(watched->parent(), nullptr);
    EXPECT_EQ(watched->position().x, -806) << "a removed pattern does not move";
}

TEST_F(CourseTest, PastTheLastPatternOfTheTableTheCourseRunsEmpty) {
    setCourse({pattern(0, "plain", 70), pattern(1, "plain", 70)});
    makeLayer();
    // The patterns appear on ticks 10 and 20 (70 / 7 = 10), and each needs a little over 210 ticks
    // to scroll out, so 400 ticks cover both.
    for (int tick = 0; tick < 400; ++tick) layer->updatePillars(0);
    EXPECT_EQ(layer->curLevelId, 2);
    EXPECT_TRUE(layer->m_pillars.empty()) << "both scrolled away and were removed";
}

// One update makes at most one pattern, even at distance 0, so the tightest possible spacing is
// one scroll step of 7 points.
TEST_F(CourseTest, ADistanceBelowTheScrollStepMakesAPatternEveryTick) {
    setCourse({pattern(0, "plain", 6), pattern(1, "plain", 0), pattern(2, "plain", 6)});
    makeLayer();
    layer->updatePillars(0);
    layer->updatePillars(0);
    layer->updatePillars(0);
    EXPECT_EQ(pillarXs(*layer),
              (std::vector<float>{kPillarStartX - 14, kPillarStartX - 7, kPillarStartX}));
}

// AutoPlay is not looked up as a timeline: the pattern keeps the one its file starts by itself,
// here Idle. Other names replace it. Distance 0 makes the pattern on the first update, and it does
// not scroll in that tick.
TEST_F(CourseTest, ANewPatternStandsAtTheStartXAndItsYAndRunsItsTimelineUnlessAutoPlay) {
    const struct {
        const char* actionName;
        const char* running;
    } cases[] = {{"AutoPlay", "Idle"}, {"Sink", "Sink"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.actionName);
        makeLayer();
        setCourse({pattern(0, "pair", 0, 0, c.actionName, 480)});
        layer->updatePillars(0);
        ASSERT_EQ(layer->m_pillars.size(), 1u);
        Pillar* pillar = layer->m_pillars.front().get();
        EXPECT_EQ(pillar->position().x, kPillarStartX);
        EXPECT_EQ(pillar->position().y, 480);
        EXPECT_EQ(pillar->m_ccbName, "pair");
        EXPECT_EQ(pillar->parent(), layer->m_playLayer);
        ASSERT_NE(pillar->animationManager(), nullptr);
        EXPECT_EQ(pillar->animationManager()->lastTimeline(), c.running);
        layer->removeFromParent();
    }
}

TEST_F(CourseTest, APatternFileThatCannotBeReadLeavesAGapInTheCourse) {
    setCourse({pattern(0, "missing", 70), pattern(1, "plain", 70)});
    makeLayer();
    for (int tick = 0; tick < 10; ++tick) layer->updatePillars(0);
    // The unreadable pattern still uses up its place in the table and its distance. The spacing
    // starts again from 0, so the next pattern comes 10 ticks later, with no second try at the
    // missing file.
    EXPECT_EQ(layer->curLevelId, 1);
    EXPECT_TRUE(layer->m_pillars.empty());
    EXPECT_EQ(layer->m_moveNum4Game, 0);
    for (int tick = 0; tick < 10; ++tick) layer->updatePillars(0);
    EXPECT_EQ(layer->m_pillars.size(), 1u);
}

TEST_F(CourseTest, APatternNameOfAnyLengthIsReadWhole) {
    const std::string longName(140, 'p');
    const std::filesystem::path folder = std::filesystem::path(GAME_FIXTURE_ROOT) / "spriteBuilder";
    std::filesystem::copy_file(folder / "plain.ccbi", folder / (longName + ".ccbi"),
                               std::filesystem::copy_options::overwrite_existing);
    makeLayer();
    Pillar* pillar = addPattern(longName, {300, 0});
    // Deleted before the assertions, because a failing ASSERT leaves the test at once and the copy
    // would stay in the fixture folder.
    std::filesystem::remove(folder / (longName + ".ccbi"));
    ASSERT_NE(pillar, nullptr);
    EXPECT_EQ(pillar->m_ccbName, longName);
}

TEST_F(CourseTest, RemovingAllPatternsEmptiesTheCourseAndRestartsTheSpacing) {
    setCourse({pattern(0, "plain", 70), pattern(1, "plain", 70), pattern(2, "plain", 70)});
    makeLayer();
    // Patterns come on ticks 10 and 20; the other 5 ticks leave the spacing counter part-way, so
    // the check for 0 below proves a reset.
    for (int tick = 0; tick < 25; ++tick) layer->updatePillars(0);
    ASSERT_EQ(layer->m_pillars.size(), 2u);
    const stage::RefPtr<Pillar> first = layer->m_pillars.front();
    layer->removeAllPipelines();
    EXPECT_TRUE(layer->m_pillars.empty());
    EXPECT_EQ(first->parent(), nullptr);
    EXPECT_EQ(layer->m_moveNum4Game, 0);
    EXPECT_EQ(layer->m_playLayer->children().size(), 1u) << "only the bird is left";
}

TEST_F(CourseTest, TheBackgroundsStand2608ApartAndBothWrapEvery373Ticks) {
    makeLayer();
    EXPECT_EQ(layer->m_animBg1->position().x, 0);
    EXPECT_EQ(layer->m_animBg2->position().x, 2608);
    std::vector<int> wraps;
    float previous = layer->m_animBg1->position().x;
    for (int tick = 1; tick <= 1200; ++tick) {
        layer->updateGroundRunning(0);
        const float x1 = layer->m_animBg1->position().x;
        const float x2 = layer->m_animBg2->position().x;
        ASSERT_EQ(x2 - x1, 2608) << tick;
        // Scrolling only lowers x, so a rise marks a wrap. 373 steps of 7 reach -2611, past -2608,
        // and the next tick, 374, wraps. That tick also scrolls, which puts the background one
        // step ahead, so later wraps come 373 ticks apart.
        if (x1 > previous)
            wraps.push_back(tick);
        previous = x1;
    }
    EXPECT_EQ(wraps, (std::vector<int>{374, 747, 1120}));
}

TEST_F(CourseTest, BeforeTheRunStartsOnlyTheBackgroundsScroll) {
    // Distance 0 would make a pattern on the very first pillar update, so an empty course proves
    // that no such update ran.
    setCourse({pattern(0, "plain", 0)});
    makeLayer();
    ticks(10);
    ASSERT_EQ(layer->m_gameState, GAME_STATE_INIT);
    EXPECT_EQ(layer->m_animBg1->position().x, -70);
    EXPECT_TRUE(layer->m_pillars.empty());
    EXPECT_EQ(layer->m_bird->position(), kStartPoint);
}

}  // namespace
