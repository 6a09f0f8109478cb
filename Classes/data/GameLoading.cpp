/*
 * Shows a loading screen, loads one group of sprite sheets and then moves on to the next scene.
 * init builds the picture and the bar and starts the load; from there control comes back through
 * call-backs. ResourceManager reports each percent to loadProgress, which hands it to the bar, and
 * the bar calls loadOver once its fill has run to 100. m_loadingType decides both the group that
 * is loaded and the scene that follows.
 */
#include "Classes/data/GameLoading.h"

#include "Classes/app/StartScene.h"
#include "Classes/data/LoadingBar.h"
#include "Classes/data/ResourceManager.h"
#include "Classes/game/GameLayer.h"
#include "engine/core/engine.h"
#include "engine/sprite/sprite.h"

namespace {

constexpr char kBackgroundImage[] = "img/bg/Bg_Loading.png";
constexpr int kBackgroundTag = 0;
constexpr int kBarTag = 1;

}  // namespace

void GameLoading::StartLoadingScene(LoadingContent content) {
    stage::Engine::shared().replaceScene(createScene(content));
}

stage::Scene* GameLoading::createScene(LoadingContent content) {
    stage::Scene* scene = stage::Scene::create();
    if (GameLoading* layer = stage::createNode<GameLoading>(content))
        scene->addChild(layer);
    return scene;
}

GameLoading::~GameLoading() = default;

bool GameLoading::init() {
    if (!stage::Layer::init())
        return false;
    const stage::Engine& engine = stage::Engine::shared();
    const stage::Size visible = engine.visibleSize();
    const stage::Vec2 origin = engine.visibleOrigin();

    if (stage::Sprite* background = stage::Sprite::fromImage(kBackgroundImage)) {
        background->setPosition(visible.width / 2 + origin.x, visible.height / 2 + origin.y);
        addChild(background, 0, kBackgroundTag);
    }
    if (LoadingBar* bar = LoadingBar::create()) {
        bar->setPosition(visible.width / 2 + origin.x, visible.height / 5 + origin.y);
        bar->setPercent(0);
        bar->registerFullNoitfy(this, &GameLoading::loadOver);
        addChild(bar, 0, kBarTag);
    }
    // Comes last because loadProgress finds the bar by its tag: a report made before the bar was
    // added would be lost.
    loadingResource();
    return true;
}

void GameLoading::loadingResource() {
    ResourceManager* resources = ResourceManager::getInstance();
    // Registered before preLoad, so a report made while the load starts already has its receiver.
    resources->registerNotifyLoading(this, &GameLoading::loadProgress);
    resources->preLoad(m_loadingType);
}

void GameLoading::loadProgress(int32_t percent) {
    // The cast gives null when no bar carries the tag, and the report is then dropped.
    if (auto* bar = dynamic_cast<LoadingBar*>(childByTag(kBarTag)))
        bar->setPercent(percent);
}

void GameLoading::loadOver() {
    ResourceManager::getInstance()->preRemove(LOADING_CONTENT_LOADING);
    if (m_loadingType == LOADING_CONTENT_GAME) {
        GameLayer::startGame();
        return;
    }
    // No screen of the game follows the other contents: back to the start screen rather than
    // stay on a full bar.
    stage::Engine::shared().replaceScene(StartScene::createScene());
}
