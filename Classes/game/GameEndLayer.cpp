/*
 * Connects the game-over panel's nodes, keyframes and buttons to the gameplay layer and the player
 * record. The "GameStart" and "GameEnd" keyframes lead to ChangeScoreAndMedal, which copies score,
 * record, medal, brains and continues into the nodes and remembers the labels it found. After
 * that, a continues notification rewrites only the remaining count and the two buttons. The
 * "continue" button only marks the layer and spends a continue; the restart itself comes from the
 * "CloseAndRestart" keyframe through retry(), which must therefore run after the mark is set.
 */
#include "Classes/game/GameEndLayer.h"

#include "Classes/data/Global.h"
#include "Classes/data/MyPlayer.h"
#include "Classes/game/GameLayer.h"
#include "engine/base/log.h"
#include "engine/notify/notification_center.h"
#include "engine/sprite/sprite.h"
#include "engine/text/label.h"

namespace {

// Delay of the continue buttons' squash effect, seconds.
constexpr float kContinueButtonEffectDelaySec = 0.2f;

// A count of 3 gives "X3" and 0 gives "X0".
std::string timesText(int count) {
    return "X" + std::to_string(count);
}

void takeButton(stage::RefPtr<stage::ControlButton>& slot, stage::Node* node) {
    slot = SpritebuilderBase::memberNodeAs<stage::ControlButton>(node);
}

// The medal picture's frame shown by the "BestMedal" sprite; a picture that does not load
// leaves the sprite as it is.
void showMedal(stage::Node* medalNode, const std::string& medalImage) {
    // The cast gives null for a missing node as well as for one that is not a sprite, so both end
    // at the return below.
    auto* medal = dynamic_cast<stage::Sprite*>(medalNode);
    if (!medal || medalImage.empty())
        return;
    // This sprite only serves to load the picture: its frame goes to the panel's own sprite, which
    // stays where it is in the tree.
    stage::Sprite* picture = stage::Sprite::fromImage(medalImage);
    if (picture && picture->frame())
        medal->setFrame(picture->frame());
}

}  // namespace

GameEndLayer* GameEndLayer::create() {
    return stage::createNode<GameEndLayer>();
}

GameEndLayer::~GameEndLayer() {
    // The observer's lambda holds a bare `this`, so it has to be gone before the panel's memory
    // is.
    stage::NotificationCenter::shared().removeAllObservers(this);
}

void GameEndLayer::onSceneNodeLoaded(stage::Node*) {
    // Runs before the observer below is registered, so a change posted from here does not reach
    // this panel; ChangeScoreAndMedal reads the resulting count later.
    MyPlayer::getInstance()->updateGameRemaingData();
    // A panel that left the running scene is not touched.
    stage::NotificationCenter::shared().addObserver(this, MyPlayer::kContinuesChanged,
                                                    [this](stage::Object*) {
                                                        if (isRunning())
                                                            updateLabGameRemaining();
                                                    });
}

bool GameEndLayer::assignSceneMember(stage::Object* target, const std::string& memberName,
                                     stage::Node* node) {
    const bool zero = memberName == "btnContinueChanceZero";
    // Both the target and the name must match: "btnContinueChanceZero" offered for another target
    // still goes to the base.
    if (target != this || (!zero && memberName != "btnContinueChanceX")) {
        SpritebuilderBase::assignSceneMember(target, memberName, node);
        return false;
    }
    addEffect("BtnEffectCircle", node, kContinueButtonEffectDelaySec);
    takeButton(zero ? m_btnContinueChanceZero : m_btnContinueChanceX, node);
    return true;
}

// The handlers borrow this panel: the timeline player that keeps them is its own.
stage::TimelineCallbackHandler GameEndLayer::resolveTimelineCallback(
    stage::Object* target, const std::string& callbackName) {
    if (target != this)
        return {};
    if (callbackName == "GameStart")
        return [this](stage::Node* node) { animationStart(node); };
    // Refills the same nodes without starting the effects a second time.
    if (callbackName == "GameEnd")
        return [this](stage::Node* node) { ChangeScoreAndMedal(node); };
    if (callbackName == "CloseAndRestart")
        return [this](stage::Node* node) { retry(node); };
    return {};
}

