// TouchDispatcher: takes the host's raw touches and hands them to the listeners of the running
// scene's nodes.
//
// Priority follows the scene graph: the node drawn last (on top) is asked first, that is the
// reverse of the draw order (render/draw_tree.h: children with a negative z order behind their
// parent, then the parent, then its other children, z ascending, ties in the order added).
// Listeners of one node are asked in the order they were added. Only nodes that are running and
// visible, with every ancestor visible, are offered a new touch. A touch's later phases go to the
// listeners that claimed it, while they stay attached and their node stays running.
//
// The host queues touches as they arrive; they are delivered in the engine's input phase (after
// the main-thread tasks, before the scheduler) once installInputPhase() has been called.
// Adding and removing listeners, or removing nodes, from inside any handler is safe: a listener
// removed during a dispatch is not called again, one added is first offered the next touch.
//
// Listeners keep their node alive; the dispatcher drops every listener of a node that nothing
// else holds any more (removed from the scene and let go), at the start of each input phase.
//
// Process-wide, like the engine that drives it. Main thread only.
#pragma once

#include <map>
#include <vector>

#include "engine/base/ref_ptr.h"
#include "engine/input/touch.h"
#include "engine/input/touch_listener.h"

namespace stage {

class Node;
class Scene;

class TouchDispatcher {
  public:
    static TouchDispatcher& shared();

    // Attaches `listener` to `node`. A listener belongs to one node; attaching it again is
    // refused (logged).
    void addListener(TouchListener* listener, Node* node);
    // Detaches one listener; its claims end without a cancelled phase.
    void removeListener(TouchListener* listener);
    // Detaches every listener of `node`.
    void removeListenersOf(const Node* node);
    // Attached listeners, including those of nodes not in the scene.
    int listenerCount() const;

    // Queues a raw touch for the next input phase (the host's entry).
    void queueTouch(const Touch& touch);
    int queuedTouchCount() const { return static_cast<int>(m_queue.size()); }
    // Delivers every queued touch, in arrival order, to the running scene.
    void deliverQueuedTouches();
    // Delivers one touch at once to the running scene.
    void dispatch(const Touch& touch);
    // Makes the engine's input phase deliver the queued touches (again after Engine::reset()).
    void installInputPhase();

    // Forgets every listener, claim and queued touch (between runs and tests).
    void reset();

  private:
    TouchDispatcher() = default;

    std::vector<RefPtr<TouchListener>> listenersByPriority(Scene* scene);
    void offerBegan(const Touch& touch, Scene* scene);
    void forwardToClaimers(const Touch& touch);
    void dropUnownedNodes();
    void compact();

    std::vector<RefPtr<TouchListener>> m_listeners;              // in the order they were added
    std::map<int, std::vector<RefPtr<TouchListener>>> m_claims;  // touch id -> claimers
    std::vector<Touch> m_queue;
    int m_dispatchDepth = 0;  // detached listeners are erased only when no dispatch is running
};

}  // namespace stage
