#include "Classes/game/GamingPurchaseLayer.h"

#include <cmath>
#include <cstdint>
#include <cstdio>

#include "Classes/data/Global.h"
#include "Classes/data/MyPlayer.h"
#include "Classes/game/GameEndLayer.h"
#include "Classes/game/GameLayer.h"
#include "Classes/platform/PlatformTools.h"
#include "engine/app/wall_clock.h"
#include "engine/base/log.h"
#include "engine/text/label.h"
#include "engine/ui/control_button.h"

GamingPurchaseLayer* GamingPurchaseLayer::create() {
    return stage::createNode<GamingPurchaseLayer>();
}

GamingPurchaseLayer::~GamingPurchaseLayer() = default;

void GamingPurchaseLayer::onSceneNodeLoaded(stage::Node* node) {
    SpritebuilderBase::onSceneNodeLoaded(node);
    const auto nowSec = static_cast<int64_t>(std::floor(stage::wallClockSec()));
    // A start later than now leaves a negative remainder: more than an hour to show.
    const int64_t elapsed = (nowSec - MyPlayer::getInstance()->getGameRemaingCDStartTime()) %
                            MyPlayer::kRefillPeriodSec;
    m_countdown = static_cast<float>(MyPlayer::kRefillPeriodSec - elapsed);
    schedule(&GamingPurchaseLayer::countDown, 0);
    switchDiaShowCase(false);
}

bool GamingPurchaseLayer::assignSceneMember(stage::Object* target, const std::string& memberName,
                                            stage::Node* node) {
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
    if (command == "BuyItem" && parameter == "GameContinue")
        PlatformTools::creatOrder();
    return true;
}

void GamingPurchaseLayer::switchDiaShowCase(bool bought) {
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
        m_countdown = static_cast<float>(MyPlayer::kRefillPeriodSec);
        MyPlayer::getInstance()->saveGameRemaingNewCDTime();
    }
    GameLayer* layer = Global::getInstance()->m_gameLayer;
    if (layer && layer->m_gameEndLayer)
        layer->m_gameEndLayer->updateLabGameRemaining();
    m_countdown -= dtSec;
    if (!m_labCountdown)
        return;
    const int whole = static_cast<int>(m_countdown);
    char text[32];
    std::snprintf(text, sizeof text, "%02d : %02d", whole / 60, whole % 60);
    m_labCountdown->setText(text);
}

void GamingPurchaseLayer::closeDia(stage::Node*) {
    unschedule(&GamingPurchaseLayer::countDown);
    if (GameLayer* layer = Global::getInstance()->m_gameLayer)
        layer->removeBuyDia();
}
