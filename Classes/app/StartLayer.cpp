/*
 * Waits for the welcome timeline to end, then prepares the account values and hands over to the
 * loading screen. The one bound call-back leads through onPlayGame to EnterGame. The settings
 * store must hold its start values before it is copied into the account table, and both steps come
 * before loading starts.
 */
#include "Classes/app/StartLayer.h"

#include "Classes/data/CLocalDataUtils.h"
#include "Classes/data/GameLoading.h"
#include "Classes/data/SettingsKeys.h"
#include "engine/settings/settings_store.h"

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
    // A version never stored reads 0.0, below 1.0, so the start values are written; at the next
    // start 1.0 is not below 1.0 and the saved values stay.
    if (readSetting(SettingsKeys::kAccountVersion) < CLocalDataUtils::kAccountVersion)
        local->FirstInitUserLocalData();
    local->initUserLocalData();
    EnterGame(1);
}

void StartLayer::EnterGame(int) {
    GameLoading::StartLoadingScene(LOADING_CONTENT_GAME);
}
