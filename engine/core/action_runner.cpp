#include "engine/core/action_runner.h"

#include <algorithm>
#include <utility>

#include "engine/base/log.h"
#include "engine/core/node.h"

namespace stage {

void ActionRunner::run(Node* target, Action* action) {
    if (!target || !action) {
        logError("ActionRunner::run: %s is null", target ? "the action" : "the node");
        return;
    }
    action->begin(target);
    m_entries.push_back(makeSmallBlock<Entry>(Entry{target, RefPtr<Action>(action)}));
    entriesFor(target).entries.push_back(m_entries.back().get());
}

NodeActions& ActionRunner::entriesFor(const Node* target) {
    if (!target->m_actionEntries)
        target->m_actionEntries = new NodeActions;
    return *target->m_actionEntries;
}

void ActionRunner::dropEntries(const Node* target) {
    delete std::exchange(target->m_actionEntries, nullptr);
}

void ActionRunner::markStopped(Entry& entry, std::vector<RefPtr<Action>>& released) {
    if (entry.stopped)
        return;
    if (NodeActions* listed = entry.target->m_actionEntries) {
        NodeEntryList<Entry>& entries = listed->entries;
        entries.erase(std::find(entries.begin(), entries.end(), &entry));
        if (entries.empty())
            dropEntries(entry.target);
    }
    stopUnlisted(entry, released);
}

void ActionRunner::stopUnlisted(Entry& entry, std::vector<RefPtr<Action>>& released) {
    entry.stopped = true;
    ++m_stoppedCount;
    entry.action->cancel();
    // During a tick the stepping action may be this one: it waits for the tick's end.
    if (!m_inTick)
        released.push_back(std::move(entry.action));
}

template <class Pick>
void ActionRunner::stopWhere(const Node* target, Pick which) {
    std::vector<RefPtr<Action>> released;
    if (NodeActions* listed = target->m_actionEntries) {
        const NodeEntryList<Entry> entries = listed->entries;  // markStopped edits the list
        for (Entry* entry : entries) {
            if (which(*entry))
                markStopped(*entry, released);
        }
    }
    compact();
}

void ActionRunner::stop(const Node* target, Action* action) {
    stopWhere(target, [action](const Entry& entry) { return entry.action == action; });
}

void ActionRunner::stopAll(const Node* target) {
    if (!target->m_actionEntries)
        return;
    const NodeEntryList<Entry> entries = std::move(target->m_actionEntries->entries);
    dropEntries(target);
    std::vector<RefPtr<Action>> released;
    released.reserve(entries.size());
    for (Entry* entry : entries) stopUnlisted(*entry, released);
    compact();
}

void ActionRunner::stopByTag(const Node* target, int tag) {
    stopWhere(target, [tag](const Entry& entry) { return entry.action->tag() == tag; });
}

int ActionRunner::countFor(const Node* target) const {
    return target->m_actionEntries ? static_cast<int>(target->m_actionEntries->entries.size()) : 0;
}

int ActionRunner::runningCount() const {
    return static_cast<int>(m_entries.size() - m_stoppedCount);
}

void ActionRunner::forget(const Node* target) {
    stopAll(target);
}

void ActionRunner::clear() {
    std::vector<RefPtr<Action>> released;
    for (auto& entry : m_entries) {
        // Only a running entry's node is sure to exist: a stopped one's may be gone.
        if (!entry->stopped) {
            dropEntries(entry->target);
            stopUnlisted(*entry, released);
        }
    }
    compact(Compaction::Now);
}

void ActionRunner::update(double dtSec) {
    m_inTick = true;
    std::vector<RefPtr<Action>> released;  // stays empty during the tick
    const std::size_t count = m_entries.size();
    for (std::size_t i = 0; i < count; ++i) {
        Entry& entry = *m_entries[i];
        if (entry.stopped || !entry.target->isActive())
            continue;
        RefPtr<Node> keepNode(entry.target);
        RefPtr<Action> keepAction = entry.action;
        keepAction->advance(dtSec);
        // The step may have started actions (growing the list) or stopped this one.
        if (keepAction->isDone() && !entry.stopped) {
            entry.stopped = true;
            ++m_stoppedCount;
            NodeEntryList<Entry>& entries = entriesFor(entry.target).entries;
            entries.erase(std::find(entries.begin(), entries.end(), &entry));
            if (entries.empty())
                dropEntries(entry.target);
        }
    }
    m_inTick = false;
    compact(Compaction::Now);
}

void ActionRunner::compact(Compaction when) {
    // Between ticks stopped entries go in batches, once they outnumber the running ones, so
    // that stopping N actions one by one costs O(N) in all.
    if (m_inTick || m_stoppedCount == 0 ||
        (when == Compaction::WhenWorthIt && 2 * m_stoppedCount < m_entries.size()))
        return;
    // Finished actions leave the list before any of them is destroyed: a call action's closure
    // may hold the last reference to a node, whose destruction stops actions, starts others and
    // compacts again; all of that must find the list whole.
    m_stoppedCount = 0;
    m_finished.bury(m_entries, [](const Entry& entry) { return entry.stopped; });
}

}  // namespace stage
