// GameLayer: the dialogs it opens around a run, the purchase notification and the share links.
//
// The dialogs' own classes (the game-over panel "Box_GameEnd.ccbi", the story pages
// "Story.ccbi", the new-game confirmation "Confirm.ccbi" and the purchase dialog "Buy.ccbi")
// are not part of the game yet. Until they are, each opener below reads nothing and leaves its
// member empty, so the closers, restartGame and the purchase notification find nothing open.
// A dialog's class plugs in here: its opener reads it with readSceneObject under its class
// name, sets anchor and position (0, 0) and adds it with its z (100 for the panel and the
// story, 201 for the confirmation and the purchase dialog).
#include <cerrno>
#include <climits>
#include <cstdlib>

#include "Classes/data/MyPlayer.h"
#include "Classes/data/PlayerProfile.h"
#include "Classes/game/GameLayer.h"
#include "engine/base/boxed.h"
#include "engine/base/log.h"
#include "engine/host/host_bridge.h"
#include "engine/host/host_classes.h"

namespace {

// The continues a purchase text stands for: a decimal number with leading blanks and a sign;
// text that is no number, or one outside the 32-bit range, stands for 0.
int purchasedCount(const std::string& text) {
    errno = 0;
    char* end = nullptr;
    const long value = std::strtol(text.c_str(), &end, 10);
    if (end == text.c_str() || errno == ERANGE || value < INT_MIN || value > INT_MAX) return 0;
    return static_cast<int>(value);
}

void openUrlThroughHost(const std::string& url) {
    stage::callHostVoidWithString(stage::kHostActivityClass, "requestUrl", url);
}

}  // namespace

void GameLayer::createGameEndLayer() {
    stage::logDebug("GameLayer: no game-over panel class; Box_GameEnd.ccbi is not opened");
    // The panel of a continued run ends that continue.
    m_isContinue = false;
}

void GameLayer::removeGameEndLayer() { m_gameEndLayer = nullptr; }

void GameLayer::alertStoryLayer() { stage::logDebug("GameLayer: no story pages class; Story.ccbi is not opened"); }

void GameLayer::closeStoryLayer() { m_storyLayer = nullptr; }

void GameLayer::newGameAlertEnter() {
    stage::logDebug("GameLayer: no new-game confirmation class; Confirm.ccbi is not opened");
}

void GameLayer::removeNewGameDia() { m_newGameDialog = nullptr; }

void GameLayer::gamingPurchaseEnter() {
    stage::logDebug("GameLayer: no purchase dialog class; Buy.ccbi is not opened");
}

void GameLayer::removeBuyDia() { m_purchaseDialog = nullptr; }

void GameLayer::buySuccess(stage::Object* countText) {
    auto* text = dynamic_cast<stage::BoxedString*>(countText);
    if (!text) return;
    // A count of 0 or below buys nothing: a negative one would take continues away.
    const int count = purchasedCount(text->value());
    if (count <= 0) return;
    MyPlayer::getInstance()->gameRemaingUpWithNoVali(count);
    // An open purchase dialog then runs "BuySuccess", switches to its after-purchase view and
    // shows the new count; none can be open yet (gamingPurchaseEnter).
}

void GameLayer::ShareLink() { openUrlThroughHost(PlayerProfile::loadAssessUrl()); }

void GameLayer::ShareLink4FB() { openUrlThroughHost(PlayerProfile::loadFBShareUrl()); }