// The result is false even for a command that was carried out, so callers cannot tell from it
// whether a button was handled.
bool GameEndLayer::onResolveSelector(std::string command, std::string parameter) {
    GameLayer* layer = Global::getInstance()->m_gameLayer;
    if (command != "UseItem" || !layer)
        return false;
    if (parameter == "gameZero")
        layer->gamingPurchaseEnter();
    if (parameter == "continue") {
        // Read by restartGame(), which then goes straight to READY instead of rolling the score
        // back, and by the entry to PLAYING, which then keeps the pattern id.
        layer->m_isContinue = true;
        MyPlayer* player = MyPlayer::getInstance();
        player->gameRemaingDown();
        player->saveGameRemaingCDStartTime();
    }
    if (parameter == "backToTitle") {
        // The old layer lives until the scene is replaced at the end of the tick, while
        // startGame() builds the new one at once. Without this both would answer a purchase
        // notification in between.
        stage::NotificationCenter::shared().removeAllObservers(layer);
        GameLayer::startGame();
    }
    if (parameter == "story")
        layer->alertStoryLayer();
    return false;
}

void GameEndLayer::animationStart(stage::Node* node) {
    // The values are written first, so the effects start on a filled panel.
    ChangeScoreAndMedal(node);
    startEffects();
}

void GameEndLayer::ChangeScoreAndMedal(stage::Node*) {
    GameLayer* layer = Global::getInstance()->m_gameLayer;
    MyPlayer* player = MyPlayer::getInstance();
    if (layer) {
        // The keys lack the file's "Show@" prefix: "Show@BestMedal" is found as "BestMedal".
        if (auto medal = m_showNodes.find("BestMedal"); medal != m_showNodes.end()) {
            showMedal(medal->second, layer->m_medalName);
        }
    }
    for (const auto& [key, node] : m_showNodes) {
        // Null when the node is not a label; the branches store that null too, and their checks
        // then skip the text.
        auto* label = dynamic_cast<stage::Label*>(node);
        if (key == "BestScore") {
            m_labBestScore = label;
            if (m_labBestScore && layer) {
                m_bestScore = layer->m_recordScore;
                m_labBestScore->setText(std::to_string(m_bestScore));
            }
        } else if (key == "CurScore") {
            m_labCurScore = label;
            // Without a gameplay layer the label still shows the score already held in m_curScore,
            // whereas the best score is left untouched.
            if (layer)
                m_curScore = layer->m_score;
            if (m_labCurScore)
                m_labCurScore->setText(std::to_string(m_curScore));
        } else if (key == "bCount") {
            m_labBrainCount = label;
            if (m_labBrainCount)
                m_labBrainCount->setText(timesText(player->m_brainsThisRun));
        } else if (key == "gameRemaining") {
            m_labGameRemaining = label;
            if (m_labGameRemaining)
                m_labGameRemaining->setText(timesText(player->getGameRemaining()));
        }
    }
    updateBtnContinueChance();
}

void GameEndLayer::updateBtnContinueChance() {
    // One test drives both buttons, so they are never shown together: 0 shows the buy button, 2
    // the continue button.
    const bool continuesLeft = MyPlayer::getInstance()->getGameRemaining() != 0;
    if (m_btnContinueChanceZero)
        m_btnContinueChanceZero->setVisible(!continuesLeft);
    if (m_btnContinueChanceX)
        m_btnContinueChanceX->setVisible(continuesLeft);
}

void GameEndLayer::updateLabGameRemaining() {
    if (m_labGameRemaining) {
        m_labGameRemaining->setText(timesText(MyPlayer::getInstance()->getGameRemaining()));
    }
    updateBtnContinueChance();
}

void GameEndLayer::retry(stage::Node*) {
    // restartGame() takes this panel out of the layer, so the statement after it uses only the
    // player record and no member of the panel.
    if (GameLayer* layer = Global::getInstance()->m_gameLayer)
        layer->restartGame();
    MyPlayer::getInstance()->clearObtainBrainOneGame();
}
