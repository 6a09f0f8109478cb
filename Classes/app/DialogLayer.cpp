/*
 * Turns one button command of a dialog into a flag on the running gameplay layer and leaves the
 * rest of the loading work to the base class.
 */
#include "Classes/app/DialogLayer.h"

#include "Classes/data/Global.h"
#include "Classes/game/GameLayer.h"

DialogLayer* DialogLayer::create() {
    return stage::createNode<DialogLayer>();
}

DialogLayer::~DialogLayer() = default;

void DialogLayer::onSceneNodeLoaded(stage::Node* node) {
    SpritebuilderBase::onSceneNodeLoaded(node);
    setName("DialogLayer");
}

bool DialogLayer::onResolveSelector(std::string command, std::string parameter) {
    if (command != "UseItem" || parameter != "newGame")
        return true;
    // Without a gameplay layer the request is dropped, not kept for a later game.
    if (GameLayer* layer = Global::getInstance()->m_gameLayer)
        layer->m_isNewGame = true;
    return true;
}
