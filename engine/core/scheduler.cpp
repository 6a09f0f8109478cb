#include "engine/core/scheduler.h"

#include <algorithm>

#include "engine/base/ref_ptr.h"
#include "engine/core/tick_tolerance.h"

namespace stage {

void Scheduler::scheduleUpdate(Node* target) {
    if (!target || hasUpdate(target))
        return;
    m_updates.push_back({target});
}

void Scheduler::unscheduleUpdate(Node* target) {
    for (auto& entry : m_updates) {
        if (entry.target == target && !entry.removed) {
            entry.removed = true;
            m_needsCompaction = true;
        }
    }
}

bool Scheduler::hasUpdate(const Node* target) const {
    return std::any_of(m_updates.begin(), m_updates.end(),
                       [&](const UpdateEntry& e) { return e.target == target && !e.removed; });
}

Scheduler::Timer* Scheduler::findTimer(const Node* target, const TimerKey& key) const {
    for (const auto& timer : m_timers) {
        if (!timer->removed && timer->target == target && timer->key == key)
            return timer.get();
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
        existing->intervalSec = intervalSec;
        existing->callback = std::move(callback);
        existing->remaining = repeatCount;
        return;
    }
    m_timers.push_back(std::make_unique<Timer>(
        Timer{target, std::move(key), std::move(callback), intervalSec, 0, repeatCount}));
}

void Scheduler::unschedule(const Node* target, const TimerKey& key) {
    if (Timer* timer = findTimer(target, key)) {
        timer->removed = true;
        m_needsCompaction = true;
    }
}

void Scheduler::unscheduleAll(const Node* target) {
    for (auto& timer : m_timers) {
        if (timer->target == target && !timer->removed) {
            timer->removed = true;
            m_needsCompaction = true;
        }
    }
}

bool Scheduler::isScheduled(const Node* target, const TimerKey& key) const {
    return findTimer(target, key) != nullptr;
}

int Scheduler::timerCount() const {
    return static_cast<int>(
        std::count_if(m_timers.begin(), m_timers.end(), [](const auto& t) { return !t->removed; }));
}

void Scheduler::forget(const Node* target) {
    unscheduleAll(target);
    for (auto& entry : m_updates) {
        if (entry.target == target)
            entry.removed = true;
    }
    // A node destroyed while no tick runs leaves no dangling entry behind.
    m_needsCompaction = true;
    compact();
}

void Scheduler::clear() {
    for (auto& entry : m_updates) entry.removed = true;
    for (auto& timer : m_timers) timer->removed = true;
    m_needsCompaction = true;
    compact();
}

void Scheduler::update(double dtSec) {
    m_inTick = true;
    const float dt = static_cast<float>(dtSec);
    const std::size_t updateCount = m_updates.size();
    for (std::size_t i = 0; i < updateCount; ++i) {
        if (m_updates[i].removed || !m_updates[i].target->isActive())
            continue;
        RefPtr<Node> keepAlive(m_updates[i].target);
        keepAlive->update(dt);
    }
    const std::size_t timerCountAtStart = m_timers.size();
    for (std::size_t i = 0; i < timerCountAtStart; ++i) {
        Timer& timer = *m_timers[i];
        if (timer.removed || !timer.target->isActive())
            continue;
        timer.elapsedSec += dtSec;
        if (timer.elapsedSec + kTickSumToleranceSec < timer.intervalSec)
            continue;
        const double firedSec = timer.intervalSec > 0 ? timer.intervalSec : dtSec;
        timer.elapsedSec = std::max(0.0, timer.elapsedSec - firedSec);
        if (timer.remaining > 0 && --timer.remaining == 0) {
            timer.removed = true;
            m_needsCompaction = true;
        }
        RefPtr<Node> keepAlive(timer.target);
        timer.callback(static_cast<float>(firedSec));
    }
    m_inTick = false;
    compact();
}

void Scheduler::compact() {
    if (!m_needsCompaction || m_inTick)
        return;
    m_updates.erase(std::remove_if(m_updates.begin(), m_updates.end(),
                                   [](const UpdateEntry& e) { return e.removed; }),
                    m_updates.end());
    // Removed timers leave the list before their call-backs are destroyed: a closure may hold the
    // last reference to a node, whose destruction unschedules and compacts again.
    std::vector<std::unique_ptr<Timer>> kept;
    std::vector<std::unique_ptr<Timer>> removed;
    kept.reserve(m_timers.size());
    for (auto& timer : m_timers) (timer->removed ? removed : kept).push_back(std::move(timer));
    m_timers.swap(kept);
    m_needsCompaction = false;
    removed.clear();
}

}  // namespace stage
