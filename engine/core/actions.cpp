/*
 * Builds actions and maps their elapsed time to node properties, optionally through an easing
 * curve. Timed actions that need a starting value read it from the target in begin, then set the
 * property in apply from the progress they receive. Sequence, parallel and repeat retain child
 * actions, pass them the tick's time and return what is left over. The factories in act leave new
 * objects to the autorelease pool, so a composite has to retain its children before the pool
 * drains.
 */
#include "engine/core/actions.h"

#include <algorithm>
#include <cmath>

#include "engine/base/ref_ptr.h"
#include "engine/core/node.h"

namespace stage {

// Maps linear progress to eased progress. Each curve gives 0 at 0 and 1 at 1, apart from float
// rounding, and the clamp keeps inputs outside that range from running off the curve.
float ease(Easing easing, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    switch (easing) {
        case Easing::Linear:
            return t;
        case Easing::QuadIn:
            return t * t;
        case Easing::QuadOut:
            return t * (2 - t);
        case Easing::QuadInOut:
            return t < 0.5f ? 2 * t * t : -1 + (4 - 2 * t) * t;
        case Easing::CubicIn:
            return t * t * t;
        case Easing::CubicOut: {
            const float u = t - 1;
            return u * u * u + 1;
        }
        case Easing::CubicInOut: {
            if (t < 0.5f)
                return 4 * t * t * t;
            const float u = 2 * t - 2;
            return 0.5f * u * u * u + 1;
        }
        case Easing::BackOut: {
            constexpr float kOvershoot = 1.70158f;  // the usual 10 % overshoot
            const float u = t - 1;
            // The result exceeds 1 on the way: at t = 0.5, u is -0.5 and the value is about 1.088.
            return u * u * ((kOvershoot + 1) * u + kOvershoot) + 1;
        }
        case Easing::BounceOut: {
            // Four pieces of one parabola, whose neighbours meet at 1: at t = 1 / 2.75 the first
            // gives 1 and the second 0.25 + 0.75. The added constants are the low points of ever
            // smaller bounces.
            constexpr float kBounce = 7.5625f, kStep = 2.75f;
            if (t < 1 / kStep)
                return kBounce * t * t;
            if (t < 2 / kStep) {
                t -= 1.5f / kStep;
                return kBounce * t * t + 0.75f;
            }
            if (t < 2.5f / kStep) {
                t -= 2.25f / kStep;
                return kBounce * t * t + 0.9375f;
            }
            t -= 2.625f / kStep;
            return kBounce * t * t + 0.984375f;
        }
        case Easing::Hold:
            return t < 1 ? 0.0f : 1.0f;
    }
    return t;
}

namespace {

class DelayAction : public TimedAction {
  public:
    explicit DelayAction(double durationSec) : TimedAction(durationSec) {}
    Action* clone() const override { return act::delay(durationSec()); }
    // A pause reads the same backwards; returning a copy rather than null keeps a sequence that
    // contains it reversible.
    Action* reverse() const override { return clone(); }

  protected:
    void apply(float) override {}
};

// Runs its callback once per begin: with zero length, the first advance applies progress 1 and
// marks the action done, and a done action ignores further advances.
class CallAction : public TimedAction {
  public:
    explicit CallAction(std::function<void()> callback)
        : TimedAction(0), m_callback(std::move(callback)) {}
    Action* clone() const override { return act::call(m_callback); }
    Action* reverse() const override { return clone(); }

  protected:
    void apply(float progress) override {
        if (progress >= 1 && m_callback)
            m_callback();
    }

  private:
    std::function<void()> m_callback;
};

class VisibilityAction : public TimedAction {
  public:
    explicit VisibilityAction(bool visible) : TimedAction(0), m_visible(visible) {}
    Action* clone() const override { return m_visible ? act::show() : act::hide(); }
    Action* reverse() const override { return m_visible ? act::hide() : act::show(); }

  protected:
    void apply(float) override { m_target->setVisible(m_visible); }

