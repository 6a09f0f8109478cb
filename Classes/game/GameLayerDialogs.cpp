// GameLayer: the dialogs it opens around a run, the purchase notification and the share links.
//
// Each dialog is read with this layer as owner under its class name, placed at (0, 0) and kept in
// its member until its closer removes it: the game-over panel "Box_GameEnd.ccbi" and the story
// pages "Story.ccbi" at z 100, the new-game confirmation "Confirm.ccbi" and the purchase dialog
// "Buy.ccbi" above them at z 201. A dialog of a kind that is already open is not opened again:
// a second one would stay on screen with no member left to close it.
#include <cerrno>
#include <climits>
#include <cstdlib>

#include "Classes/Base/SceneObjectReading.h"
#include "Classes/data/PlayerProfile.h"
#include "Classes/game/GameEndLayer.h"
#include "Classes/game/GameLayer.h"
#include "Classes/game/GameStory.h"
#include "Classes/game/GamingPurchaseLayer.h"
#include "Classes/game/NewGameAlert.h"
#include "engine/base/boxed.h"
#include "engine/host/host_bridge.h"
#include "engine/host/host_classes.h"

namespace {

// The continues a purchase text stands for: a decimal number with leading blanks and a sign;
// text that is no number, or one outside the 32-bit range, stands for 0.
int purchasedCount(const std::string& text) {
    errno = 0;
    char* end = nullptr;
    const long value = std::strtol(text.c_str(), &end, 10);
    if (end == text.c_str() || errno == ERANGE || value < INT_MIN || value > INT_MAX)
        return 0;
    return static_cast<int>(value);
}

// Draw order of the dialogs among the layer's children.
constexpr int kPanelZ = 100;
constexpr int kDialogZ = 201;

// Reads `fileName` into `member` and adds it at `zOrder`, unless one is open already.
template <class Dialog>
void openDialog(GameLayer& layer, Dialog*& member, const char* className, const char* fileName,
                int zOrder) {
    if (member)
        return;
    member = readSceneObject<Dialog>(className, fileName, &layer);
    if (!member)
        return;
    member->setAnchor({0, 0});
    member->setPosition({0, 0});
    layer.addChild(member, zOrder);
}

// Removes the dialog in `member` with clean-up and forgets it; nothing when none is open.
template <class Dialog>
void closeDialog(Dialog*& member) {
    if (!member)
        return;
    Dialog* dialog = member;
    member = nullptr;
    dialog->removeFromParent(stage::Cleanup::Yes);
}

void openUrlThroughHost(const std::string& url) {
    stage::callHostVoidWithString(stage::kHostActivityClass, "requestUrl", url);
}

}  // namespace

void GameLayer::createGameEndLayer() {
    openDialog(*this, m_gameEndLayer, "GameEndLayer", "Box_GameEnd.ccbi", kPanelZ);
    // The panel of a continued run ends that continue.
    m_isContinue = false;
}

void GameLayer::removeGameEndLayer() {
    closeDialog(m_gameEndLayer);
}

void GameLayer::alertStoryLayer() {
    openDialog(*this, m_storyLayer, "GameStory", "Story.ccbi", kPanelZ);
}

void GameLayer::closeStoryLayer() {
    closeDialog(m_storyLayer);
}

void GameLayer::newGameAlertEnter() {
    openDialog(*this, m_newGameDialog, "NewGameAlert", "Confirm.ccbi", kDialogZ);
}

void GameLayer::removeNewGameDia() {
    closeDialog(m_newGameDialog);
}

void GameLayer::gamingPurchaseEnter() {
    openDialog(*this, m_purchaseDialog, "GamingPurchaseLayer", "Buy.ccbi", kDialogZ);
}

void GameLayer::removeBuyDia() {
    closeDialog(m_purchaseDialog);
}

void GameLayer::buySuccess(stage::Object* countText) {
    auto* text = dynamic_cast<stage::BoxedString*>(countText);
    if (!text)
        return;
    // The continues are credited already (PlatformTools::invokeBuyItem); a count of 0 bought
    // nothing, so the dialog keeps its offer.
    const int count = purchasedCount(text->value());
    if (count <= 0)
        return;
    if (!m_purchaseDialog)
        return;
    m_purchaseDialog->runAnimation("BuySuccess");
    m_purchaseDialog->switchDiaShowCase(true);
    m_purchaseDialog->updateLibCurGameRemaining();
}

void GameLayer::ShareLink() {
    openUrlThroughHost(PlayerProfile::loadAssessUrl());
}

void GameLayer::ShareLink4FB() {
    openUrlThroughHost(PlayerProfile::loadFBShareUrl());
}
