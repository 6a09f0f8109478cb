// GameEndLayer: the game-over panel, read from "Box_GameEnd.ccbi" (class name "GameEndLayer")
// when a run ends. It shows the run's score, the best score, the medal, the brains eaten in the
// run and the continues left, and offers to continue (spending one), to buy continues when none
// are left, a fresh gameplay scene and the story.
//
// The file provides:
//   "btnContinueChanceX"    control button shown while continues are left ("BtnEffectCircle")
//   "btnContinueChanceZero" control button shown when none are left ("BtnEffectCircle")
//   "Show@BestMedal"        sprite: the medal of the run's score
//   "Show@BestScore", "Show@CurScore"       labels, "%d"
//   "Show@bCount", "Show@gameRemaining"     labels, "X%d"
//   call-back keyframes "GameStart" (fill in, start the effects), "GameEnd" (fill in again) and
//   "CloseAndRestart" (the next attempt), and buttons "UseItem@gameZero", "UseItem@continue",
//   "UseItem@backToTitle", "UseItem@story". The base's "Start", "End" and "Close" are not bound.
// It reaches the gameplay layer through Global's m_gameLayer. Main thread only.
#pragma once

#include <string>

#include "Classes/Base/SceneObjectReading.h"
#include "Classes/Base/SpritebuilderBase.h"
#include "engine/base/ref_ptr.h"
#include "engine/ui/control_button.h"

class GameEndLayer : public SpritebuilderBase {
  public:
    // An empty panel, autoreleased; null when the layer cannot initialise.
    static GameEndLayer* create();
    ~GameEndLayer() override;

    // Grants the continues the hourly refill has earned; from then on the continues label and
    // buttons follow every change of the count. No shade listener.
    void onSceneNodeLoaded(stage::Node* node) override;
    // Takes the two continue buttons for this panel (each also gets a "BtnEffectCircle" of
    // 0.2 s; true); every other name goes to the base (false).
    bool assignSceneMember(stage::Object* target, const std::string& memberName,
                           stage::Node* node) override;
    // "GameStart", "GameEnd" and "CloseAndRestart" for this panel; nothing else.
    stage::TimelineCallbackHandler resolveTimelineCallback(
        stage::Object* target, const std::string& callbackName) override;
    using SpritebuilderBase::onResolveSelector;
    // "UseItem" with "gameZero", "continue", "backToTitle" or "story"; always false.
    bool onResolveSelector(std::string command, std::string parameter) override;

    // "GameStart": ChangeScoreAndMedal, then the effects (without the base's log line).
    void animationStart(stage::Node* node);
    // Fills in the medal, the scores, the run's brains and the continues from the gameplay
    // layer and the player record, then updateBtnContinueChance().
    void ChangeScoreAndMedal(stage::Node* node);
    // Shows the continue button while continues are left, the buy button otherwise.
    void updateBtnContinueChance();
    // Writes "X" and the continues left, then updateBtnContinueChance().
    void updateLabGameRemaining();
    // "CloseAndRestart": the gameplay layer starts the next attempt (removing this panel) and
    // the run's brain count starts again from 0.
    void retry(stage::Node* node);

    stage::RefPtr<stage::ControlButton> m_btnContinueChanceZero;
    stage::RefPtr<stage::ControlButton> m_btnContinueChanceX;
};

using GameEndLoader = SceneObjectLoader<GameEndLayer>;
