// The standard actions. Every factory returns a new action, autoreleased; run it with
// node->runAction(...). Durations are in seconds, distances in design points, angles in
// degrees clockwise.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <vector>

#include "engine/base/geometry.h"
#include "engine/core/action.h"

namespace stage {

// Nodes whose look follows a percentage (progress bars) implement this so that progressTo
// can drive them.
class PercentDriven {
  public:
    virtual ~PercentDriven() = default;
    virtual void setPercent(float percent) = 0;  // 0..100
    virtual float percent() const = 0;
};

// Shapes of the progress curve for eased().
enum class Easing {
    Linear,
    QuadIn,
    QuadOut,
    QuadInOut,
    CubicIn,
    CubicOut,
    CubicInOut,
    BackOut,
    BounceOut,
    Hold
};

// Maps a linear progress 0..1 through the curve (Hold stays at 0 until the end, then jumps).
float ease(Easing easing, float progress);

namespace act {

// Waits.
Action* delay(double durationSec);
// Calls `callback` once, taking no time.
Action* call(std::function<void()> callback);
// Runs the steps one after the other (null steps are skipped).
Action* sequence(std::vector<Action*> steps);
// Runs the steps at the same time; done when the longest is.
Action* parallel(std::vector<Action*> steps);
// Restarts `step` each time it finishes, for ever.
Action* forever(Action* step);
// Runs `step` `times` times.
Action* repeat(Action* step, int times);
Action* moveBy(double durationSec, Vec2 delta);
Action* moveTo(double durationSec, Vec2 destination);
Action* scaleTo(double durationSec, float scaleX, float scaleY);
Action* rotateBy(double durationSec, float degreesClockwise);
Action* rotateTo(double durationSec, float degreesClockwise);
// Opacity from where it is to 255; its reverse is fadeOut.
Action* fadeIn(double durationSec);
// Opacity from where it is to 0; its reverse is fadeIn.
Action* fadeOut(double durationSec);
Action* fadeTo(double durationSec, std::uint8_t opacity);
// Drives a PercentDriven node from its current percent to `percent` (0..100).
Action* progressTo(double durationSec, float percent);
// Runs `inner` with its progress reshaped by `easing` (timed actions only).
Action* eased(Action* inner, Easing easing);
// Sets visibility at once.
Action* show();
Action* hide();

}  // namespace act
}  // namespace stage
