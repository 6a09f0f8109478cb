// GameLayer: life, states, the tick and tap input. The bird, the course, collisions, score and
// dialogs are in the GameLayer*.cpp files beside this one.
#include "Classes/game/GameLayer.h"

#include "Classes/Base/SceneCommandHooks.h"
#include "Classes/data/Global.h"
#include "Classes/data/MusicMannager.h"
#include "Classes/data/MyPlayer.h"
#include "Classes/game/Bird.h"
#include "Classes/game/GameView.h"
#include "Classes/game/Pillar.h"
#include "Classes/platform/AdmobHelper.h"
#include "Classes/platform/PlatformTools.h"
#include "engine/core/engine.h"
#include "engine/notify/notification_center.h"
#include "engine/text/label.h"

namespace {

// Draw order of the layer's children.
constexpr int kPlayLayerZ = 8;
constexpr int kFlashLayerZ = 90;

// Alpha 0 keeps the flash layer clear until blinkBlink() fades it in to white and back out again.
constexpr stage::Color4 kFlashColor{255, 255, 255, 0};

}  // namespace

GameLayer* GameLayer::create() {
    return stage::createNode<GameLayer>();
}

stage::Scene* GameLayer::createScene() {
    stage::Scene* scene = stage::Scene::create();
    // When no layer can be made, the scene is still returned, only without a child.
    if (GameLayer* layer = create())
        scene->addChild(layer);
    return scene;
}

void GameLayer::startGame() {
    stage::Engine::shared().replaceScene(createScene());
}

GameLayer::GameLayer() {
    m_playLayer = stage::Layer::create();
    m_playLayer->setAnchor({0, 0});
    m_playLayer->setPosition({0, 0});
    addChild(m_playLayer, kPlayLayerZ);
    stage::NotificationCenter::shared().addObserver(
        this, PlatformTools::kBuyItemSuccess,
        [this](stage::Object* countText) { buySuccess(countText); });
}

GameLayer::~GameLayer() {
    stopUpdate();
    unscheduleAll();
    stage::NotificationCenter::shared().removeAllObservers(this);
    // The tap handlers borrow this layer; the button may outlive it in the touch dispatcher.
    if (m_gameView && m_gameView->m_btnBirdFly) {
        m_gameView->m_btnBirdFly->removeHandler(m_touchDownHandlerId);
        m_gameView->m_btnBirdFly->removeHandler(m_touchUpOutsideHandlerId);
    }
    // startGame() builds the new layer, whose init() registers it, before the old scene is
    // replaced. The pointer is therefore cleared only while it still names this layer; otherwise
    // the new layer would be lost to the dialogs and the HUD.
    Global* global = Global::getInstance();
    if (global->m_gameLayer == this)
        global->m_gameLayer = nullptr;
}

bool GameLayer::init() {
    if (!stage::Layer::init())
        return false;
    Global::getInstance()->m_gameLayer = this;
    // The hooks get the layer as an argument and capture nothing, so they hold no pointer to this
    // layer once it has gone.
    SceneCommandHooks& hooks = sceneCommandHooks();
    hooks.shareLink = [](GameLayer& layer) { layer.ShareLink(); };
    hooks.shareLink4FB = [](GameLayer& layer) { layer.ShareLink4FB(); };

    setGameState(GAME_STATE_INIT);
    // This has to come before createBird(): startPoint() reads the HUD's m_spriteObject and falls
    // back to (0, 0) without it.
    createGameViewAndBG();
    createScoreLabel();
    createScoreBackLabel();
    createBird(startPoint());
    schedule(&GameLayer::updateGroundRunning, 0);

    m_flashLayer = stage::ColorLayer::create(kFlashColor);
    addChild(m_flashLayer, kFlashLayerZ);

    MyPlayer::getInstance()->clearObtainBrainOneGame();
    AdmobHelper::showAds();
    return true;
}

// The flight step comes first, so collisions are tested at the bird's new position. Scoring comes
// last, after a hit in the same tick has already changed the state to GAME_STATE_FALLING.
void GameLayer::update(float) {
    updateBirdActions();
    updateInvincibleCounter();
    collisionDetection();
    updateScoreLabelByThroughPipeline();
}

