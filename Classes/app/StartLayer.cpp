#include "Classes/app/StartLayer.h"

#include "Classes/data/CLocalDataUtils.h"
#include "Classes/data/GameLoading.h"
#include "engine/settings/settings_store.h"

namespace {

// Account values older than this version (0 when never stored) are a first start.
constexpr float kFirstDataVersion = 1.0f;

}  // namespace

StartLayer* StartLayer::create() {
    return stage::createNode<StartLayer>();
}

StartLayer::~StartLayer() = default;

stage::MenuItemHandler StartLayer::resolveMenuItemSelector(stage::Object*, const std::string&) {
    return {};
}

// The handler borrows this layer: the timeline player that keeps it runs on this layer.
stage::TimelineCallbackHandler StartLayer::resolveTimelineCallback(
    stage::Object* target, const std::string& callbackName) {
    if (target != this || callbackName != "WelcomeEnd")
        return {};
    return [this](stage::Node* node) { onPlayGame(node); };
}

stage::ControlHandler StartLayer::resolveControlSelector(stage::Object*, const std::string&) {
    return {};
}

void StartLayer::onPlayGame(stage::Node*) {
    if (stage::SettingsStore::shared().legacyFileExists())
        return;
    CLocalDataUtils* local = CLocalDataUtils::getInstance();
    if (local->getFloatForKey("Version") < kFirstDataVersion)
        local->FirstInitUserLocalData();
    local->initUserLocalData();
    EnterGame(1);
}

void StartLayer::EnterGame(int) {
    GameLoading::StartLoadingScene(LOADING_CONTENT_GAME);
}
