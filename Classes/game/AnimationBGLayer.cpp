/*
 * Binds the end key of each background timeline to a handler that runs the opposite one, ignoring
 * the node it is passed. The handlers hold a bare this, so they must not be called after the layer
 * is gone.
 */
#include "Classes/game/AnimationBGLayer.h"

AnimationBGLayer* AnimationBGLayer::create() {
    return stage::createNode<AnimationBGLayer>();
}

AnimationBGLayer::~AnimationBGLayer() = default;

stage::TimelineCallbackHandler AnimationBGLayer::resolveTimelineCallback(
    stage::Object* target, const std::string& callbackName) {
    if (target != this)
        return {};
    if (callbackName == "DayEnd")
        return [this](stage::Node* node) { changeNight(node); };
    if (callbackName == "NightEnd")
        return [this](stage::Node* node) { changeDay(node); };
    return {};
}

void AnimationBGLayer::changeDay(stage::Node*) {
    runActionWithName("Day", false);
}

void AnimationBGLayer::changeNight(stage::Node*) {
    runActionWithName("Night", false);
}
