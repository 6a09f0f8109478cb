// The four decorative effects that member names ask for. Each lives as actions on its node and
// ends when they are stopped; starting one again adds a second set on top.
#include "Classes/Base/SpritebuilderBase.h"
#include "engine/core/actions.h"

namespace {

// "BtnEffect": the button stays hidden this long after its delay, then fades in while bobbing.
constexpr double kJellyHiddenSec = 0.9;
constexpr double kJellyFadeInSec = 0.5;
constexpr double kJellyBobHalfPeriodSec = 0.5;
constexpr float kJellyBobPx = 3;

// "BtnEffectCircle": four 0.1 s squash steps, the pulse 0.9 s after the squash began.
constexpr double kSquashStepSec = 0.1;
constexpr double kPulseAfterSquashSec = 0.9;
constexpr double kPulseGrowSec = 0.5;
constexpr double kPulseHoldSec = 0.2;
constexpr double kPulseSettleSec = 0.5;

constexpr double kFloatHalfPeriodSec = 0.5;
constexpr float kFloatPx = 5;

constexpr double kRockQuarterPeriodSec = 0.5;
constexpr float kRockDegrees = 3;

// Up, then back down, for ever.
stage::Action* bobForever(double halfPeriodSec, float distancePx) {
    return stage::act::forever(stage::act::sequence({
        stage::act::moveBy(halfPeriodSec, {0, distancePx}),
        stage::act::moveBy(halfPeriodSec, {0, -distancePx}),
    }));
}

}  // namespace

void SpritebuilderBase::runAfter(stage::Node* node, double delaySec, EffectStep next) {
    // Borrows this object: effect nodes are nodes of its own file, below it, so removing it
    // with clean-up stops the wait first.
    node->runAction(stage::act::sequence({
        stage::act::delay(delaySec),
        stage::act::call([this, node, next] { (this->*next)(node); }),
    }));
}

void SpritebuilderBase::doBtnJellyEffectNode(stage::Node* node, float delay) {
    if (!node)
        return;
    node->setVisible(false);
    runAfter(node, delay, &SpritebuilderBase::doBtnJellyEffectNodeNext);
}

void SpritebuilderBase::doBtnJellyEffectNodeNext(stage::Node* node) {
    if (!node)
        return;
    node->setVisible(false);
    runAfter(node, kJellyHiddenSec, &SpritebuilderBase::doBtnJellyEffectForNodeBtn);
}

void SpritebuilderBase::doBtnJellyEffectForNodeBtn(stage::Node* node) {
    if (!node)
        return;
    node->setOpacity(0);
    node->setVisible(true);
    node->runAction(stage::act::fadeIn(kJellyFadeInSec));
    node->runAction(bobForever(kJellyBobHalfPeriodSec, kJellyBobPx));
}

void SpritebuilderBase::doBtnJellyEffectNodeCircle(stage::Node* node, float delay) {
    if (!node)
        return;
    runAfter(node, delay, &SpritebuilderBase::doBtnJellyEffectNodeCircleNext);
}

void SpritebuilderBase::doBtnJellyEffectNodeCircleNext(stage::Node* node) {
    if (!node)
        return;
    node->runAction(stage::act::sequence({
        stage::act::scaleTo(kSquashStepSec, 1.2f, 0.8f),
        stage::act::scaleTo(kSquashStepSec, 1.0f, 1.0f),
        stage::act::scaleTo(kSquashStepSec, 1.1f, 0.9f),
        stage::act::scaleTo(kSquashStepSec, 1.0f, 1.0f),
    }));
    runAfter(node, kPulseAfterSquashSec, &SpritebuilderBase::doBtnJellyEffectForCircleBtn);
}

void SpritebuilderBase::doBtnJellyEffectForCircleBtn(stage::Node* node) {
    if (!node)
        return;
    // Each pulse settles at 1.05, never back at 1, and the next one grows from there.
    node->runAction(stage::act::forever(stage::act::sequence({
        stage::act::scaleTo(kPulseGrowSec, 1.1f, 1.0f),
        stage::act::delay(kPulseHoldSec),
        stage::act::scaleTo(kPulseSettleSec, 1.05f, 1.05f),
    })));
}

void SpritebuilderBase::doFloatEffect(stage::Node* node, float delay) {
    if (!node)
        return;
    runAfter(node, delay, &SpritebuilderBase::doFloatEffectNode);
}

void SpritebuilderBase::doFloatEffectNode(stage::Node* node) {
    if (!node)
        return;
    node->runAction(bobForever(kFloatHalfPeriodSec, kFloatPx));
}

void SpritebuilderBase::doRotateEffect(stage::Node* node, float delay) {
    if (!node)
        return;
    runAfter(node, delay, &SpritebuilderBase::doRotateEffectNode);
}

void SpritebuilderBase::doRotateEffectNode(stage::Node* node) {
    if (!node)
        return;
    // Out to +3, back, out to -3, back: a 2 s rock around the starting angle.
    node->runAction(stage::act::forever(stage::act::sequence({
        stage::act::rotateBy(kRockQuarterPeriodSec, kRockDegrees),
        stage::act::rotateBy(kRockQuarterPeriodSec, -kRockDegrees),
        stage::act::rotateBy(kRockQuarterPeriodSec, -kRockDegrees),
        stage::act::rotateBy(kRockQuarterPeriodSec, kRockDegrees),
    })));
}

void SpritebuilderBase::doBtnJellyEffect(stage::Node* node, stage::Node* circleNode) {
    doBtnJellyEffectNode(node, 0);
    doBtnJellyEffectNodeCircle(circleNode, 0);
}