  private:
    bool m_visible;
};

// Turns borrowed pointers into counted ones and drops nulls, so the composites can call their
// steps unchecked. The given order is kept.
std::vector<RefPtr<Action>> keep(const std::vector<Action*>& steps) {
    std::vector<RefPtr<Action>> kept;
    for (Action* step : steps) {
        if (step)
            kept.emplace_back(step);
    }
    return kept;
}

std::vector<Action*> clones(const std::vector<RefPtr<Action>>& steps) {
    std::vector<Action*> copies;
    for (const auto& step : steps) copies.push_back(step->clone());
    return copies;
}

// Runs its steps in order. A step is begun only when the one before it has finished, so a moveTo
// in second place starts from wherever the first step left the node.
class SequenceAction : public Action {
  public:
    explicit SequenceAction(std::vector<RefPtr<Action>> steps) : m_steps(std::move(steps)) {}

    double durationSec() const override {
        double total = 0;
        for (const auto& step : m_steps) {
            if (step->durationSec() < 0)
                return -1;
            total += step->durationSec();
        }
        return total;
    }
    void begin(Node* target) override {
        Action::begin(target);
        m_index = 0;
        if (!m_steps.empty())
            m_steps[0]->begin(target);
    }
    // With steps of 0.1 s and 0.3 s and ticks of 0.25 s, the first step hands back 0.15 s, which
    // the second gets in the same tick; the next tick uses 0.15 s and returns 0.1 s.
    double advance(double dtSec) override {
        while (m_index < m_steps.size()) {
            Action& step = *m_steps[m_index];
            const double left = step.advance(dtSec);
            // A step's callback may have stopped this sequence; checking before the index moves
            // keeps the next step from being begun.
            if (!step.isDone() || isCancelled())
                return 0;
            if (++m_index == m_steps.size())
                return left;
            // The loop goes on even when no time is left, so zero-length steps such as calls still
            // run in this tick.
            m_steps[m_index]->begin(m_target);
            dtSec = left;
        }
        return dtSec;
    }
    bool isDone() const override { return m_index >= m_steps.size(); }
    void cancel() override {
        Action::cancel();
        // A nested composite checks only its own flag while it advances, so the steps have to be
        // cancelled too.
        for (auto& step : m_steps) step->cancel();
    }
    Action* clone() const override { return act::sequence(clones(m_steps)); }
    Action* reverse() const override {
        std::vector<Action*> reversed;
        // The last step is undone first. One step without a reverse, such as moveTo, makes the
        // whole sequence irreversible instead of leaving a gap.
        for (auto it = m_steps.rbegin(); it != m_steps.rend(); ++it) {
            Action* back = (*it)->reverse();
            if (!back)
                return nullptr;
            reversed.push_back(back);
        }
        return act::sequence(reversed);
    }

  private:
    std::vector<RefPtr<Action>> m_steps;
    std::size_t m_index = 0;
};

class ParallelAction : public Action {
  public:
    explicit ParallelAction(std::vector<RefPtr<Action>> steps) : m_steps(std::move(steps)) {}

    double durationSec() const override {
        double longest = 0;
        for (const auto& step : m_steps) {
            if (step->durationSec() < 0)
                return -1;
            longest = std::max(longest, step->durationSec());
        }
        return longest;
    }
    void begin(Node* target) override {
        Action::begin(target);
        for (auto& step : m_steps) step->begin(target);
    }
    // The step that ends last decides what is left. With steps of 0.1 s and 0.2 s and a tick of
    // 0.25 s, they leave 0.15 s and 0.05 s, and 0.05 s is returned.
    double advance(double dtSec) override {
        double smallestLeft = dtSec;
        for (auto& step : m_steps) {
            if (step->isDone())
                continue;
            smallestLeft = std::min(smallestLeft, step->advance(dtSec));
            if (isCancelled())
                return 0;
        }
        return isDone() ? smallestLeft : 0;
    }
    bool isDone() const override {
        return std::all_of(m_steps.begin(), m_steps.end(),
                           [](const auto& s) { return s->isDone(); });
    }
    void cancel() override {
        Action::cancel();
        for (auto& step : m_steps) step->cancel();
    }
    Action* clone() const override { return act::parallel(clones(m_steps)); }
    Action* reverse() const override {
        std::vector<Action*> reversed;
        for (const auto& step : m_steps) {
            Action* back = step->reverse();
            if (!back)
                return nullptr;
            reversed.push_back(back);
        }
        return act::parallel(reversed);
    }

