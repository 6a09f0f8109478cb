/*
 * Runs the frame loop: a tick steps the host's phases, the scheduler and the action runner in a
 * fixed order, then swaps scenes and draws. A requested scene waits in m_pendingScene until
 * applyPendingScene makes it the running one, so the old scene is not torn down while timers or
 * actions are being stepped. The public methods defined here check for the main thread before
 * touching any state.
 */
#include "engine/core/engine.h"

#include "engine/base/autorelease_pool.h"
#include "engine/base/log.h"
#include "engine/base/main_thread.h"

namespace stage {

Engine& Engine::shared() {
    requireMainThread("Engine::shared");
    // Never destroyed: nodes released by static destructors still reach the scheduler.
    static Engine* engine = new Engine;
    return *engine;
}

Size Engine::designSize() const {
    requireMainThread("Engine::designSize");
    return m_view ? m_view->designSize() : kDefaultDesignSize;
}

void Engine::setFrameIntervalSec(double seconds) {
    requireMainThread("Engine::setFrameIntervalSec");
    if (seconds <= 0) {
        logError("Engine::setFrameIntervalSec: %f s is not a frame interval; keeping %f s", seconds,
                 m_frameIntervalSec);
        return;
    }
    m_frameIntervalSec = seconds;
}

void Engine::runFirstScene(Scene* scene) {
    requireMainThread("Engine::runFirstScene");
    if (!scene)
        return;
    // With a scene already running the call becomes a queued replacement, so that scene exits at a
    // tick's end and not inside this call.
    if (m_runningScene) {
        replaceScene(scene);
        return;
    }
    m_runningScene = scene;
    scene->onEnterStage();
    if (m_sceneObserver)
        m_sceneObserver(scene);
}

void Engine::replaceScene(Scene* scene) {
    requireMainThread("Engine::replaceScene");
    // The last request before the swap wins; a null one leaves an earlier request standing.
    if (scene)
        m_pendingScene = scene;
}

void Engine::applyPendingScene() {
    if (!m_pendingScene)
        return;
    // The request is taken before any call-back runs, so a replaceScene made while the scenes exit
    // or enter waits for the next tick.
    RefPtr<Scene> next = std::move(m_pendingScene);
    if (RefPtr<Scene> old = std::move(m_runningScene)) {
        old->onExitStage();
        old->cleanup();
    }
    m_runningScene = next;
    next->onEnterStage();
    if (m_sceneObserver)
        m_sceneObserver(next.get());
}

bool Engine::tick() {
    requireMainThread("Engine::tick");
    if (!m_loopRunning)
        return false;
    m_inTick = true;
    ++m_tickCount;
    drainMainThreadTasks();
    if (m_inputPhase)
        m_inputPhase();
    // Timers run before actions, so an action that a timer callback starts on an active node takes
    // its first step in this same tick.
    m_scheduler.update(m_frameIntervalSec);
    m_actionRunner.update(m_frameIntervalSec);
    applyPendingScene();
    if (m_drawPhase)
        m_drawPhase(m_runningScene.get());
    // Drained after drawing, so objects autoreleased during the tick last until the frame is
    // finished.
    AutoreleasePool::framePool().drain();
    m_inTick = false;
    return true;
}

void Engine::reset() {
    requireMainThread("Engine::reset");
    m_pendingScene.reset();
    // The scene goes before the two clear() calls, so timers and actions started by its exit
    // call-backs are dropped as well.
    if (RefPtr<Scene> old = std::move(m_runningScene)) {
        old->onExitStage();
        old->cleanup();
    }
    m_scheduler.clear();
    m_actionRunner.clear();
    m_view.reset();
    m_inputPhase = nullptr;
    m_drawPhase = nullptr;
    m_sceneObserver = nullptr;
    m_frameIntervalSec = kTickSec;
    m_loopRunning = true;
    m_tickCount = 0;
    AutoreleasePool::framePool().drain();
}

}  // namespace stage
