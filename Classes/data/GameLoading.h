// GameLoading: the loading screen. It shows "img/bg/Bg_Loading.png" and a LoadingBar while
// ResourceManager loads the sheets of its content, one at a time; 0.3 s after the bar reaches
// 100 the loading sheet is let go and the next scene starts: the gameplay scene after the game
// content, the start screen after any other.
//
//   GameLoading::StartLoadingScene(LOADING_CONTENT_GAME);   // replaces the running scene
//
// Main thread only.
#pragma once

#include <cstdint>

#include "Classes/data/LoadingContent.h"
#include "engine/core/layer.h"

class GameLoading : public stage::Layer {
  public:
    // Replaces the running scene (at the end of the tick) with createScene(content).
    static void StartLoadingScene(LoadingContent content);
    // A plain scene holding a loading screen for `content` that has started its load (nothing
    // but the scene when the screen cannot initialise).
    static stage::Scene* createScene(LoadingContent content);

    explicit GameLoading(LoadingContent content) : m_loadingType(content) {}
    ~GameLoading() override;
    // The background, the bar (tag 1) at a fifth of the screen height, then the load starts.
    bool init() override;

    void setLoadingType(LoadingContent content) { m_loadingType = content; }
    // Becomes the progress receiver and starts loading m_loadingType.
    void loadingResource();
    // A progress report, percent 0..100, passed to the bar.
    void loadProgress(int32_t percent);
    // The bar is full: the loading sheet goes, then the next scene starts.
    void loadOver();

    LoadingContent m_loadingType;
};