// The entry actions run before m_gameState is written, so code called from them still sees the
// previous state.
void GameLayer::setGameState(GameState state) {
    switch (state) {
        case GAME_STATE_READY:
            if (m_bird) {
                m_bird->setVisible(true);
                m_bird->setPosition(startPoint());
            }
            // The end of a run stops the update and both course timers, so each new attempt has to
            // start them again here.
            startUpdate();
            schedule(&GameLayer::updateGroundRunning, 0);
            schedule(&GameLayer::updatePillars, 0);
            break;
        case GAME_STATE_PLAYING:
            if (m_isNewGame) {
                MyPlayer::getInstance()->resetGameData();
                m_isNewGame = false;
            }
            // A continue keeps its stored data and curLevelId. Any other run makes its next
            // pattern from the score: with m_score 12, the next pattern made has id 12.
            if (!m_isContinue) {
                MyPlayer::getInstance()->initGameData(m_score);
                curLevelId = m_score;
            }
            if (m_scoreLabel) {
                if (m_score != 0) {
                    m_scoreLabel->setText(std::to_string(m_score));
                    m_scoreLabel->setVisible(true);
                } else {
                    // The roll-back may have ended on another number than the stored checkpoint;
                    // a run from 0 shows no score until its first point, as the first run does.
                    m_scoreLabel->setVisible(false);
                }
            }
            MusicMannager::getInstance()->playSounds(MusicMannager::kSoundSwooshing);
            break;
        case GAME_STATE_SCORE_BACK:
            if (m_score == 0) {
                removeAllPipelines();
                curLevelId = 0;
                setGameState(GAME_STATE_READY);
            } else {
                startScoreBack();
            }
            // Both ways record their own state: READY when there is nothing (left) to count.
            return;
        case GAME_STATE_INIT:
        // Nothing is started or stopped for a fall here; collisionDetectionWithPipeline()
        // unschedules the course timers itself after setting this state.
        case GAME_STATE_FALLING:
            break;
    }
    m_gameState = state;
}

// The patterns of the ended run are still in place after resetGamePreps(), and a continue goes on
// among them. The invincibility keeps the bird, back at its start point, from being hit by them at
// once.
void GameLayer::restartGame() {
    removeGameEndLayer();
    resetGamePreps();
    setGameState(m_isContinue ? GAME_STATE_READY : GAME_STATE_SCORE_BACK);
    activeInvincible();
    AdmobHelper::showAds();
}

void GameLayer::resetGamePreps() {
    m_flight.m_flapRequested = false;
    m_isCollided = false;
    if (m_bird) {
        m_bird->runActionWithName(Bird::kFlyTimeline, false);
        m_bird->setPosition(startPoint());
        m_bird->setRotation(0);
    }
    // From 0 the next flight step counts to 1 and takes the curve's first row, so the bird rises
    // 10 points as if it had just flapped.
    m_flight.m_flapFrames = 0;
    m_readyCountdown = kReadyCountdownTicks;
}

// Clearing the list drops the layer's own references, after each pattern has left its parent.
// curLevelId is left alone, so the caller must set it when the course is to start elsewhere.
void GameLayer::removeAllPipelines() {
    m_moveNum4Game = 0;
    for (const stage::RefPtr<Pillar>& pillar : m_pillars) pillar->removeFromParent();
    m_pillars.clear();
}

bool GameLayer::isTouchForbid() {
    return m_flight.isTouchForbid();
}

void GameLayer::onGameLayerTouchBegan(stage::Object*, stage::ControlEvent) {
    if (m_gameState != GAME_STATE_PLAYING) {
        m_flight.m_flapRequested = false;
        return;
    }
    // This only sets a flag that the next flight step uses up, so several taps within one tick
    // make one flap. The sound plays even if the ceiling rule then drops the request.
    m_flight.m_flapRequested = true;
    MusicMannager::getInstance()->playSounds(MusicMannager::kSoundWing);
}

void GameLayer::onGameLayerTouchedOut(stage::Object*, stage::ControlEvent) {
    // This has an effect only until the next flight step; a flap already taken goes on.
    m_flight.m_flapRequested = false;
}

stage::Vec2 GameLayer::startPoint() const {
    if (m_gameView && m_gameView->m_spriteObject)
        return m_gameView->m_spriteObject->position();
    return {0, 0};
}
