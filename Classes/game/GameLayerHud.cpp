// GameLayer: the HUD and the two day/night backgrounds.
#include "Classes/Base/SceneObjectReading.h"
#include "Classes/game/AnimationBGLayer.h"
#include "Classes/game/GameLayer.h"
#include "Classes/game/GameView.h"
#include "engine/base/log.h"
#include "engine/base/ref_ptr.h"

namespace {

// Draw order: the backgrounds behind the play layer (z 8); the HUD's buttons and count in front
// of the course, under the score labels (z 80). The full-screen tap button lies in the HUD under
// its other buttons, and nothing in the play layer takes taps, so the taps go where they went.
constexpr int kBackgroundZ = 1;
constexpr int kHudZ = 9;
// In the play layer: in front of the pillars (z 10), behind the bird (z 30), which lies on the
// grass when the run ends.
constexpr int kGroundZ = 20;

// Moves the ground strip of `background` into `playLayer`; the strip keeps its timelines (their
// actions stay on its sprites). Null when the background has none.
stage::Node* liftGround(AnimationBGLayer* background, stage::Node* playLayer) {
    if (!background)
        return nullptr;
    stage::Node* ground = background->childByName(AnimationBGLayer::kGroundName);
    if (!ground)
        return nullptr;
    stage::RefPtr<stage::Node> kept(ground);
    ground->removeFromParent(stage::Cleanup::No);
    ground->setPosition(background->position());
    playLayer->addChild(ground, kGroundZ);
    return ground;
}

}  // namespace

void GameLayer::createGameViewAndBG() {
    m_gameView = readSceneObject<GameView>("GameView", "GameView.ccbi", this);
    if (m_gameView)
        addChild(m_gameView, kHudZ);

    // Two reads of the same file: each copy has its own timelines.
    m_animBg1 = readSceneObject<AnimationBGLayer>("AnimationBG", "Animation_Bg.ccbi", this);
    if (m_animBg1) {
        m_animBg1->setPosition({0, 0});
        addChild(m_animBg1, kBackgroundZ);
    }
    m_animBg2 = readSceneObject<AnimationBGLayer>("AnimationBG", "Animation_Bg.ccbi", this);
    if (m_animBg2) {
        // The second copy starts where the first one ends.
        m_animBg2->setPosition({AnimationBGLayer::kWidthPt, 0});
        addChild(m_animBg2, kBackgroundZ);
    }
    m_ground1 = liftGround(m_animBg1, m_playLayer);
    m_ground2 = liftGround(m_animBg2, m_playLayer);

    if (!m_gameView || !m_gameView->m_btnBirdFly) {
        stage::logDebug("GameLayer: the HUD has no \"BirdFly\" button; taps do nothing");
        return;
    }
    stage::ControlButton* button = m_gameView->m_btnBirdFly.get();
    m_touchDownHandlerId = button->addHandler(
        stage::ControlEvent::TouchDown, [this](stage::Object* sender, stage::ControlEvent event) {
            onGameLayerTouchBegan(sender, event);
        });
    m_touchUpOutsideHandlerId =
        button->addHandler(stage::ControlEvent::TouchUpOutside,
                           [this](stage::Object* sender, stage::ControlEvent event) {
                               onGameLayerTouchedOut(sender, event);
                           });
}
