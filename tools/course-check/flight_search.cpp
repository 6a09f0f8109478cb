/*
 * Searches for taps by flying many candidates side by side through one scrolling course. On every
 * tick each surviving flight is copied, stepped with and without a tap, placed as the world's only
 * bird and tested; the survivors are merged by state and thinned out by phase. Only then does the
 * world advance, so all candidates meet the patterns at the same positions. Taps are kept in a
 * shared tree of parent links, and the chosen flight's branch is read back when the segment ends.
 */
#include "tools/course-check/flight_search.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <unordered_map>

#include "Classes/game/Bird.h"
#include "Classes/game/Pillar.h"

namespace coursecheck {
namespace {

// The search taps at most every 6 ticks (10 taps a second, as a quick player does).
constexpr int kTapIntervalTicks = 6;
// Flights kept per tick in each phase of the flap (6 ticks wide; the 7th holds the dives).
constexpr int kFlightsPerPhase = 40;
constexpr int kPhaseTicks = 6;
constexpr int kPhases = 7;
// 6 * 6 = 36. Higher flap counts are capped to this, so 36 / 6 = 6 is the last phase's index and
// all longer dives share it.
constexpr int kLastPhaseFlapFrames = kPhaseTicks * (kPhases - 1);
// A segment whose last pattern has not passed the bird this long after it appeared has lost its
// way (a course with a gap in its ids).
constexpr int kSegmentLimitTicks = 60 * 60;

// One candidate. It is copied for each branch, so it holds only an index into the plan, not its
// list of taps.
struct Flight {
    BirdPose pose;
    BirdFlight motion;  // the game's own flight state, stepped by its own code
    int brains = 0;
    int lastBrainId = -1;  // brains are met in course order; each is counted once
    int plan = -1;         // the last tap of its plan (index into the plan tree), -1: none
};

// A node of the tap tree. Flights with a common past share its nodes, and nodes of flights that
// died stay until the search ends.
struct PlanStep {
    int tick;
    int parent;
};

// Flights with equal keys are treated as one. The low 4 bits hold the forbid frames, which must
// stay within 0 to 15, the next 12 the capped flap frames, and y rounded to a whole point lies
// above them. The 1 << 20 offset keeps a y below zero positive. Rotation and brains are not part
// of the key.
std::uint64_t stateKey(const Flight& flight) {
    const auto y = static_cast<std::int64_t>(std::lround(flight.pose.y)) + (1 << 20);
    const int frames = std::min(flight.motion.m_flapFrames, kLastPhaseFlapFrames);
    return (static_cast<std::uint64_t>(y) << 16) | (static_cast<std::uint64_t>(frames) << 4) |
           static_cast<std::uint64_t>(flight.motion.m_touchForbidFrames);
}

// Good for one run(): the counts and the plan pile up in its members, and the world it borrows is
// left scrolled on.
class SegmentSearch {
  public:
    SegmentSearch(CourseWorld& world, int checkpoint, int nextCheckpoint) : m_world(world) {
        m_result.checkpoint = checkpoint;
        m_result.nextCheckpoint = nextCheckpoint;
    }

    SegmentResult run() {
        Flight first;
        first.pose = m_world.birdPose();
        first.motion = m_world.birdFlight();
        m_startY = first.pose.y;
        std::vector<Flight> flights{first};
        const int lastId = m_result.nextCheckpoint - 1;
        // The tick on which the last pattern was first seen, -1 until then.
        int lastSeenAt = -1;
        while (true) {
            const int tick = m_world.tick();
            const std::vector<LivePattern> live = m_world.livePatterns();
            // Asked before the step, so the flights at hand are those that outlived the last
            // pattern.
            if (lastPatternBehind(live, lastId))
                return finish(best(flights));
            // A later id starts the clock as well, in case the course has no pattern with exactly
            // this id.
            if (lastSeenAt < 0 && !live.empty() && live.back().id >= lastId)
                lastSeenAt = tick;
            if (lastSeenAt >= 0 && tick - lastSeenAt > kSegmentLimitTicks)
                return failed("pattern " + std::to_string(lastId) + " never passes the bird");
            flights = step(flights, live, tick, aim(live));
            if (flights.empty()) {
                m_result.failedTick = tick;
                m_result.failedPattern = patternInFront(live);
                return failed("no flight gets past tick " + std::to_string(tick));
            }
            // Must follow the step of all flights, or they would be tested against different
            // courses.
            m_world.advance();
        }
    }

  private:
    bool lastPatternBehind(const std::vector<LivePattern>& live, int id) const {
        for (const LivePattern& pattern : live) {
            if (pattern.id == id)
                return m_world.behindBird(*pattern.pillar);
        }
        // The id is not on screen: it has passed if the oldest live pattern is beyond it. For id
        // 11, live patterns 12 and 13 mean yes, 9 and 10 mean no, and an empty screen means no.
        return !live.empty() && live.front().id > id;
    }

    // The list is oldest first, so the first pattern not yet behind is the nearest, and may be one
    // the bird is inside.
    int patternInFront(const std::vector<LivePattern>& live) const {
        for (const LivePattern& pattern : live) {
            if (!m_world.behindBird(*pattern.pillar))
                return pattern.id;
        }
        return -1;
    }

    float aim(const std::vector<LivePattern>& live) const {
        for (const LivePattern& pattern : live) {
            if (!m_world.behindBird(*pattern.pillar))
                return m_world.gapCentre(*pattern.pillar);
        }
        // With nothing ahead the flights hold around the height they started at.
        return m_startY;
    }

