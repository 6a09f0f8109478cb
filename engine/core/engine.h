// Engine: the frame loop and what it drives — the running scene, the scheduler, the action
// runner, the view.
//
// One tick is one frame at a fixed step (1/60 s unless set otherwise), whatever the wall clock
// did. Within a tick, in order:
//   1. tasks posted to the main thread (runOnMainThread);
//   2. touch events (the host's input phase);
//   3. the scheduler: node updates, then interval timers;
//   4. the action runner;
//   5. a scene replacement requested during the tick;
//   6. drawing (the host's draw phase);
//   7. draining the autorelease pool.
// While the loop is stopped (the app is in the background) tick() does nothing at all.
// Main thread only; process-wide.
#pragma once

#include <cstdint>
#include <functional>

#include "engine/base/geometry.h"
#include "engine/base/ref_ptr.h"
#include "engine/core/action_runner.h"
#include "engine/core/layer.h"
#include "engine/core/scheduler.h"
#include "engine/core/view.h"

namespace stage {

// The fixed step of one tick in seconds: 60 ticks a second, whatever the wall clock does.
inline constexpr double kTickSec = 1.0 / 60.0;

class Engine {
  public:
    static Engine& shared();

    // Runs `scene` at once as the first scene (the start of the app).
    void runFirstScene(Scene* scene);
    // Replaces the running scene at the end of the current tick (or of the next tick when
    // called between ticks). The old scene exits and is cleaned up.
    void replaceScene(Scene* scene);
    Scene* runningScene() const { return m_runningScene.get(); }

    View* view() const { return m_view.get(); }
    void setView(View* view) { m_view = view; }
    // The canvas in design points: the view's design size, or 640×1136 before a view exists.
    Size designSize() const;
    Size visibleSize() const { return designSize(); }
    Vec2 visibleOrigin() const { return {0, 0}; }

    // Seconds per tick (kTickSec by default).
    void setFrameIntervalSec(double seconds);
    double frameIntervalSec() const { return m_frameIntervalSec; }

    void stopLoop() { m_loopRunning = false; }
    void startLoop() { m_loopRunning = true; }
    bool isLoopRunning() const { return m_loopRunning; }

    // Runs one tick when the loop is running; returns whether it ran.
    bool tick();
    // Ticks run so far.
    std::uint64_t tickCount() const { return m_tickCount; }
    bool isInTick() const { return m_inTick; }

    // The hosts' phases of the tick.
    void setInputPhase(std::function<void()> phase) { m_inputPhase = std::move(phase); }
    void setDrawPhase(std::function<void(Scene*)> phase) { m_drawPhase = std::move(phase); }
    // Called with the scene each time a replacement takes effect (the runner traces it).
    void setSceneChangeObserver(std::function<void(Scene*)> observer) {
        m_sceneObserver = std::move(observer);
    }

    Scheduler& scheduler() { return m_scheduler; }
    ActionRunner& actionRunner() { return m_actionRunner; }

    // Ends the running scene and forgets every timer, action, phase and the view: a fresh
    // engine for the next test or run. The loop runs again afterwards.
    void reset();

  private:
    Engine() = default;
    void applyPendingScene();

    Scheduler m_scheduler;
    ActionRunner m_actionRunner;
    RefPtr<Scene> m_runningScene;
    RefPtr<Scene> m_pendingScene;
    RefPtr<View> m_view;
    double m_frameIntervalSec = kTickSec;
    bool m_loopRunning = true;
    bool m_inTick = false;
    std::uint64_t m_tickCount = 0;
    std::function<void()> m_inputPhase;
    std::function<void(Scene*)> m_drawPhase;
    std::function<void(Scene*)> m_sceneObserver;
};

}  // namespace stage
