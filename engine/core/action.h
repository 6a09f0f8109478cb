// Action: a change applied to a node over time (move, fade, ...), advanced by the action runner
// once per tick. Actions are made by the factories of actions.h and run with Node::runAction.
//
// Time is carried exactly: an action that needs less than a tick's time to finish hands the
// rest to whatever follows it (the next step of a sequence, the next round of a loop), so a
// sequence of 0.15 s and 0.15 s ends on the tick that crosses 0.3 s.
//
// An action runs on one node at a time; run a fresh one (or a clone) on each node.
#pragma once

#include "engine/base/object.h"
#include "engine/base/small_blocks.h"

namespace stage {

class Node;

// Actions live in the small blocks, as nodes do (small_blocks.h).
class Action : public Object, public SmallBlockAllocated {
  public:
    // Total length in seconds; negative for actions that never end (loops).
    virtual double durationSec() const = 0;
    // Makes the action ready to run on `target` from its beginning. May be called again to
    // restart it.
    virtual void begin(Node* target);
    // Advances by `dtSec` and returns the part of `dtSec` left over after the action finished
    // (0 while it is still running).
    virtual double advance(double dtSec) = 0;
    virtual bool isDone() const = 0;
    // A fresh action doing the same thing (autoreleased).
    virtual Action* clone() const = 0;
    // The action that undoes this one (autoreleased), or null when there is none.
    virtual Action* reverse() const { return nullptr; }

    // Marks the action as stopped: a running composite (sequence, loop) takes no further step
    // once its node stopped it, even in the middle of an advance.
    virtual void cancel() { m_cancelled = true; }
    bool isCancelled() const { return m_cancelled; }

    Node* target() const { return m_target; }
    void setTag(int tag) { m_tag = tag; }
    int tag() const { return m_tag; }

  protected:
    Node* m_target = nullptr;  // borrowed: the runner keeps the node alive while we step it

  private:
    int m_tag = -1;
    bool m_cancelled = false;
};

// An action of fixed length that maps its progress (0..1) onto the target.
class TimedAction : public Action {
  public:
    double durationSec() const override { return m_durationSec; }
    void begin(Node* target) override;
    double advance(double dtSec) override;
    bool isDone() const override { return m_done; }
    // Shows the target at `progress` (0..1) of the way; used by easing wrappers.
    void applyAt(float progress) { apply(progress); }

  protected:
    explicit TimedAction(double durationSec) : m_durationSec(durationSec < 0 ? 0 : durationSec) {}
    // Called with the progress after each advance: 0 <= progress <= 1; exactly 1 once, last.
    virtual void apply(float progress) = 0;
    double elapsedSec() const { return m_elapsedSec; }

  private:
    double m_durationSec;
    double m_elapsedSec = 0;
    bool m_done = false;
};

}  // namespace stage
