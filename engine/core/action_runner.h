// ActionRunner: advances every running action once per tick.
//
// Actions of inactive nodes (not in the running scene, or paused) wait. An action started
// while the runner is stepping first advances in the next tick. Stopping actions or removing
// nodes from inside a step (an action that removes its own node) is safe: the node and the
// action stay alive until the step returns, and a stopped action takes no further step.
// Main thread only.
#pragma once

#include <vector>

#include "engine/base/ref_ptr.h"
#include "engine/core/action.h"

namespace stage {

class Node;

class ActionRunner {
  public:
    // Starts `action` on `target` from its beginning.
    void run(Node* target, Action* action);
    void stop(const Node* target, Action* action);
    void stopAll(const Node* target);
    void stopByTag(const Node* target, int tag);
    int countFor(const Node* target) const;
    int runningCount() const;

    // Drops the actions of a node that is being destroyed.
    void forget(const Node* target);
    // Drops every action (engine reset).
    void clear();

    // One tick of `dtSec` seconds.
    void update(double dtSec);

  private:
    struct Entry {
        Node* target;  // borrowed: a node forgets its actions when destroyed
        RefPtr<Action> action;
        bool stopped = false;
    };
    void markStopped(Entry& entry);
    void compact();

    std::vector<Entry> m_entries;
    bool m_inTick = false;
    bool m_needsCompaction = false;
};

}  // namespace stage
