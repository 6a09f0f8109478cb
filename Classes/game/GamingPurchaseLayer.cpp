/*
 * Runs a dialog that counts down to the next free continue and sells a pack of them. Loading the
 * scene sets the clock, the labels and the before-purchase view; from then on a per-tick callback
 * drives the countdown, and a notification refreshes the count. The count itself lives in the
 * player record, while the dialog holds just the seconds left. Closing stops the tick and hands
 * removal to the gameplay layer.
 */
#include "Classes/game/GamingPurchaseLayer.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <map>
#include <string>

#include "Classes/data/Global.h"
#include "Classes/data/MyPlayer.h"
#include "Classes/game/GameEndLayer.h"
#include "Classes/game/GameLayer.h"
#include "Classes/platform/PlatformTools.h"
#include "engine/app/wall_clock.h"
#include "engine/base/log.h"
#include "engine/host/store_product.h"
#include "engine/notify/notification_center.h"
#include "engine/text/label.h"
#include "engine/ui/control_button.h"

namespace {

// A key that is absent, or whose node is not a label, is skipped, so a scene file may leave out a
// text without breaking the dialog.
void setLabelText(const std::map<std::string, stage::Node*>& shown, const char* key,
                  const std::string& text) {
    const auto found = shown.find(key);
    if (auto* label = found == shown.end() ? nullptr : dynamic_cast<stage::Label*>(found->second))
        label->setText(text);
}

// Works on any node type, since visibility belongs to the node; an absent key or null node is
// skipped.
void setShown(const std::map<std::string, stage::Node*>& shown, const char* key, bool visible) {
    const auto found = shown.find(key);
    if (found != shown.end() && found->second)
        found->second->setVisible(visible);
}

}  // namespace

GamingPurchaseLayer* GamingPurchaseLayer::create() {
    return stage::createNode<GamingPurchaseLayer>();
}

GamingPurchaseLayer::~GamingPurchaseLayer() {
    // The observer added on load captures this dialog by raw pointer, so it has to be gone before
    // the dialog is.
    stage::NotificationCenter::shared().removeAllObservers(this);
}

void GamingPurchaseLayer::onSceneNodeLoaded(stage::Node* node) {
    SpritebuilderBase::onSceneNodeLoaded(node);
    const auto nowSec = static_cast<int64_t>(std::floor(stage::wallClockSec()));
    // A start later than now leaves a negative remainder: more than an hour to show.
    const int64_t elapsed = (nowSec - MyPlayer::getInstance()->getGameRemaingCDStartTime()) %
                            MyPlayer::kRefillPeriodSec;
    // The remainder drops whole periods already passed. With a 3600-second period, a start 4000
    // seconds ago gives elapsed 400 and 3200 seconds to show, "53 : 20"; a start 100 seconds ahead
    // gives -100 and 3700, "61 : 40".
    m_countdown = static_cast<float>(MyPlayer::kRefillPeriodSec - elapsed);
    // Interval 0 asks for a call on every tick; closeDia undoes it.
    schedule(&GamingPurchaseLayer::countDown, 0);
    const std::string plays = std::to_string(stage::kStoreProduct.plays);
    setLabelText(m_showNodes, "offer", "Get " + plays + " more tries");
    setLabelText(m_showNodes, "buyLabel", "Buy " + plays);
    setLabelText(m_showNodes, "price", stage::kStoreProduct.priceText);
    switchDiaShowCase(false);
    // A dialog that left the running scene is not touched.
    stage::NotificationCenter::shared().addObserver(this, MyPlayer::kContinuesChanged,
                                                    [this](stage::Object*) {
                                                        if (isRunning())
                                                            updateLibCurGameRemaining();
                                                    });
}

bool GamingPurchaseLayer::assignSceneMember(stage::Object* target, const std::string& memberName,
                                            stage::Node* node) {
    // The base sees every name, but its answer is dropped: the result tells only whether one of
    // this dialog's own four members was taken.
    SpritebuilderBase::assignSceneMember(target, memberName, node);
    if (target != this)
        return false;
    if (memberName == "labCountdown") {
        m_labCountdown = memberNodeAs<stage::Label>(node);
    } else if (memberName == "libCurGameRemaining") {
        m_libCurGameRemaining = memberNodeAs<stage::Label>(node);
    } else if (memberName == "btnBuyClose") {
        m_btnBuyClose = memberNodeAs<stage::ControlButton>(node);
    } else if (memberName == "btnNomClose") {
        m_btnNomClose = memberNodeAs<stage::ControlButton>(node);
    } else {
        return false;
    }
    return true;
}

// The handler borrows this dialog: the timeline player that keeps it is its own.
stage::TimelineCallbackHandler GamingPurchaseLayer::resolveTimelineCallback(
    stage::Object* target, const std::string& callbackName) {
    if (target != this || callbackName != "CloseDia")
        return {};
    return [this](stage::Node* node) { closeDia(node); };
}

bool GamingPurchaseLayer::onResolveSelector(std::string command, std::string parameter) {
    // Both words must match before an order is started; any other pair is accepted and ignored.
    if (command == "BuyItem" && parameter == "GameContinue")
        PlatformTools::creatOrder();
    return true;
}

void GamingPurchaseLayer::switchDiaShowCase(bool bought) {
    // A pack of plays takes the count to the refill's cap, so no free continue is coming, and
    // the offer is taken: only the new count stays true.
    setShown(m_showNodes, "beforePurchase", !bought);
    setShown(m_showNodes, "afterPurchase", bought);
    // The two views above have switched by now. With one button missing neither is touched, so the
    // one present keeps its visibility.
    if (!m_btnBuyClose || !m_btnNomClose)
        return;
    m_btnBuyClose->setVisible(bought);
    m_btnNomClose->setVisible(!bought);
}

void GamingPurchaseLayer::updateLibCurGameRemaining() {
    if (!m_libCurGameRemaining)
        return;
    m_libCurGameRemaining->setText("X" +
                                   std::to_string(MyPlayer::getInstance()->getGameRemaining()));
}

void GamingPurchaseLayer::countDown(float dtSec) {
    if (m_countdown <= 0) {
        // A full period is set rather than added, so the fraction of a tick by which the last one
        // overran is dropped.
        m_countdown = static_cast<float>(MyPlayer::kRefillPeriodSec);
        MyPlayer::getInstance()->saveGameRemaingNewCDTime();
    }
    // This comes after the grant above, so the game-over panel shows a newly earned continue in
    // the same tick. Both the layer and its panel may be absent.
    GameLayer* layer = Global::getInstance()->m_gameLayer;
    if (layer && layer->m_gameEndLayer)
        layer->m_gameEndLayer->updateLabGameRemaining();
    // The subtraction follows the zero test, so a countdown that runs out here is renewed on the
    // next tick. It also goes on when there is no label to write to.
    m_countdown -= dtSec;
    if (!m_labCountdown)
        return;
    // Truncation drops the fraction: 125.9 seconds become 125 and read "02 : 05". Minutes are not
    // wrapped at 60, which lets a longer wait show in full.
    const int whole = static_cast<int>(m_countdown);
    char text[32];
    std::snprintf(text, sizeof text, "%02d : %02d", whole / 60, whole % 60);
    m_labCountdown->setText(text);
}

void GamingPurchaseLayer::closeDia(stage::Node*) {
    // The tick stops first, as removal may release this dialog; nothing here uses it afterwards.
    unschedule(&GamingPurchaseLayer::countDown);
    if (GameLayer* layer = Global::getInstance()->m_gameLayer)
        layer->removeBuyDia();
}
