// StartLayer: the root of "Welcome.ccbi". Its automatic timeline ends in the call-back keyframe
// "WelcomeEnd" (aimed at the document root), which prepares the account values and starts the
// loading screen of the game. It takes no members and binds no buttons. Main thread only.
#pragma once

#include <string>

#include "Classes/Base/SceneObjectReading.h"
#include "engine/core/layer.h"
#include "engine/scenefile/scene_callbacks.h"

class StartLayer : public stage::Layer, public stage::SceneSelectorResolver {
  public:
    // An empty start layer, autoreleased; null when the layer cannot initialise.
    static StartLayer* create();
    ~StartLayer() override;

    // No handlers: the welcome has no menu items or buttons.
    stage::MenuItemHandler resolveMenuItemSelector(stage::Object* target,
                                                   const std::string& selectorName) override;
    // "WelcomeEnd" aimed at this layer binds onPlayGame; anything else binds nothing.
    stage::TimelineCallbackHandler resolveTimelineCallback(
        stage::Object* target, const std::string& callbackName) override;
    stage::ControlHandler resolveControlSelector(stage::Object* target,
                                                 const std::string& selectorName) override;

    // The welcome is over: on a first start "Version" is below 1.0 and the account values get
    // their first-start values; then they are copied into the account table and the game loads.
    // Nothing when a legacy settings file exists.
    void onPlayGame(stage::Node* node);
    // Starts the loading screen of the game content; `unused` has no effect.
    void EnterGame(int unused);
};

using StartLayerLoader = SceneObjectLoader<StartLayer>;
