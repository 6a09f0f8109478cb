#include "engine/core/action_runner.h"

#include <algorithm>

#include "engine/base/log.h"
#include "engine/core/node.h"

namespace stage {

void ActionRunner::run(Node* target, Action* action) {
    if (!target || !action) {
        logError("ActionRunner::run: %s is null", target ? "the action" : "the node");
        return;
    }
    action->begin(target);
    m_entries.push_back({target, RefPtr<Action>(action)});
}

void ActionRunner::markStopped(Entry& entry) {
    if (entry.stopped)
        return;
    entry.stopped = true;
    entry.action->cancel();
    m_needsCompaction = true;
}

void ActionRunner::stop(const Node* target, Action* action) {
    for (auto& entry : m_entries) {
        if (entry.target == target && entry.action == action)
            markStopped(entry);
    }
    compact();
}

void ActionRunner::stopAll(const Node* target) {
    for (auto& entry : m_entries) {
        if (entry.target == target)
            markStopped(entry);
    }
    compact();
}

void ActionRunner::stopByTag(const Node* target, int tag) {
    for (auto& entry : m_entries) {
        if (entry.target == target && entry.action->tag() == tag)
            markStopped(entry);
    }
    compact();
}

int ActionRunner::countFor(const Node* target) const {
    return static_cast<int>(std::count_if(m_entries.begin(), m_entries.end(), [&](const Entry& e) {
        return e.target == target && !e.stopped;
    }));
}

int ActionRunner::runningCount() const {
    return static_cast<int>(std::count_if(m_entries.begin(), m_entries.end(),
                                          [](const Entry& e) { return !e.stopped; }));
}

void ActionRunner::forget(const Node* target) {
    stopAll(target);
}

void ActionRunner::clear() {
    for (auto& entry : m_entries) markStopped(entry);
    compact();
}

void ActionRunner::update(double dtSec) {
    m_inTick = true;
    const std::size_t count = m_entries.size();
    for (std::size_t i = 0; i < count; ++i) {
        if (m_entries[i].stopped || !m_entries[i].target->isActive())
            continue;
        RefPtr<Node> keepNode(m_entries[i].target);
        RefPtr<Action> keepAction = m_entries[i].action;
        keepAction->advance(dtSec);
        // The step may have started actions (growing the list) or stopped this one.
        if (keepAction->isDone() && !m_entries[i].stopped) {
            m_entries[i].stopped = true;
            m_needsCompaction = true;
        }
    }
    m_inTick = false;
    compact();
}

void ActionRunner::compact() {
    if (!m_needsCompaction || m_inTick)
        return;
    // Finished actions leave the list before any of them is destroyed: a call action's closure
    // may hold the last reference to a node, whose destruction stops actions, starts others and
    // compacts again; all of that must find the list whole.
    std::vector<Entry> kept;
    std::vector<Entry> finished;
    kept.reserve(m_entries.size());
    for (Entry& entry : m_entries) (entry.stopped ? finished : kept).push_back(std::move(entry));
    m_entries.swap(kept);
    m_needsCompaction = false;
    finished.clear();
}

}  // namespace stage
