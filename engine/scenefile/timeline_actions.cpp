/*
 * Drives keyframe values onto nodes and fires a timeline's call-backs, both from the time elapsed
 * since the action began. The elapsed time first covers the tween, then runs as the timeline's own
 * time, which is what keyframe and call-back times are measured in. Both actions keep a cursor
 * that only moves forward, so begin() must reset it before a run and the lists must be in time
 * order. The clock reports its end or its cancellation to the player, which may then start another
 * timeline.
 */
#include "engine/scenefile/timeline_actions.h"

#include <algorithm>
#include <cmath>

#include "engine/core/actions.h"
#include "engine/core/node.h"
#include "engine/sprite/sprite.h"

namespace stage {
namespace {

// Keyframe and call-back times count as reached this close to them, so that a sum of tick
// lengths (1/60 s each) meeting a time exactly reaches it on that tick.
constexpr double kReachToleranceSec = 1e-6;

float mix(float a, float b, float t) {
    return a + (b - a) * t;
}

// Rounds to the nearest byte: 0 to 255 at t = 0.5 gives 127.5, stored as 128. The clamp matters
// when t leaves 0 to 1: 200 to 255 at t = 1.2 gives 266, which would otherwise wrap round in the
// cast.
std::uint8_t mixByte(int a, int b, float t) {
    return static_cast<std::uint8_t>(
        std::clamp(std::lround(mix(static_cast<float>(a), static_cast<float>(b), t)), 0L, 255L));
}

// Reads the start value of a tween. A property without a case here yields a text value, so apply()
// blends it only if the first keyframe has that type too.
SceneValue valueOf(const Node* node, ScenePropertyId property) {
    switch (property) {
        case ScenePropertyId::Position:
            return SceneValue::ofPair(node->position());
        case ScenePropertyId::Scale:
            return SceneValue::ofPair({node->scaleX(), node->scaleY()});
        case ScenePropertyId::Rotation:
            return SceneValue::ofFloat(node->rotation());
        case ScenePropertyId::Opacity:
            return SceneValue::ofByte(node->opacity());
        case ScenePropertyId::Visible:
            return SceneValue::ofBool(node->isVisible());
        case ScenePropertyId::Color:
            return SceneValue::ofColor(node->color());
        default:
            return SceneValue::ofText({});
    }
}

}  // namespace

// The action lasts until its own last keyframe, not to the end of the timeline: a tween of 0.5 s
// and a last keyframe at 2 s make 2.5 s. `keyframes` must not be null; the base class reads it
// before the member takes it over.
KeyframeTrackAction::KeyframeTrackAction(
    ScenePropertyId property, std::shared_ptr<const std::vector<SceneKeyframe>> keyframes,
    double tweenSec)
    : TimedAction(tweenSec + (keyframes->empty() ? 0.0 : keyframes->back().timeSec)),
      m_property(property),
      m_keyframes(std::move(keyframes)),
      m_tweenSec(tweenSec) {}

// The start value is taken here, not in the constructor, so the tween sets out from what the node
// shows when the action really starts. The shown step of -1 equals no keyframe, so the first one
// reached is always applied.
void KeyframeTrackAction::begin(Node* target) {
    TimedAction::begin(target);
    m_startValue = valueOf(target, m_property);
    m_step = 0;
    m_shownStep = -1;
}

Action* KeyframeTrackAction::clone() const {
    return autoreleased(new KeyframeTrackAction(m_property, m_keyframes, m_tweenSec));
}

// Works from elapsedSec() instead of the progress argument, because keyframe times are in seconds.
void KeyframeTrackAction::apply(float) {
    const std::vector<SceneKeyframe>& keys = *m_keyframes;
    if (keys.empty())
        return;
    const ScenePropertyInfo* info = scenePropertyInfo(static_cast<std::uint8_t>(m_property));
    const bool stepped = info && info->stepped;
    const double elapsed = elapsedSec();
    // The tween heads for the first keyframe's value whatever that keyframe's time: 0.1 s into a
    // 0.4 s tween is a blend of 0.25. A tween of 0 skips this branch, and with it the division.
    if (elapsed < m_tweenSec) {
        // Stepped properties have nothing to blend: they take the first keyframe at its time.
        if (!stepped && m_startValue.type == keys.front().value.type) {
            show(m_startValue, keys.front().value, static_cast<float>(elapsed / m_tweenSec));
        }
        return;
    }
    const double local = elapsed - m_tweenSec;
    if (local + kReachToleranceSec < keys.front().timeSec)
        return;
    // One long tick can pass several keyframes: with keys at 0, 0.5 and 1 s, a local time of 1.2
    // moves the step from 0 straight to 2. Of keyframes with equal times the last one wins.
    while (m_step + 1 < keys.size() && keys[m_step + 1].timeSec <= local + kReachToleranceSec)
        ++m_step;
    const std::size_t step = m_step;
    // A stepped value is set once per keyframe, so a change made to the node by other code lasts
    // until the next switch.
    if (stepped) {
        if (static_cast<int>(step) == m_shownStep)
            return;
        m_shownStep = static_cast<int>(step);
        show(keys[step].value, keys[step].value, 0);
        return;
    }
    // The last keyframe has no successor to blend with; the code below reads keys[step + 1].
    if (step + 1 == keys.size()) {
        show(keys[step].value, keys[step].value, 0);
        return;
    }
    const SceneKeyframe& from = keys[step];
    const SceneKeyframe& to = keys[step + 1];
    const double span = to.timeSec - from.timeSec;
    // With keys at 1 and 3 s, a local time of 1.5 gives 0.25. The tolerance lets a keyframe count
    // as reached slightly early, which makes this fraction a little negative, hence the clamp.
    const float linear = span > 0 ? static_cast<float>((local - from.timeSec) / span) : 1.0f;
    show(from.value, to.value, ease(from.easing, std::clamp(linear, 0.0f, 1.0f)));
}

// Visible and SpriteFrame take `from` and ignore `to` and `t`. A sprite frame on a node that is no
// Sprite has no effect.
void KeyframeTrackAction::show(const SceneValue& from, const SceneValue& to, float t) {
    Node* node = m_target;
    switch (m_property) {
        case ScenePropertyId::Position:
            node->setPosition(mix(from.pair.x, to.pair.x, t), mix(from.pair.y, to.pair.y, t));
            break;
        case ScenePropertyId::Scale:
            node->setScaleX(mix(from.pair.x, to.pair.x, t));
            node->setScaleY(mix(from.pair.y, to.pair.y, t));
            break;
        case ScenePropertyId::Rotation:
            node->setRotation(mix(from.number, to.number, t));
            break;
        case ScenePropertyId::Opacity:
            node->setOpacity(mixByte(from.integer, to.integer, t));
            break;
        case ScenePropertyId::Color:
            node->setColor({mixByte(from.color.r, to.color.r, t),
                            mixByte(from.color.g, to.color.g, t),
                            mixByte(from.color.b, to.color.b, t)});
            break;
        case ScenePropertyId::Visible:
            node->setVisible(from.flag);
            break;
        case ScenePropertyId::SpriteFrame:
            if (auto* sprite = dynamic_cast<Sprite*>(node))
                sprite->setFrame(from.text);
            break;
        default:
            break;
    }
}

TimelineClockAction::TimelineClockAction(TimelinePlayer* player, int timelineIndex,
                                         double durationSec, double tweenSec, uint64_t run)
    : TimedAction(tweenSec + durationSec),
      m_player(player),
      m_timelineIndex(timelineIndex),
      m_timelineSec(durationSec),
      m_tweenSec(tweenSec),
      m_run(run) {}

// The base class goes first, so the action already counts as cancelled when the player hears of
// it.
void TimelineClockAction::cancel() {
    TimedAction::cancel();
    m_player->onClockStopped(m_run);
}

void TimelineClockAction::begin(Node* target) {
    TimedAction::begin(target);
    m_next = 0;
}

// The clone gets run number 0, so cancelling it cannot end a numbered run in the player.
Action* TimelineClockAction::clone() const {
    return autoreleased(
        new TimelineClockAction(m_player.get(), m_timelineIndex, m_timelineSec, m_tweenSec));
}

// Local time is negative during the tween, so even a call-back at 0 s waits for the tween to
// finish: 0.2 s into a 0.3 s tween is -0.1.
void TimelineClockAction::apply(float) {
    const double local = elapsedSec() - m_tweenSec;
    // The player's call-backs never change once the file is read, so they stay put while a
    // handler runs.
    const std::size_t count = m_player->callbackCount(m_timelineIndex);
    while (m_next < count &&
           m_player->callback(m_timelineIndex, m_next).timeSec <= local + kReachToleranceSec) {
        // The cursor moves on before the handler runs, so no call-back fires twice; one with no
        // handler bound is passed over.
        const TimelineCallbackHandler& handler =
            m_player->callback(m_timelineIndex, m_next++).handler;
        if (handler)
            handler(m_target);
        // A handler may stop this timeline or start another. Going on would fire the rest of a
        // stopped timeline and then run its chain.
        if (isCancelled())
            return;
    }
    // Tested after the loop, so a call-back placed at the very end fires before the chained
    // timeline starts.
    if (isDone())
        m_player->onTimelineEnded(m_timelineIndex);
}

}  // namespace stage
