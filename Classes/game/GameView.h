// GameView: the in-game HUD, read from "GameView.ccbi" (class name "GameView").
//
// The file provides:
//   "BirdFly"            a full-screen control button; the gameplay layer binds its touch-down
//                        (flap) and touch-up-outside (cancel) events
//   "btn_se_enable"      the sound switch shown while sound is on
//   "btn_se_disable"     the sound switch shown while sound is off
//   "Show@gameRemaining" the label of the continues left, written as "X3"
//   "SpriteObject"       the bird's start point
//   "GameStartEnd"       a call-back keyframe at the end of the intro timeline: the run begins
// and buttons carrying "UseItem@restart", "UseItem@story", "UseItem@showLeaderboard" and
// "UseItem@se_enable". The sound switch is the settings key "SE_SWITCH". Main thread only.
#pragma once

#include <string>

#include "Classes/Base/SceneObjectReading.h"
#include "Classes/Base/SpritebuilderBase.h"
#include "engine/base/ref_ptr.h"
#include "engine/ui/control_button.h"

class GameView : public SpritebuilderBase {
  public:
    // A HUD, autoreleased; null when the layer cannot initialise.
    static GameView* create();
    ~GameView() override;

    // The whole file is read: the sound switch comes from "SE_SWITCH", then updateSEIcon()
    // and updateLabels(), which runs again whenever the count of continues changes.
    void onSceneNodeLoaded(stage::Node* node) override;
    // Passes every name to the base first; then takes the three buttons for this view (true;
    // a node that is no control button is not stored, and logged). Other names answer false.
    bool assignSceneMember(stage::Object* target, const std::string& memberName,
                           stage::Node* node) override;
    // "GameStartEnd" for this view binds gameStartEnd; nothing else is bound.
    stage::TimelineCallbackHandler resolveTimelineCallback(
        stage::Object* target, const std::string& callbackName) override;
    // Does nothing; true.
    bool onResolveSelector(std::string command) override;
    // "UseItem" with "restart", "story", "showLeaderboard" or "se_enable" acts; always true.
    bool onResolveSelector(std::string command, std::string argument) override;

    // Shows the switch that matches m_isSeEnabled and applies it: effects volume 1 and the
    // music on, or volume 0 and the music off.
    void updateSEIcon();
    // Writes "X" and the continues left into the label under "gameRemaining".
    void updateLabels();
    // End of the intro: the gameplay layer becomes ready, when this view has a start point.
    void gameStartEnd(stage::Node* node);

    bool m_isSeEnabled = true;
    stage::RefPtr<stage::ControlButton> m_btnBirdFly;
    stage::RefPtr<stage::ControlButton> m_btnSeEnable;
    stage::RefPtr<stage::ControlButton> m_btnSeDisable;
};

using GameViewLoader = SceneObjectLoader<GameView>;
