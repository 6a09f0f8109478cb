// The course runs between the background and the HUD: a pillar passing under the top bar leaves
// the HUD's buttons and count of continues as they are, and the ground strip hides the pillars'
// feet. The game plays the documented flow's first run, whose taps fly several patterns.
#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>

#include "engine/core/view.h"
#include "tests/picture/game_screens.h"

namespace picture_test {
namespace {

// The first run of the flow: play starts at about tick 100, the bird is still flying at 680.
constexpr int kTicks = 680;
constexpr int kPlaying = 3;
// A pattern's pillars stand in the middle of its 120 points, and their bodies are about 106
// wide: a pattern covers a point when its middle is this close to it.
constexpr float kPatternMiddlePt = 60;
constexpr float kCoveringPt = 12;
// A pattern clear of a point: its whole width, and a margin, away.
constexpr float kClearPt = 120;
constexpr float kDesignHeightPt = stage::kDefaultDesignSize.height;
// Two pixels of the same HUD part match when no channel differs by more than this.
constexpr int kChannelTolerance = 24;
// The ground strip's rows in design points (grass top at 106) and the pillar's lilac: blue over
// red by more than this, which neither the grass, the sand nor the ink has.
constexpr float kGroundBottomPt = 4;
constexpr float kGroundTopPt = 100;
constexpr int kLilacBlueOverRed = 40;

struct HudPart {
    const char* name;
    float xPt;
    float yPt;
    float halfWidthPt;  // the square or band compared around the centre
    float halfHeightPt;
    bool lettersOnly;  // compare only the white letters (the count's pill lets the sky through)
};

constexpr HudPart kHudParts[] = {
    {"the new-game button", 150, 1074, 10, 10, false},
    {"the story button", 242, 1074, 10, 10, false},
    {"the leaderboard button", 334, 1074, 10, 10, false},
    {"the count of continues", 564, 1074, 22, 12, true},
};

class CourseInFrontTest : public GameScreensTest {
  protected:
    void SetUp() override {
        GameScreensTest::SetUp();
        ASSERT_TRUE(runGame(WINGBEAT_FLOW_INPUT, kTicks)) << errors();
        ASSERT_EQ(trace.size(), static_cast<std::size_t>(kTicks));
    }
    // The first playing tick at which a pattern's pillars stand over `xPt`, or none.
    std::optional<int> tickCovering(float xPt) const {
        for (int tick = 0; tick < kTicks; ++tick) {
            if (!playing(tick))
                continue;
            for (const auto& x : trace[tick]["pillars"].GetArray()) {
                if (std::abs(x.GetFloat() + kPatternMiddlePt - xPt) <= kCoveringPt)
                    return tick;
            }
        }
        return std::nullopt;
    }
    // The last playing tick before `before` at which no pattern is near `xPt`, or none.
    std::optional<int> tickClearOf(float xPt, int before) const {
        for (int tick = before - 1; tick >= 0; --tick) {
            if (!playing(tick))
                continue;
            bool clear = true;
            for (const auto& x : trace[tick]["pillars"].GetArray())
                clear = clear && std::abs(x.GetFloat() + kPatternMiddlePt - xPt) > kClearPt;
            if (clear)
                return tick;
        }
        return std::nullopt;
    }
    // The middle of the pattern over `xPt` at `tick`.
    float patternMiddleNear(int tick, float xPt) const {
        for (const auto& x : trace[tick]["pillars"].GetArray()) {
            if (std::abs(x.GetFloat() + kPatternMiddlePt - xPt) <= kCoveringPt)
                return x.GetFloat() + kPatternMiddlePt;
        }
        return xPt;
    }
    bool playing(int tick) const {
        return trace[tick].HasMember("state") && trace[tick]["state"].GetInt() == kPlaying;
    }
};

bool matches(stage::Color4 a, stage::Color4 b) {
    return std::abs(a.r - b.r) <= kChannelTolerance && std::abs(a.g - b.g) <= kChannelTolerance &&
           std::abs(a.b - b.b) <= kChannelTolerance;
}

bool isWhite(stage::Color4 c) {
    return c.r > 230 && c.g > 230 && c.b > 230;
}

int rowOf(float designY) {
    return static_cast<int>(std::lround(kDesignHeightPt - designY));
}

TEST_F(CourseInFrontTest, APassingPillarLeavesTheHudsButtonsAndCountAsTheyAre) {
    for (const HudPart& part : kHudParts) {
        SCOPED_TRACE(part.name);
        const std::optional<int> covered = tickCovering(part.xPt);
        ASSERT_TRUE(covered) << "no pattern passes under it in the first run";
        const std::optional<int> clear = tickClearOf(part.xPt, *covered);
        ASSERT_TRUE(clear) << "no playing tick without a pattern near it";
        std::vector<std::string> shots = screenshotAt(*covered);
        for (const std::string& arg : screenshotAt(*clear)) shots.push_back(arg);
        ASSERT_TRUE(runGame(WINGBEAT_FLOW_INPUT, *covered + 1, shots)) << errors();
        const std::optional<stage::Image> over = shot(*covered), alone = shot(*clear);
        ASSERT_TRUE(over && alone);

        int compared = 0, differing = 0;
        for (int y = rowOf(part.yPt + part.halfHeightPt); y < rowOf(part.yPt - part.halfHeightPt);
             ++y) {
            for (int x = static_cast<int>(part.xPt - part.halfWidthPt);
                 x < static_cast<int>(part.xPt + part.halfWidthPt); ++x) {
                if (part.lettersOnly && !isWhite(alone->pixel(x, y)))
                    continue;
                ++compared;
                differing += matches(over->pixel(x, y), alone->pixel(x, y)) ? 0 : 1;
            }
        }
        EXPECT_GT(compared, 0);
        EXPECT_EQ(differing, 0) << differing << " of " << compared
                                << " pixels change when a pillar "
                                << "passes at tick " << *covered << " (alone at tick " << *clear
                                << ")";
    }
}

TEST_F(CourseInFrontTest, TheGroundStripHidesThePillarsFeet) {
    const float storyButtonXPt = kHudParts[1].xPt;
    const std::optional<int> covered = tickCovering(storyButtonXPt);
    ASSERT_TRUE(covered);
    ASSERT_TRUE(runGame(WINGBEAT_FLOW_INPUT, *covered + 1, screenshotAt(*covered))) << errors();
    const std::optional<stage::Image> frame = shot(*covered);
    ASSERT_TRUE(frame);

    const float middle = patternMiddleNear(*covered, storyButtonXPt);
    int lilac = 0, looked = 0;
    for (int y = rowOf(kGroundTopPt); y < rowOf(kGroundBottomPt); ++y) {
        for (int x = static_cast<int>(middle - 40); x < static_cast<int>(middle + 40); ++x) {
            const stage::Color4 c = frame->pixel(x, y);
            ++looked;
            lilac += c.b - c.r > kLilacBlueOverRed ? 1 : 0;
        }
    }
    EXPECT_EQ(lilac, 0) << lilac << " of " << looked << " pixels of the ground strip under the "
                        << "pillar at x " << middle << " (tick " << *covered
                        << ") are the pillar's";
}

}  // namespace
}  // namespace picture_test
