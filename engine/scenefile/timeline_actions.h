// The actions a TimelinePlayer runs (internal to the scene-file module): one keyframe track on
// one node, and the clock on the file's root that fires call-back keyframes and chains.
#pragma once

#include <memory>
#include <vector>

#include "engine/base/ref_ptr.h"
#include "engine/core/action.h"
#include "engine/scenefile/timeline_player.h"

namespace stage {

// Shows one property of its node at the time elapsed since it began: before the first
// keyframe nothing changes; between two keyframes the value blends along the first one's
// easing curve (stepped properties switch at each keyframe); after the last it holds. With a
// tween, it first blends from the node's value at the start to the first keyframe.
class KeyframeTrackAction : public TimedAction {
  public:
    KeyframeTrackAction(ScenePropertyId property,
                        std::shared_ptr<const std::vector<SceneKeyframe>> keyframes,
                        double tweenSec);
    void begin(Node* target) override;
    Action* clone() const override;

  protected:
    void apply(float progress) override;

  private:
    void show(const SceneValue& from, const SceneValue& to, float blend);

    ScenePropertyId m_property;
    std::shared_ptr<const std::vector<SceneKeyframe>> m_keyframes;
    double m_tweenSec;
    SceneValue m_startValue;  // the node's value when the action began (for the tween)
    std::size_t m_step = 0;   // the last keyframe reached; time only moves forward
    int m_shownStep = -1;     // the keyframe a stepped property last switched to
};

// Runs on the file's root for the length of a timeline (plus its tween): calls each call-back
// keyframe's handler on the tick that crosses its time, in time order, and at the end asks the
// player to run the chained timeline. Stops at once when its node's actions are stopped, even
// from inside a handler.
class TimelineClockAction : public TimedAction {
  public:
    // `run` is the player's number for this run of the timeline (0 for a clone).
    TimelineClockAction(TimelinePlayer* player, int timelineIndex, double durationSec,
                        double tweenSec, uint64_t run = 0);
    void begin(Node* target) override;
    Action* clone() const override;
    // Tells the player that this run is over.
    void cancel() override;

  protected:
    void apply(float progress) override;

  private:
    RefPtr<TimelinePlayer>
        m_player;  // keeps the player, and so the call-backs, alive while it runs
    int m_timelineIndex;
    double m_timelineSec;
    double m_tweenSec;
    std::size_t m_next = 0;  // first call-back not yet fired
    uint64_t m_run;
};

}  // namespace stage
