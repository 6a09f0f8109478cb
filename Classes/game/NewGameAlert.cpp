/*
 * Connects two timeline keyframes of a confirmation dialog to the gameplay layer, found through
 * the global record when a keyframe fires. One sets a flag on that layer and the other has it
 * remove the dialog. The two are independent: setting the flag does not close anything.
 */
#include "Classes/game/NewGameAlert.h"

#include "Classes/data/Global.h"
#include "Classes/game/GameLayer.h"

NewGameAlert* NewGameAlert::create() {
    return stage::createNode<NewGameAlert>();
}

NewGameAlert::~NewGameAlert() = default;

bool NewGameAlert::assignSceneMember(stage::Object* target, const std::string& memberName,
                                     stage::Node* node) {
    SpritebuilderBase::assignSceneMember(target, memberName, node);
    return false;
}

// The handlers borrow this dialog: the timeline player that keeps them is its own.
stage::TimelineCallbackHandler NewGameAlert::resolveTimelineCallback(
    stage::Object* target, const std::string& callbackName) {
    // An empty handler is the answer for another target or an unknown name.
    if (target != this)
        return {};
    if (callbackName == "CloseSelf")
        return [this](stage::Node* node) { closeDia(node); };
    if (callbackName == "NewGame")
        return [this](stage::Node* node) { startNewGame(node); };
    return {};
}

bool NewGameAlert::onResolveSelector(std::string, std::string) {
    return false;
}

void NewGameAlert::closeDia(stage::Node*) {
    // Removal may release this dialog, so it is the last thing done here.
    if (GameLayer* layer = Global::getInstance()->m_gameLayer)
        layer->removeNewGameDia();
}

void NewGameAlert::startNewGame(stage::Node*) {
    // Only a mark is left for the layer to act on later; without a layer the request is dropped.
    if (GameLayer* layer = Global::getInstance()->m_gameLayer)
        layer->m_isNewGame = true;
}
