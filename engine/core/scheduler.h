// Scheduler: the per-tick update call-backs and the interval timers of nodes.
//
// Each tick runs, in this order: the update call-back of every node that asked for one (in the
// order they asked), then the timers in the order they were first scheduled. Scheduling a timer
// that is already scheduled keeps its place and takes the new interval. Only active nodes (in
// the running scene and not paused) are served; an inactive node's timers do not advance.
//
// Scheduling, unscheduling and removing nodes from inside any call-back is safe: a timer added
// during a tick first runs in the next one; one removed during a tick does not run again.
//
// Each node's updates and timers are found through the node itself, so finding, unscheduling
// and forgetting cost the node's own entries, not every entry: tearing down N nodes is linear.
// Removed entries leave the run order in batches (at the end of a tick, or once they outnumber
// the live ones); their call-backs are released at once outside a tick.
// Main thread only.
#pragma once

#include <functional>
#include <vector>

#include "engine/core/entry_lists.h"
#include "engine/core/node.h"

namespace stage {

class Scheduler {
  public:
    using Callback = std::function<void(float dtSec)>;
    static constexpr int kRepeatForever = -1;

    // Calls target->update(dt) every tick. Once per node, however often it is asked.
    void scheduleUpdate(Node* target);
    void unscheduleUpdate(Node* target);
    bool hasUpdate(const Node* target) const;

    // Calls `callback` every `intervalSec` seconds (0: every tick) of the target's active time,
    // `repeatCount` times or forever. The callback receives the interval that elapsed.
    void schedule(Node* target, TimerKey key, Callback callback, double intervalSec,
                  int repeatCount);
    void unschedule(const Node* target, const TimerKey& key);
    void unscheduleAll(const Node* target);
    bool isScheduled(const Node* target, const TimerKey& key) const;
    int timerCount() const;

    // Drops everything of a node that is being destroyed.
    void forget(const Node* target);
    // Drops every update and timer (used when the engine is reset between runs or tests).
    void clear();

    // One tick of `dtSec` seconds.
    void update(double dtSec);

  private:
    struct Timer {
        Node* target;  // borrowed: a node unschedules everything when destroyed
        TimerKey key;
        Callback callback;
        double intervalSec;
        double elapsedSec = 0;
        int remaining;  // kRepeatForever, or the number of calls still to make
        bool removed = false;
    };
    struct UpdateEntry {
        Node* target;  // borrowed, as above
        bool removed = false;
    };
    friend struct NodeTimers;

    Timer* findTimer(const Node* target, const TimerKey& key) const;
    // Marks `timer` removed and takes it out of its node's entries; its call-back is handed to
    // `released` (outside a tick) so that the caller destroys it once the books are straight.
    void removeTimer(Timer& timer, std::vector<Callback>& released);
    // The node's entries, made on first use.
    NodeTimers& entriesFor(const Node* target);
    void dropEntriesIfEmpty(const Node* target);
    enum class Compaction { WhenWorthIt, Now };
    void compact(Compaction when = Compaction::WhenWorthIt);

    std::vector<SmallBlockPtr<UpdateEntry>> m_updates;  // run order; stable addresses
    std::vector<SmallBlockPtr<Timer>> m_timers;         // stable while call-backs run
    std::size_t m_removedCount = 0;                     // removed entries still in the two lists
    EntryGraveyard<Timer> m_removedTimers;
    bool m_inTick = false;  // entries are only erased between ticks, never under a running loop
};

// One node's live entries, kept on the node (Node::m_timerEntries).
struct NodeTimers : SmallBlockAllocated {
    Scheduler::UpdateEntry* update = nullptr;
    NodeEntryList<Scheduler::Timer> timers;  // in the order first scheduled
};

}  // namespace stage
