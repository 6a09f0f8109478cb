// TimelinePlayer: the timelines of one scene file as read, ready to run on its nodes.
//
// Every read of a file makes its own player (SceneReader::timelinePlayer()); the game hands a
// counted reference to the file's root object. Running a timeline starts one keyframe action
// per track on the animated node, and one clock action on the file's root that calls the
// call-back keyframes on the tick that crosses their time, in time order, then starts the
// chained timeline when the timeline ends (a loop chains to itself). So stopping the root's
// actions stops the call-backs and the chaining, while the keyframe animation already running
// on other nodes plays out. Running a timeline replaces whatever this player runs on its nodes.
//
// Lifetime: the player keeps counted references to the animated nodes below the root, but
// only borrows the root (the root usually holds the player, which would otherwise be a cycle):
// do not use a player after its root is destroyed. Running actions keep the player alive.
// Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/object.h"
#include "engine/base/ref_ptr.h"
#include "engine/core/node.h"
#include "engine/scenefile/scene_document.h"

namespace stage {

// A timeline call-back's handler; it receives the file's root node.
using TimelineCallbackHandler = std::function<void(Node* root)>;

class TimelinePlayer : public Object {
  public:
    // Runs the timeline called `name`: first a tween of `tweenSec` seconds from where the
    // animated properties are to the timeline's first keyframes (0: none), then the timeline.
    // False (logged) when there is no such timeline.
    bool runTimeline(const std::string& name, float tweenSec = 0);
    // Stops everything this player runs: keyframe actions, call-backs and chaining.
    void stopTimelines();

    // The file's root node (borrowed).
    Node* rootNode() const { return m_root; }
    // Timeline names in file order.
    std::vector<std::string> timelineNames() const;
    bool hasTimeline(const std::string& name) const;
    // Length in seconds; 0 for an unknown name.
    float timelineDurationSec(const std::string& name) const;
    // The name of the timeline run after `name` ends, or empty.
    std::string chainedTimeline(const std::string& name) const;
    // The file's automatically played timeline, or empty.
    std::string autoplayTimeline() const;
    // The last timeline started (by a call, a chain or autoplay), or empty.
    const std::string& lastTimeline() const { return m_lastTimeline; }
    // The number of the timeline run playing now, 0 when none plays. Every run (a chained one
    // too) gets a new number; a run ends when its timeline ends, is stopped, or is replaced.
    uint64_t currentRun() const { return m_currentRun; }

    // For the reader: a player for the timelines of `document`, whose nodes in pre-order are
    // `nodesByIndex` (null where a node was left out). Handlers are bound afterwards.
    static TimelinePlayer* create(std::shared_ptr<const SceneDocument> document,
                                  const std::vector<Node*>& nodesByIndex);
    // Binds the handler of call-back keyframe `callbackIndex` of timeline `timelineIndex`.
    void bindCallback(std::size_t timelineIndex, std::size_t callbackIndex,
                      TimelineCallbackHandler handler);

    // What the actions play; public for them. The tracks and call-backs of all timelines sit in
    // two lists, each timeline a range of them.
    struct Track {
        Node* node;  // kept alive by m_keptNodes unless it is the root
        ScenePropertyId property;
        std::shared_ptr<const std::vector<SceneKeyframe>> keyframes;  // shares the document
    };
    struct Callback {
        double timeSec;
        TimelineCallbackHandler handler;  // empty: nothing bound
    };
    struct Timeline {
        std::string name;
        double durationSec = 0;
        int chainedTimeline = -1;
        std::size_t firstTrack = 0;
        std::size_t trackCount = 0;
        std::size_t firstCallback = 0;
        std::size_t callbackCount = 0;  // in time order
    };

  private:
    friend class TimelineClockAction;
    TimelinePlayer() = default;
    void runTimelineAt(int index, double tweenSec);
    // Called by the clock when timeline `index` has ended, and when run `run`'s clock stopped.
    void onTimelineEnded(int index);
    void onClockStopped(uint64_t run);
    std::size_t callbackCount(int index) const {
        return m_timelines[static_cast<std::size_t>(index)].callbackCount;
    }
    const Callback& callback(int index, std::size_t i) const {
        return m_callbacks[m_timelines[static_cast<std::size_t>(index)].firstCallback + i];
    }
    void stopOnNodes();

    Node* m_root = nullptr;                 // borrowed, see the lifetime note above
    std::vector<RefPtr<Node>> m_keptNodes;  // the animated nodes other than the root
    std::vector<Node*> m_animatedNodes;     // every node a track animates, the root first
    std::vector<Timeline> m_timelines;
    std::vector<Track> m_tracks;
    std::vector<Callback> m_callbacks;
    int m_autoplay = -1;
    int m_actionTag = 0;  // marks this player's actions, unique per player
    std::string m_lastTimeline;
    uint64_t m_lastRun = 0;
    uint64_t m_currentRun = 0;
};

}  // namespace stage
