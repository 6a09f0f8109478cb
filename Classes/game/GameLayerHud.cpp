// GameLayer: the HUD and the two day/night backgrounds.
#include "Classes/Base/SceneObjectReading.h"
#include "Classes/game/AnimationBGLayer.h"
#include "Classes/game/GameLayer.h"
#include "Classes/game/GameView.h"
#include "engine/base/log.h"

namespace {

constexpr int kBackgroundZ = 1;
// The HUD draws over both backgrounds and under the layer's other children: the score labels at 80
// and the dialogs at 100 and 201.
constexpr int kHudZ = 2;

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

    // The backgrounds are already added at this point, so a HUD without the button still leaves a
    // drawn scene. Testing m_gameView first keeps a failed read from being dereferenced.
    if (!m_gameView || !m_gameView->m_btnBirdFly) {
        stage::logDebug("GameLayer: the HUD has no \"BirdFly\" button; taps do nothing");
        return;
    }
    stage::ControlButton* button = m_gameView->m_btnBirdFly.get();
    // Both handlers capture this layer as a bare pointer, so they must not fire once it is gone.
    // The returned ids are kept because they identify the handlers on the button; a second call
    // here would overwrite them.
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
