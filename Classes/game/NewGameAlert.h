// NewGameAlert: the new-game question, read from "Confirm.ccbi" (class name "NewGameAlert")
// when the HUD's restart button is pressed. Its call-back keyframe "NewGame" marks the game for
// a fresh start (the gameplay layer clears the stored checkpoint when play next starts) and
// "CloseSelf" closes it. A full-screen "shadeNode" makes it modal. Main thread only.
#pragma once

#include <string>

#include "Classes/Base/SceneObjectReading.h"
#include "Classes/Base/SpritebuilderBase.h"

class NewGameAlert : public SpritebuilderBase {
  public:
    // An empty dialog, autoreleased; null when the layer cannot initialise.
    static NewGameAlert* create();
    ~NewGameAlert() override;

    // Every name goes to the base; false.
    bool assignSceneMember(stage::Object* target, const std::string& memberName,
                           stage::Node* node) override;
    // "CloseSelf" and "NewGame" for this dialog; nothing else.
    stage::TimelineCallbackHandler resolveTimelineCallback(
        stage::Object* target, const std::string& callbackName) override;
    using SpritebuilderBase::onResolveSelector;
    // Acts on nothing; false.
    bool onResolveSelector(std::string command, std::string parameter) override;

    // The gameplay layer removes the dialog.
    void closeDia(stage::Node* node);
    // The gameplay layer's m_isNewGame: the next start of play begins from the first pattern.
    void startNewGame(stage::Node* node);
};

using NewGameAlertLoader = SceneObjectLoader<NewGameAlert>;