    // One step of `flight` (with or without a tap) through the game's flight code and tests;
    // false when the bird touched the ground or a pillar.
    bool fly(Flight& flight, bool tap, const std::vector<LivePattern>& live, int tick) {
        GameLayer& game = m_world.layer();
        flight.motion.m_flapRequested = tap;
        flight.motion.step(flight.pose, m_world.visibleHeight());
        // The layer's tests look at the bird in the scene, so this flight has to be put there
        // before any of them is asked.
        m_world.placeBird(flight.pose);
        // The pattern to blame if the flight ends: the one touched, else the first within reach. A
        // fall to the ground with none in reach is charged to nobody.
        int metId = -1;
        bool ended = game.isBirdDownBottom();
        for (const LivePattern& pattern : live) {
            if (!m_world.withinReach(*pattern.pillar))
                continue;
            // Counted per step, so a flight that spends 20 ticks beside a pattern adds 20.
            ++m_result.patterns[pattern.id].met;
            if (metId < 0)
                metId = pattern.id;
            if (!ended && game.birdTouchesPillar(*pattern.pillar)) {
                ended = true;
                metId = pattern.id;
            }
            // A brain can be touched on several ticks in a row; the growing id makes it count
            // once.
            if (!ended && pattern.id > flight.lastBrainId &&
                game.birdTouchesBrain(*pattern.pillar)) {
                ++flight.brains;
                flight.lastBrainId = pattern.id;
            }
        }
        if (ended) {
            if (metId >= 0)
                ++m_result.patterns[metId].ended;
            return false;
        }
        // Only a tap the flight survived enters the tree.
        if (tap)
            flight.plan = addStep(tick, flight.plan);
        return true;
    }

    int addStep(int tick, int parent) {
        m_plan.push_back({tick, parent});
        return static_cast<int>(m_plan.size()) - 1;
    }

    std::vector<Flight> step(const std::vector<Flight>& flights,
                             const std::vector<LivePattern>& live, int tick, float goal) {
        std::unordered_map<std::uint64_t, Flight> next;
        for (const Flight& flight : flights) {
            for (const bool tap : {false, true}) {
                if (tap && flight.motion.m_flapFrames < kTapIntervalTicks)
                    continue;
                Flight moved = flight;
                if (!fly(moved, tap, live, tick))
                    continue;
                // Of two flights in the same state the first stays, unless the later one has more
                // brains.
                auto [at, inserted] = next.emplace(stateKey(moved), moved);
                if (!inserted && moved.brains > at->second.brains)
                    at->second = moved;
            }
        }
        std::vector<std::vector<Flight>> phases(kPhases);
        for (auto& [key, flight] : next) {
            const int frames = std::min(flight.motion.m_flapFrames, kLastPhaseFlapFrames);
            // For example, 8 flap frames go to phase 1 and 36 or more to phase 6.
            phases[static_cast<std::size_t>(frames / kPhaseTicks)].push_back(flight);
        }
        // At most 7 * 40 = 280 flights go on. The quota per phase keeps some flights of every flap
        // stage alive even when another stage lies closer to the goal.
        std::vector<Flight> kept;
        for (std::vector<Flight>& phase : phases) {
            const auto closer = [goal](const Flight& a, const Flight& b) {
                const float da = std::fabs(a.pose.y - goal), db = std::fabs(b.pose.y - goal);
                if (da != db)
                    return da < db;
                // Keys are unique among the merged flights, so the tie-break makes the result
                // independent of the hash map's order.
                return stateKey(a) < stateKey(b);  // the same order on every run
            };
            const std::size_t keep = std::min<std::size_t>(phase.size(), kFlightsPerPhase);
            std::partial_sort(phase.begin(), phase.begin() + static_cast<std::ptrdiff_t>(keep),
                              phase.end(), closer);
            kept.insert(kept.end(), phase.begin(),
                        phase.begin() + static_cast<std::ptrdiff_t>(keep));
        }
        return kept;
    }

    // The flight with the most brains, then the one nearest the start height.
    const Flight* best(const std::vector<Flight>& flights) const {
        const Flight* chosen = nullptr;
        for (const Flight& flight : flights) {
            if (!chosen || flight.brains > chosen->brains ||
                (flight.brains == chosen->brains &&
                 std::fabs(flight.pose.y - m_startY) < std::fabs(chosen->pose.y - m_startY)))
                chosen = &flight;
        }
        return chosen;
    }

    SegmentResult finish(const Flight* chosen) {
        if (!chosen) {
            m_result.failedTick = m_world.tick();
            m_result.problem = "no flight reaches the end of the segment";
            return m_result;
        }
        std::vector<int> taps;
        // Walks from the last tap back to the first, giving for example 40, 12; the insertion
        // below reverses that to 12, 40.
        for (int at = chosen->plan; at >= 0; at = m_plan[static_cast<std::size_t>(at)].parent)
            taps.push_back(m_plan[static_cast<std::size_t>(at)].tick);
        m_result.taps.insert(m_result.taps.end(), taps.rbegin(), taps.rend());
        m_result.passed = true;
        return m_result;
    }

    // passed keeps its default of false, and the counts gathered so far are returned with the
    // problem.
    SegmentResult failed(const std::string& problem) {
        m_result.problem = problem;
        return m_result;
    }

    CourseWorld& m_world;
    SegmentResult m_result;
    std::vector<PlanStep> m_plan;
    float m_startY = 0;
};

}  // namespace

// The world must have been started at `checkpoint` and cannot be searched again from there
// afterwards, as its course has moved on.
SegmentResult flySegment(CourseWorld& world, int checkpoint, int nextCheckpoint) {
    return SegmentSearch(world, checkpoint, nextCheckpoint).run();
}

}  // namespace coursecheck
