/*
 * Runs the in-game HUD: it takes its buttons from the scene file, shows the continues left and
 * turns button commands into actions. Buttons are stored while the file is read; onSceneNodeLoaded
 * then applies the saved sound switch to the icons and the music, fills the label and starts
 * listening for changes in the continues. Restart, story and the end of the intro go to the
 * gameplay layer, which is looked up in Global each time, so without a layer they do nothing.
 */
#include "Classes/game/GameView.h"

#include "Classes/data/Global.h"
#include "Classes/data/MusicMannager.h"
#include "Classes/data/MyPlayer.h"
#include "Classes/data/SettingsKeys.h"
#include "Classes/game/GameLayer.h"
#include "Classes/platform/PlatformTools.h"
#include "engine/base/log.h"
#include "engine/notify/notification_center.h"
#include "engine/settings/settings_store.h"
#include "engine/text/label.h"

namespace {

// Stores `node` in `slot` when it is a control button; logs and stores nothing otherwise.
void takeButton(stage::RefPtr<stage::ControlButton>& slot, const std::string& memberName,
                stage::Node* node) {
    // The cast also gives null for a null node, so that case is logged too and the slot keeps what
    // it held.
    auto* button = dynamic_cast<stage::ControlButton*>(node);
    if (!button) {
        stage::logDebug("GameView: member %s is not a control button", memberName.c_str());
        return;
    }
    slot = button;
}

}  // namespace

GameView* GameView::create() {
    return stage::createNode<GameView>();
}

GameView::~GameView() {
    // The observer added on load captures this view as a bare pointer, so it has to be gone before
    // the view is.
    stage::NotificationCenter::shared().removeAllObservers(this);
}

void GameView::onSceneNodeLoaded(stage::Node* node) {
    SpritebuilderBase::onSceneNodeLoaded(node);
    // The switch must be read before updateSEIcon(), which acts on the music as well as the icons;
    // the member's default of true would otherwise start the music for a player who turned it off.
    m_isSeEnabled = readSetting(SettingsKeys::kSoundSwitch);
    updateSEIcon();
    updateLabels();
    // A view that left the running scene is not touched.
    stage::NotificationCenter::shared().addObserver(this, MyPlayer::kContinuesChanged,
                                                    [this](stage::Object*) {
                                                        if (isRunning())
                                                            updateLabels();
                                                    });
}

bool GameView::assignSceneMember(stage::Object* target, const std::string& memberName,
                                 stage::Node* node) {
    SpritebuilderBase::assignSceneMember(target, memberName, node);
    if (target != this)
        return false;
    if (memberName == "BirdFly") {
        // The name counts as handled even when the node was refused, so m_btnBirdFly can still be
        // null after loading and users have to test it.
        takeButton(m_btnBirdFly, memberName, node);
        return true;
    }
    if (memberName == "btn_se_enable") {
        takeButton(m_btnSeEnable, memberName, node);
        return true;
    }
    if (memberName == "btn_se_disable") {
        takeButton(m_btnSeDisable, memberName, node);
        return true;
    }
    return false;
}

stage::TimelineCallbackHandler GameView::resolveTimelineCallback(stage::Object* target,
                                                                 const std::string& callbackName) {
    if (target == this && callbackName == "GameStartEnd") {
        return [this](stage::Node* node) { gameStartEnd(node); };
    }
    return {};
}

bool GameView::onResolveSelector(std::string) {
    return true;
}

bool GameView::onResolveSelector(std::string command, std::string argument) {
    if (command != "UseItem")
        return true;
    GameLayer* layer = Global::getInstance()->m_gameLayer;
    if (argument == "restart") {
        // This just opens the confirmation dialog; the run itself is not changed here.
        if (layer)
            layer->newGameAlertEnter();
    } else if (argument == "story") {
        if (layer)
            layer->alertStoryLayer();
    } else if (argument == "showLeaderboard") {
        PlatformTools::showLeaderboard();
    } else if (argument == "se_enable") {
        // One command serves both directions. With sound on, a press makes the flag false, swaps
        // the icons, sets the effects volume to 0, stops the music and then stores false.
        m_isSeEnabled = !m_isSeEnabled;
        updateSEIcon();
        writeSetting(SettingsKeys::kSoundSwitch, m_isSeEnabled);
        stage::SettingsStore::shared().flush();
    }
    return true;
}

void GameView::updateSEIcon() {
    if (m_btnSeEnable)
        m_btnSeEnable->setVisible(m_isSeEnabled);
    if (m_btnSeDisable)
        m_btnSeDisable->setVisible(!m_isSeEnabled);
    // The sound is set even when a button is missing, since the null tests above guard just the
    // icons.
    MusicMannager* music = MusicMannager::getInstance();
    if (m_isSeEnabled) {
        music->SetVolume4SE(1.0f);
        music->playBG();
    } else {
        music->SetVolume4SE(0.0f);
        music->stopPlayBG();
    }
}

void GameView::updateLabels() {
    // The label is looked up again on each call, and a missing entry or a node of another type
    // leaves the HUD without a count instead of failing.
    auto found = m_showNodes.find("gameRemaining");
    if (found == m_showNodes.end())
        return;
    m_labGameRemaining = dynamic_cast<stage::Label*>(found->second);
    if (!m_labGameRemaining)
        return;
    m_labGameRemaining->setText("X" + std::to_string(MyPlayer::getInstance()->getGameRemaining()));
}

void GameView::gameStartEnd(stage::Node*) {
    GameLayer* layer = Global::getInstance()->m_gameLayer;
    // Becoming ready is what lets GameLayer::updateBirdActions run down its ready countdown and
    // then switch to playing. Without a start point or a layer, this call-back leaves the state as
    // it is.
    if (m_spriteObject && layer)
        layer->setGameState(GAME_STATE_READY);
}
