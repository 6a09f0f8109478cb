// StartScene: the first scene's layer. It plays the welcome ("Welcome.ccbi", root class
// "StartLayer"), whose "WelcomeEnd" call-back moves on to the loading screen of the game.
//
//   engine.runFirstScene(StartScene::createScene());
//
// Making one registers the start screen's loaders "StartLayer" and "DialogLayer" for the rest of
// the process, so later files may hold "DialogLayer" nodes. Main thread only.
#pragma once

#include "engine/core/layer.h"

class StartScene : public stage::Layer {
  public:
    // A plain scene holding a StartScene.
    static stage::Scene* createScene();
    // A start layer with the welcome read and already playing, autoreleased; null when the
    // layer cannot initialise.
    static StartScene* create();

    // Registers the "StartLayer" and "DialogLayer" loaders.
    StartScene();
    ~StartScene() override;
    // Reads "Welcome.ccbi" and starts its automatic timeline at once; a file that yields no
    // node leaves the layer empty (and the app on the start screen). False only when the layer
    // cannot initialise.
    bool init() override;
};