  private:
    std::vector<RefPtr<Action>> m_steps;
};

// Runs its step `times` times, or for ever when `times` is negative.
class RepeatAction : public Action {
  public:
    RepeatAction(Action* step, int times) : m_step(step), m_times(times) {}

    double durationSec() const override {
        if (m_times < 0 || m_step->durationSec() < 0)
            return -1;
        return m_step->durationSec() * m_times;
    }
    void begin(Node* target) override {
        Action::begin(target);
        m_round = 0;
        m_step->begin(target);
    }
    // With a step of 0.1 s and a tick of 0.25 s, two rounds finish and the third gets the last
    // 0.05 s, so no time is lost between rounds.
    double advance(double dtSec) override {
        while (!isDone()) {
            const double left = m_step->advance(dtSec);
            if (!m_step->isDone() || isCancelled())
                return 0;
            ++m_round;
            if (isDone())
                return left;
            // The restart comes before the return below: otherwise the next tick would find a
            // finished step, which does nothing yet still counts as a round.
            m_step->begin(m_target);
            // A step that takes no time runs once per tick, never in a tight loop.
            if (m_step->durationSec() <= 0 || left <= 0)
                return 0;
            dtSec = left;
        }
        return dtSec;
    }
    // Never true for a negative m_times; with zero it is true before the first advance.
    bool isDone() const override { return m_times >= 0 && m_round >= m_times; }
    void cancel() override {
        Action::cancel();
        m_step->cancel();
    }
    Action* clone() const override {
        return autoreleased(new RepeatAction(m_step->clone(), m_times));
    }
    Action* reverse() const override {
        Action* back = m_step->reverse();
        return back ? autoreleased(new RepeatAction(back, m_times)) : nullptr;
    }

  private:
    RefPtr<Action> m_step;
    int m_times;
    int m_round = 0;
};

// Relative changes add up: two moves running on one node both move it.
class MoveByAction : public TimedAction {
  public:
    MoveByAction(double durationSec, Vec2 delta) : TimedAction(durationSec), m_delta(delta) {}
    void begin(Node* target) override {
        TimedAction::begin(target);
        // A restart must forget the old progress; left at 1, the first apply would move the node
        // backwards.
        m_lastProgress = 0;
    }
    Action* clone() const override { return act::moveBy(durationSec(), m_delta); }
    Action* reverse() const override { return act::moveBy(durationSec(), -m_delta); }

  protected:
    // Adds just the share since the last call: for a delta of 100, progress 0.25 and then 0.6 move
    // the node by 25 and 35. Eased progress that drops back gives a negative share.
    void apply(float progress) override {
        m_target->setPosition(m_target->position() + m_delta * (progress - m_lastProgress));
        m_lastProgress = progress;
    }

  private:
    Vec2 m_delta;
    float m_lastProgress = 0;
};

// Sets an absolute position between the one found in begin and the destination, so it overwrites
// what a moveBy on the same node did meanwhile. The start is unknown before begin, and reverse()
// stays null.
class MoveToAction : public TimedAction {
  public:
    MoveToAction(double durationSec, Vec2 destination)
        : TimedAction(durationSec), m_destination(destination) {}
    void begin(Node* target) override {
        TimedAction::begin(target);
        m_start = target->position();
    }
    Action* clone() const override { return act::moveTo(durationSec(), m_destination); }

  protected:
    void apply(float progress) override {
        // The end takes the destination itself, as start plus difference can be off by float
        // rounding.
        m_target->setPosition(progress >= 1 ? m_destination
                                            : m_start + (m_destination - m_start) * progress);
    }

