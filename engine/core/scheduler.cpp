/*
 * Runs the per-tick updates and interval timers of nodes. Two run-order lists own the entries,
 * while each node points to a NodeTimers listing its own live ones, so lookups do not walk the run
 * order. Removal has two steps: the entry is flagged, counted and unlinked from its node, then a
 * compaction erases it. The run-order lists do not shrink during a tick, which keeps the loops'
 * indices and entries valid.
 */
#include "engine/core/scheduler.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "engine/base/ref_ptr.h"
#include "engine/core/tick_tolerance.h"

namespace stage {

void Scheduler::scheduleUpdate(Node* target) {
    if (!target || hasUpdate(target))
        return;
    // Each entry has its own block, so growing the list moves only pointers and the node's pointer
    // to the entry stays good.
    m_updates.push_back(makeSmallBlock<UpdateEntry>(UpdateEntry{target}));
    entriesFor(target).update = m_updates.back().get();
}

NodeTimers& Scheduler::entriesFor(const Node* target) {
    if (!target->m_timerEntries)
        target->m_timerEntries = new NodeTimers;
    return *target->m_timerEntries;
}

void Scheduler::unscheduleUpdate(Node* target) {
    NodeTimers* entries = target->m_timerEntries;
    if (!entries || !entries->update)
        return;
    entries->update->removed = true;
    entries->update = nullptr;
    ++m_removedCount;
    dropEntriesIfEmpty(target);
    compact();
}

bool Scheduler::hasUpdate(const Node* target) const {
    return target->m_timerEntries && target->m_timerEntries->update;
}

Scheduler::Timer* Scheduler::findTimer(const Node* target, const TimerKey& key) const {
    if (!target->m_timerEntries)
        return nullptr;
    for (Timer* timer : target->m_timerEntries->timers) {
        if (timer->key == key)
            return timer;
    }
    return nullptr;
}

void Scheduler::schedule(Node* target, TimerKey key, Callback callback, double intervalSec,
                         int repeatCount) {
    if (!target || !callback)
        return;
    if (intervalSec < 0)
        intervalSec = 0;
    if (Timer* existing = findTimer(target, key)) {
        // Elapsed time is left alone: a timer 0.4 s into its wait that is given an interval of 0.5
        // s fires after another 0.1 s.
        existing->intervalSec = intervalSec;
        existing->callback = std::move(callback);
        existing->remaining = repeatCount;
        return;
    }
    m_timers.push_back(makeSmallBlock<Timer>(
        Timer{target, std::move(key), std::move(callback), intervalSec, 0, repeatCount}));
    entriesFor(target).timers.push_back(m_timers.back().get());
}

// The timer must still be live and listed under its node, because the erase needs a found
// position. Callers follow up with dropEntriesIfEmpty, since this may have been the node's last
// entry.
void Scheduler::removeTimer(Timer& timer, std::vector<Callback>& released) {
    timer.removed = true;
    ++m_removedCount;
    if (NodeTimers* entries = timer.target->m_timerEntries) {
        NodeEntryList<Timer>& timers = entries->timers;
        timers.erase(std::find(timers.begin(), timers.end(), &timer));
    }
    // A running call-back is never destroyed under itself: during a tick they wait for the
    // compaction at its end.
    if (!m_inTick)
        released.push_back(std::move(timer.callback));
}

void Scheduler::dropEntriesIfEmpty(const Node* target) {
    NodeTimers* entries = target->m_timerEntries;
    if (entries && !entries->update && entries->timers.empty()) {
        target->m_timerEntries = nullptr;
        delete entries;
    }
}

void Scheduler::unschedule(const Node* target, const TimerKey& key) {
    // Declared first so that it is destroyed last: a closure may release a node and re-enter the
    // scheduler, whose lists and counts are consistent by then.
    std::vector<Callback> released;
    if (Timer* timer = findTimer(target, key))
        removeTimer(*timer, released);
    dropEntriesIfEmpty(target);
    compact();
}

void Scheduler::unscheduleAll(const Node* target) {
    std::vector<Callback> released;
    if (!target->m_timerEntries)
        return;
    // A copy, because removeTimer erases from the node's own list while this loop runs.
    const NodeEntryList<Timer> timers = target->m_timerEntries->timers;
    for (Timer* timer : timers) removeTimer(*timer, released);
    dropEntriesIfEmpty(target);
    compact();
}

bool Scheduler::isScheduled(const Node* target, const TimerKey& key) const {
    return findTimer(target, key) != nullptr;
}

int Scheduler::timerCount() const {
    int count = 0;
    for (const auto& timer : m_timers) count += timer->removed ? 0 : 1;
    return count;
}

void Scheduler::forget(const Node* target) {
    const std::unique_ptr<NodeTimers> entries(std::exchange(target->m_timerEntries, nullptr));
    if (!entries)
        return;
    std::vector<Callback> released;
    if (entries->update) {
        entries->update->removed = true;
        ++m_removedCount;
    }
    for (Timer* timer : entries->timers) {
        timer->removed = true;
        ++m_removedCount;
        if (!m_inTick)
            released.push_back(std::move(timer->callback));
    }
    compact();
}

void Scheduler::clear() {
    // Only a live entry's node is sure to exist: a removed one's may be gone.
    for (auto& entry : m_updates) {
        // A node with several entries frees its NodeTimers at the first; the later ones exchange
        // out null, which delete ignores.
        if (!entry->removed)
            delete std::exchange(entry->target->m_timerEntries, nullptr);
        entry->removed = true;
    }
    for (auto& timer : m_timers) {
        if (!timer->removed)
            delete std::exchange(timer->target->m_timerEntries, nullptr);
        timer->removed = true;
    }
    m_removedCount = m_updates.size() + m_timers.size();
    compact(Compaction::Now);
}

void Scheduler::update(double dtSec) {
    m_inTick = true;
    const float dt = static_cast<float>(dtSec);
    // Counted up front, so updates added during this loop wait for the next tick.
    const std::size_t updateCount = m_updates.size();
    for (std::size_t i = 0; i < updateCount; ++i) {
        UpdateEntry& entry = *m_updates[i];
        // The flag is tested first, before the target is touched: a removed entry's node may
        // already be destroyed.
        if (entry.removed || !entry.target->isActive())
            continue;
        // The update may drop the last reference to its own node, so this holds one until the call
        // returns.
        RefPtr<Node> keepAlive(entry.target);
        keepAlive->update(dt);
    }
    const std::size_t timerCountAtStart = m_timers.size();
    std::vector<Callback> released;  // stays empty during the tick
    for (std::size_t i = 0; i < timerCountAtStart; ++i) {
        Timer& timer = *m_timers[i];
        if (timer.removed || !timer.target->isActive())
            continue;
        timer.elapsedSec += dtSec;
        if (timer.elapsedSec + kTickSumToleranceSec < timer.intervalSec)
            continue;
        const double firedSec = timer.intervalSec > 0 ? timer.intervalSec : dtSec;
        // The overshoot carries over: 0.52 s elapsed against 0.5 s leaves 0.02 s. A timer fires at
        // most once a tick, so 0.35 s against 0.1 s leaves 0.25 s for later ticks. The clamp
        // covers firing slightly early within the tolerance.
        timer.elapsedSec = std::max(0.0, timer.elapsedSec - firedSec);
        RefPtr<Node> keepAlive(timer.target);
        // Removed before the call, so the call-back can schedule the same key anew. Inside a tick
        // removeTimer leaves the closure in place for the call below.
        if (timer.remaining > 0 && --timer.remaining == 0) {
            removeTimer(timer, released);
            dropEntriesIfEmpty(timer.target);
        }
        timer.callback(static_cast<float>(firedSec));
    }
    m_inTick = false;
    compact(Compaction::Now);
}

void Scheduler::compact(Compaction when) {
    // Between ticks removed entries go in batches, once they outnumber the live ones, so that
    // removing N entries one by one costs O(N) in all.
    const std::size_t total = m_updates.size() + m_timers.size();
    // With 10 entries, 4 removed ones wait (8 < 10) and the fifth triggers the sweep.
    if (m_inTick || m_removedCount == 0 ||
        (when == Compaction::WhenWorthIt && 2 * m_removedCount < total))
        return;
    m_updates.erase(std::remove_if(m_updates.begin(), m_updates.end(),
                                   [](const auto& e) { return e->removed; }),
                    m_updates.end());
    // Removed timers leave the list before their call-backs are destroyed: a closure may hold the
    // last reference to a node, whose destruction unschedules and compacts again.
    m_removedCount = 0;
    m_removedTimers.bury(m_timers, [](const Timer& timer) { return timer.removed; });
}

}  // namespace stage
