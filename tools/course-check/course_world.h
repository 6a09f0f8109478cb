// CourseWorld: the real game's gameplay layer, run headless in this process, for the course
// checker. It reads the packaged tree (or a fixture tree laid over it), starts a run from a
// fresh installation and lets the course scroll: the pillar stream, the pattern timelines and
// the scoring test run as the game runs them, while the bird's flight (the game's own
// BirdFlight) and its tests are left to the caller, who may try many birds against the same
// course on every tick.
//
//   CourseWorld world;
//   if (!world.start(options, error)) { ... }
//   flight.step(pose, world.visibleHeight()); world.placeBird(pose); ... // try a bird
//   world.advance();                                                 // then the course moves on
//
// Ticks are counted from the one on which play started (tick 0); a tap delivered before tick T
// is taken by tick T's flight step, as in an input script. One world per process: the engine
// is process-wide.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Classes/game/GameLayer.h"

namespace coursecheck {

// Where the game's files come from.
struct WorldOptions {
    std::string resourceRoot;              // holds the search paths below
    std::vector<std::string> searchPaths;  // under the root, searched in order
    std::string coursePath;                // a course file in place of xml/block_test.xml
    // The run starts as after a run that ended at this score: from its checkpoint (0: the
    // first run of a fresh installation).
    int restartScore = 0;
};

// One pattern of the course while it is on screen.
struct LivePattern {
    int id = 0;
    Pillar* pillar = nullptr;  // borrowed from the layer's list
};

class CourseWorld {
  public:
    CourseWorld();
    ~CourseWorld();
    CourseWorld(const CourseWorld&) = delete;
    CourseWorld& operator=(const CourseWorld&) = delete;

    // Reads the configuration, makes a gameplay scene from a fresh installation (its settings
    // in a scratch folder removed with the world; a restart score stored as the game stores
    // it) and runs the game's own ticks until play starts. False with `error` when the files do not
    // make a course.
    bool start(const WorldOptions& options, std::string& error);

    // Moves the course on by one tick: the scoring test of the tick, then the game's timers and
    // actions (the bird's update no longer runs on its own).
    void advance();
    // One whole tick of the game with the bird flown by the game itself: a tap on the HUD's
    // button first when `tap`, then the layer's update (flight, collisions, scoring), then
    // `afterUpdate` (the bird and the patterns as that update's tests saw them), then the timers
    // and actions.
    template <class AfterUpdate>
    void play(bool tap, AfterUpdate&& afterUpdate) {
        if (tap)
            tapHud();
        m_layer->update(kTickSec);
        afterUpdate();
        tickEngine();
    }

    GameLayer& layer() { return *m_layer; }
    // The tick the next advance() runs, counted from the one on which play started (0).
    int tick() const { return m_tick; }
    // Number of patterns in the course and the live ones, oldest first.
    int courseLength() const;
    std::vector<LivePattern> livePatterns() const;
    // Where the bird is now and its flight: at the start, those play started with.
    BirdPose birdPose() const;
    const BirdFlight& birdFlight() const { return m_layer->flight(); }
    // Puts the bird at `pose`, where the game's tests of the bird look for it.
    void placeBird(const BirdPose& pose);
    // The screen's height above which the ceiling rule drops taps, design points.
    float visibleHeight() const;
    // The bird's x (it never changes) and the radius of its circle, design points.
    float birdX() const;
    float birdRadius() const;
    // True when some sprite of `pillar` still reaches the bird's circle's x range.
    bool withinReach(const Pillar& pillar) const;
    // True when every sprite of `pillar` lies left of the bird's circle: it can touch no more.
    bool behindBird(const Pillar& pillar) const;
    // Height of the middle of the widest free interval between the pattern's sprites, from the
    // bottom to the top of the screen, design points: where a flight through it aims.
    float gapCentre(const Pillar& pillar) const;

  private:
    static constexpr float kTickSec = 1.0f / 60;
    void tapHud();
    // The engine's tick (timers, actions) and the list of live patterns brought up to date.
    void tickEngine();

    struct Scratch;
    std::unique_ptr<Scratch> m_scratch;
    stage::RefPtr<GameLayer> m_layer;
    int m_tick = 0;
};

}  // namespace coursecheck
