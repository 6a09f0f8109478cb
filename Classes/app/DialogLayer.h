// DialogLayer: a dialog that start-screen files may hold (class name "DialogLayer"). A button
// "UseItem@newGame" in it marks the running game for a fresh start: the stored checkpoint is
// cleared when play next starts. Its node is named "DialogLayer" once read. Main thread only.
#pragma once

#include <string>

#include "Classes/Base/SceneObjectReading.h"
#include "Classes/Base/SpritebuilderBase.h"

class DialogLayer : public SpritebuilderBase {
  public:
    // An empty dialog, autoreleased; null when the layer cannot initialise.
    static DialogLayer* create();
    ~DialogLayer() override;

    // The base's shade, then the node's name becomes "DialogLayer".
    void onSceneNodeLoaded(stage::Node* node) override;
    using SpritebuilderBase::onResolveSelector;
    // "UseItem" with "newGame": the gameplay layer's m_isNewGame, when a game runs. Always true.
    bool onResolveSelector(std::string command, std::string parameter) override;
};

using DialogLayerLoader = SceneObjectLoader<DialogLayer>;