  private:
    Vec2 m_destination;
    Vec2 m_start;
};

class ScaleToAction : public TimedAction {
  public:
    ScaleToAction(double durationSec, float sx, float sy)
        : TimedAction(durationSec), m_endX(sx), m_endY(sy) {}
    void begin(Node* target) override {
        TimedAction::begin(target);
        m_startX = target->scaleX();
        m_startY = target->scaleY();
    }
    Action* clone() const override { return act::scaleTo(durationSec(), m_endX, m_endY); }

  protected:
    void apply(float p) override {
        m_target->setScaleX(p >= 1 ? m_endX : m_startX + (m_endX - m_startX) * p);
        m_target->setScaleY(p >= 1 ? m_endY : m_startY + (m_endY - m_startY) * p);
    }

  private:
    float m_endX, m_endY;
    float m_startX = 1, m_startY = 1;
};

class RotateByAction : public TimedAction {
  public:
    RotateByAction(double durationSec, float degrees)
        : TimedAction(durationSec), m_degrees(degrees) {}
    void begin(Node* target) override {
        TimedAction::begin(target);
        m_lastProgress = 0;
    }
    Action* clone() const override { return act::rotateBy(durationSec(), m_degrees); }
    Action* reverse() const override { return act::rotateBy(durationSec(), -m_degrees); }

  protected:
    void apply(float progress) override {
        m_target->setRotation(m_target->rotation() + m_degrees * (progress - m_lastProgress));
        m_lastProgress = progress;
    }

  private:
    float m_degrees;
    float m_lastProgress = 0;
};

// Follows the plain numbers, not the shorter way round: from 350 to 10 it passes 180 at half
// progress.
class RotateToAction : public TimedAction {
  public:
    RotateToAction(double durationSec, float degrees) : TimedAction(durationSec), m_end(degrees) {}
    void begin(Node* target) override {
        TimedAction::begin(target);
        m_start = target->rotation();
    }
    Action* clone() const override { return act::rotateTo(durationSec(), m_end); }

  protected:
    void apply(float p) override {
        m_target->setRotation(p >= 1 ? m_end : m_start + (m_end - m_start) * p);
    }

  private:
    float m_end;
    float m_start = 0;
};

// The kind changes nothing about the fade itself; it only tells reverse() which opposite to build.
enum class FadeKind { In, Out, To };

class FadeAction : public TimedAction {
  public:
    FadeAction(double durationSec, FadeKind kind, std::uint8_t end)
        : TimedAction(durationSec), m_kind(kind), m_end(end) {}
    void begin(Node* target) override {
        TimedAction::begin(target);
        // The fade starts from the current opacity, so fadeIn on a half-visible node goes from
        // there to 255 and not from 0.
        m_start = target->opacity();
    }
    Action* clone() const override {
        return autoreleased(new FadeAction(durationSec(), m_kind, m_end));
    }
    Action* reverse() const override {
        if (m_kind == FadeKind::In)
            return act::fadeOut(durationSec());
        if (m_kind == FadeKind::Out)
            return act::fadeIn(durationSec());
        return nullptr;
    }

  protected:
    void apply(float p) override {
        // BackOut progress can exceed 1: from 0 to 255 at 1.088 the value is about 277, which
        // would wrap in eight bits without the clamp.
        const float value = m_start + (static_cast<float>(m_end) - m_start) * p;
        m_target->setOpacity(
            static_cast<std::uint8_t>(std::lround(std::clamp(value, 0.0f, 255.0f))));
    }

  private:
    FadeKind m_kind;
    std::uint8_t m_end;
    float m_start = 0;
};

class ProgressToAction : public TimedAction {
  public:
    ProgressToAction(double durationSec, float percent)
        : TimedAction(durationSec), m_end(percent) {}
    void begin(Node* target) override {
        TimedAction::begin(target);
        // A target that is not PercentDriven gives null; the action then still takes its time but
        // changes nothing.
        m_bar = dynamic_cast<PercentDriven*>(target);
        m_start = m_bar ? m_bar->percent() : 0;
    }
    Action* clone() const override { return act::progressTo(durationSec(), m_end); }

