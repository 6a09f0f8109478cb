// ActionRunner: advances every running action once per tick.
//
// Actions of inactive nodes (not in the running scene, or paused) wait. An action started
// while the runner is stepping first advances in the next tick. Stopping actions or removing
// nodes from inside a step (an action that removes its own node) is safe: the node and the
// action stay alive until the step returns, and a stopped action takes no further step.
//
// Each node's actions are found through the node itself, so stopping and forgetting cost the
// node's own actions, not every running one: tearing down N nodes is linear. Stopped entries
// leave the run order in batches (at the end of a tick, or once they outnumber the running
// ones); outside a tick a stopped action is released at once.
// Main thread only.
#pragma once

#include <vector>

#include "engine/base/ref_ptr.h"
#include "engine/core/action.h"
#include "engine/core/entry_lists.h"

namespace stage {

class Node;
struct NodeActions;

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
    // Stops `entry` and takes it out of its node's list; outside a tick its action is handed to
    // `released`, for the caller to let go once the books are straight.
    void markStopped(Entry& entry, std::vector<RefPtr<Action>>& released);
    // The same for an entry already taken out of its node's list.
    void stopUnlisted(Entry& entry, std::vector<RefPtr<Action>>& released);
    // Stops the entries of `target` that `which` picks.
    template <class Pick>
    void stopWhere(const Node* target, Pick which);
    friend struct NodeActions;
    // The node's running entries, made on first use; dropEntries when the last one stops.
    NodeActions& entriesFor(const Node* target);
    void dropEntries(const Node* target);
    enum class Compaction { WhenWorthIt, Now };
    void compact(Compaction when = Compaction::WhenWorthIt);

    std::vector<SmallBlockPtr<Entry>> m_entries;  // run order; stable addresses
    std::size_t m_stoppedCount = 0;               // stopped entries still in m_entries
    EntryGraveyard<Entry> m_finished;
    bool m_inTick = false;
};

// One node's running entries, kept on the node (Node::m_actionEntries).
struct NodeActions : SmallBlockAllocated {
    NodeEntryList<ActionRunner::Entry> entries;
};

}  // namespace stage
