// AnimationBGLayer: the scrolling day/night background, read from "Animation_Bg.ccbi" (class
// name "AnimationBG"), kWidthPt wide.
//
// Its timelines "Day" and "Night" end with the call-back keyframes "DayEnd" and "NightEnd";
// each starts the other, so the two follow each other for as long as the layer lives, whatever
// the run does. Main thread only.
#pragma once

#include <string>

#include "Classes/Base/SceneObjectReading.h"
#include "Classes/Base/SpritebuilderBase.h"

class AnimationBGLayer : public SpritebuilderBase {
  public:
    // The width of the art in design points: the gameplay layer stands two copies side by side
    // and wraps each by this much.
    static constexpr float kWidthPt = 2608;
    // The name of the node that holds the ground strip: the gameplay layer draws it in front of
    // the pillars, which reach down below the ground's top.
    static constexpr const char* kGroundName = "Ground";

    // A background, autoreleased; null when the layer cannot initialise.
    static AnimationBGLayer* create();
    ~AnimationBGLayer() override;

    // "DayEnd" binds changeNight and "NightEnd" changeDay, for this layer; nothing else.
    stage::TimelineCallbackHandler resolveTimelineCallback(
        stage::Object* target, const std::string& callbackName) override;

    // Runs the timeline "Day".
    void changeDay(stage::Node* node);
    // Runs the timeline "Night".
    void changeNight(stage::Node* node);
};

using AnimationBGLayerLoader = SceneObjectLoader<AnimationBGLayer>;