  protected:
    void apply(float p) override {
        if (m_bar)
            m_bar->setPercent(p >= 1 ? m_end : m_start + (m_end - m_start) * p);
    }

  private:
    float m_end;
    float m_start = 0;
    PercentDriven* m_bar = nullptr;  // the target itself
};

// Bends the progress of another timed action. Only this object keeps the time: the inner one is
// begun and then set through applyAt, so its own elapsed time stays at 0.
class EasedAction : public TimedAction {
  public:
    EasedAction(TimedAction* inner, Easing easing)
        : TimedAction(inner->durationSec()), m_inner(inner), m_easing(easing) {}
    void begin(Node* target) override {
        TimedAction::begin(target);
        m_inner->begin(target);
    }
    void cancel() override {
        TimedAction::cancel();
        m_inner->cancel();
    }
    Action* clone() const override { return act::eased(m_inner->clone(), m_easing); }

  protected:
    // The end is passed as exactly 1, because a curve's rounding could land just below it and the
    // inner action would miss its final value.
    void apply(float p) override { m_inner->applyAt(p >= 1 ? 1.0f : ease(m_easing, p)); }

  private:
    RefPtr<TimedAction> m_inner;
    Easing m_easing;
};

}  // namespace

namespace act {

Action* delay(double durationSec) {
    return autoreleased(new DelayAction(durationSec));
}
Action* call(std::function<void()> callback) {
    return autoreleased(new CallAction(std::move(callback)));
}
Action* sequence(std::vector<Action*> steps) {
    return autoreleased(new SequenceAction(keep(steps)));
}
Action* parallel(std::vector<Action*> steps) {
    return autoreleased(new ParallelAction(keep(steps)));
}
Action* forever(Action* step) {
    return step ? autoreleased(new RepeatAction(step, -1)) : nullptr;
}
// A negative count would mean for ever to RepeatAction, so it is raised to 0 and repeat(step, -3)
// runs no round.
Action* repeat(Action* step, int times) {
    return step ? autoreleased(new RepeatAction(step, std::max(0, times))) : nullptr;
}
Action* moveBy(double durationSec, Vec2 delta) {
    return autoreleased(new MoveByAction(durationSec, delta));
}
Action* moveTo(double durationSec, Vec2 destination) {
    return autoreleased(new MoveToAction(durationSec, destination));
}
Action* scaleTo(double durationSec, float sx, float sy) {
    return autoreleased(new ScaleToAction(durationSec, sx, sy));
}
Action* rotateBy(double durationSec, float degrees) {
    return autoreleased(new RotateByAction(durationSec, degrees));
}
Action* rotateTo(double durationSec, float degrees) {
    return autoreleased(new RotateToAction(durationSec, degrees));
}
Action* fadeIn(double durationSec) {
    return autoreleased(new FadeAction(durationSec, FadeKind::In, 255));
}
Action* fadeOut(double durationSec) {
    return autoreleased(new FadeAction(durationSec, FadeKind::Out, 0));
}
Action* fadeTo(double durationSec, std::uint8_t opacity) {
    return autoreleased(new FadeAction(durationSec, FadeKind::To, opacity));
}
Action* progressTo(double durationSec, float percent) {
    return autoreleased(new ProgressToAction(durationSec, percent));
}
// Sequences, parallels and repeats are not timed actions and come back unchanged, without easing;
// null comes back as null.
Action* eased(Action* inner, Easing easing) {
    auto* timed = dynamic_cast<TimedAction*>(inner);
    if (!timed)
        return inner;
    return autoreleased(new EasedAction(timed, easing));
}
Action* show() {
    return autoreleased(new VisibilityAction(true));
}
Action* hide() {
    return autoreleased(new VisibilityAction(false));
}

}  // namespace act
}  // namespace stage
