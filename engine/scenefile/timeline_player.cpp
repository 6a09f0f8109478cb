/*
 * Turns a decoded document's timelines into actions on the built nodes, and starts, stops and
 * chains them. create() flattens the tracks and call-backs of all timelines into two shared
 * arrays, and handlers are bound to the call-backs afterwards. Starting a timeline stops the
 * player's current one, then puts one action per track on its node and a clock on the root. The
 * clock calls back when it ends or is cancelled, and run numbers tell the current clock from
 * earlier ones.
 */
#include "engine/scenefile/timeline_player.h"

#include <algorithm>

#include "engine/base/log.h"
#include "engine/scenefile/timeline_actions.h"

namespace stage {
namespace {

// Action tags of timeline players: a range of their own, one tag per player, so that a player
// stops only what it started (a nested file's root is animated by two players).
constexpr int kFirstTimelineTag = 0x5CE00000;
// Counts up without a lock, so players must be created on one thread.
int g_nextTimelineTag = kFirstTimelineTag;

}  // namespace

// `nodesByIndex` follows the document's node indexes with the root at 0, and may hold nulls. If it
// is empty the player has no root and running a timeline does nothing.
TimelinePlayer* TimelinePlayer::create(std::shared_ptr<const SceneDocument> document,
                                       const std::vector<Node*>& nodesByIndex) {
    auto* player = new TimelinePlayer;
    player->m_actionTag = g_nextTimelineTag++;
    player->m_root = nodesByIndex.empty() ? nullptr : nodesByIndex.front();
    // The root is listed even if no track animates it, because the clock runs there and
    // stopOnNodes() must reach it.
    if (player->m_root)
        player->m_animatedNodes.push_back(player->m_root);
    player->m_autoplay = document->autoplayTimeline;
    player->m_timelines.reserve(document->timelines.size());
    std::size_t trackCount = 0;
    std::size_t callbackCount = 0;
    for (const SceneTimeline& source : document->timelines) {
        trackCount += source.tracks.size();
        callbackCount += source.callbacks.size();
    }
    player->m_tracks.reserve(trackCount);
    player->m_callbacks.reserve(callbackCount);
    player->m_animatedNodes.reserve(std::min(trackCount, nodesByIndex.size()) + 1);
    player->m_keptNodes.reserve(std::min(trackCount, nodesByIndex.size()));
    // One flag per node index, so a node with several tracks is listed once and stopped once.
    std::vector<bool> animated(nodesByIndex.size(), false);
    if (!animated.empty())
        animated[0] = true;  // the root is listed already
    for (const SceneTimeline& source : document->timelines) {
        Timeline timeline;
        // Each timeline is a slice of the shared arrays. If the first has 3 tracks and the second
        // 2, the second starts at 3 and its count is 5 - 3 = 2.
        timeline.firstTrack = player->m_tracks.size();
        timeline.firstCallback = player->m_callbacks.size();
        timeline.callbackCount = source.callbacks.size();
        timeline.name = source.name;
        timeline.durationSec = source.durationSec;
        timeline.chainedTimeline = source.chainedTimeline;
        for (const SceneTrack& track : source.tracks) {
            Node* node =
                track.nodeIndex < nodesByIndex.size() ? nodesByIndex[track.nodeIndex] : nullptr;
            if (!node)
                continue;  // a node the reader left out
            if (!animated[track.nodeIndex]) {
                animated[track.nodeIndex] = true;
                player->m_animatedNodes.push_back(node);
                player->m_keptNodes.emplace_back(node);
            }
            // This shared_ptr points at the track's keyframes but shares ownership of the whole
            // document: nothing is copied, and the document lives as long as any track or action
            // uses it.
            player->m_tracks.push_back(
                {node, track.property,
                 std::shared_ptr<const std::vector<SceneKeyframe>>(document, &track.keyframes)});
        }
        // Counted from what was added, since tracks without a node were skipped; the source's
        // count could run into the next timeline's slice.
        timeline.trackCount = player->m_tracks.size() - timeline.firstTrack;
        // Every call-back gets an entry, even before it has a handler, so its index here matches
        // the document's and bindCallback() can use that.
        for (const SceneCallbackKey& key : source.callbacks)
            player->m_callbacks.push_back({key.timeSec, nullptr});
        player->m_timelines.push_back(std::move(timeline));
    }
    return autoreleased(player);
}

// Indexes out of range are ignored. The call-back index counts within its timeline, and the check
// against that timeline's count keeps it from reaching a neighbour's slice.
void TimelinePlayer::bindCallback(std::size_t timelineIndex, std::size_t callbackIndex,
                                  TimelineCallbackHandler handler) {
    if (timelineIndex >= m_timelines.size())
        return;
    const Timeline& timeline = m_timelines[timelineIndex];
    if (callbackIndex < timeline.callbackCount)
        m_callbacks[timeline.firstCallback + callbackIndex].handler = std::move(handler);
}

// The first timeline of that name is run, and a negative tween counts as 0. An unknown name is
// logged and leaves the running timeline alone.
bool TimelinePlayer::runTimeline(const std::string& name, float tweenSec) {
    for (std::size_t i = 0; i < m_timelines.size(); ++i) {
        if (m_timelines[i].name == name) {
            runTimelineAt(static_cast<int>(i), std::max(0.0f, tweenSec));
            return true;
        }
    }
    logError("timelines: no timeline called \"%s\"", name.c_str());
    return false;
}

// `index` is not checked, so callers must pass a valid one.
void TimelinePlayer::runTimelineAt(int index, double tweenSec) {
    if (!m_root)
        return;
    // Must come before the new actions are added: they carry the same tag and would be stopped as
    // well.
    stopOnNodes();
    const Timeline& timeline = m_timelines[static_cast<std::size_t>(index)];
    m_lastTimeline = timeline.name;
    for (std::size_t i = timeline.firstTrack; i < timeline.firstTrack + timeline.trackCount; ++i) {
        const Track& track = m_tracks[i];
        Action* action =
            autoreleased(new KeyframeTrackAction(track.property, track.keyframes, tweenSec));
        action->setTag(m_actionTag);
        track.node->runAction(action);
    }
    // Every start gets a fresh number, a repeat of the same timeline included; 0 in m_currentRun
    // means that none is running.
    m_currentRun = ++m_lastRun;
    Action* clock = autoreleased(
        new TimelineClockAction(this, index, timeline.durationSec, tweenSec, m_currentRun));
    clock->setTag(m_actionTag);
    m_root->runAction(clock);
}

// Only the current run may clear the state: if run 5 has replaced run 4, a late notice from 4
// changes nothing.
void TimelinePlayer::onClockStopped(uint64_t run) {
    if (run == m_currentRun)
        m_currentRun = 0;
}

// The run is cleared first, because a chained start sets a new number that must stand. A negative
// index means no chain; a timeline chained to itself loops. Chained timelines start without a
// tween.
void TimelinePlayer::onTimelineEnded(int index) {
    m_currentRun = 0;
    const int next = m_timelines[static_cast<std::size_t>(index)].chainedTimeline;
    if (next >= 0)
        runTimelineAt(next, 0);
}

// No chained timeline follows, since chaining happens only when a clock reaches its end.
void TimelinePlayer::stopTimelines() {
    stopOnNodes();
}

// Covers the nodes of all timelines, not just the running one. Stopping by tag leaves the nodes'
// other actions going.
void TimelinePlayer::stopOnNodes() {
    for (Node* node : m_animatedNodes) node->stopActionsByTag(m_actionTag);
}

std::vector<std::string> TimelinePlayer::timelineNames() const {
    std::vector<std::string> names;
    for (const Timeline& timeline : m_timelines) names.push_back(timeline.name);
    return names;
}

bool TimelinePlayer::hasTimeline(const std::string& name) const {
    return std::any_of(m_timelines.begin(), m_timelines.end(),
                       [&](const Timeline& t) { return t.name == name; });
}

// The tween is not included. An unknown name gives 0, as does a timeline of no length;
// hasTimeline() tells them apart.
float TimelinePlayer::timelineDurationSec(const std::string& name) const {
    for (const Timeline& timeline : m_timelines) {
        if (timeline.name == name)
            return static_cast<float>(timeline.durationSec);
    }
    return 0;
}

// Empty both for an unknown name and for a timeline with no chain.
std::string TimelinePlayer::chainedTimeline(const std::string& name) const {
    for (const Timeline& timeline : m_timelines) {
        if (timeline.name == name && timeline.chainedTimeline >= 0) {
            return m_timelines[static_cast<std::size_t>(timeline.chainedTimeline)].name;
        }
    }
    return {};
}

// A negative index means that the file starts no timeline by itself, which gives an empty name.
std::string TimelinePlayer::autoplayTimeline() const {
    return m_autoplay >= 0 ? m_timelines[static_cast<std::size_t>(m_autoplay)].name : std::string();
}

}  // namespace stage
