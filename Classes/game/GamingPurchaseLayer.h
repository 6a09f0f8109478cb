// GamingPurchaseLayer: the purchase dialog, read from "Buy.ccbi" (class name
// "GamingPurchaseLayer") when the game-over panel has no continues left to offer. It counts down
// to the next free continue, offers to buy continues ("BuyItem@GameContinue" starts the host's
// order) and, after a purchase, shows the new count with its own close button.
//
// The file provides the labels "labCountdown" and "libCurGameRemaining", the control buttons
// "btnNomClose" (shown before a purchase) and "btnBuyClose" (after), the timeline "BuySuccess"
// the gameplay layer runs when a purchase arrives, and the call-back keyframe "CloseDia". The
// offer is labelled from the store's one product (engine/host/store_product.h) through shown
// nodes: "Show@offer" ("Get 3 more tries"), "Show@buyLabel" ("Buy 3") and "Show@price" (the
// price text). "Show@beforePurchase" holds what is true only before a purchase (the offer, the
// buy button, the countdown to the next free continue), "Show@afterPurchase" what is true only
// after it (the new count); switchDiaShowCase shows one of them.
//
// The countdown shows "MM : SS" of the refill hour: it starts from the device's wall clock
// against the stored countdown start (a game-clock second), so a game clock ahead of or behind
// the device shifts it by the difference, and a start in the future shows more than an hour.
// Main thread only.
#pragma once

#include <string>

#include "Classes/Base/SceneObjectReading.h"
#include "Classes/Base/SpritebuilderBase.h"

namespace stage {
class ControlButton;
class Label;
}  // namespace stage

class GamingPurchaseLayer : public SpritebuilderBase {
  public:
    // An empty dialog, autoreleased; null when the layer cannot initialise.
    static GamingPurchaseLayer* create();
    ~GamingPurchaseLayer() override;

    // The base's shade; the offer's labels; the countdown starts (every tick), the view before a
    // purchase shows, and the count label follows every change of the count.
    void onSceneNodeLoaded(stage::Node* node) override;
    // Every name goes to the base first; then the two labels and two buttons for this dialog
    // (true). Other names answer false.
    bool assignSceneMember(stage::Object* target, const std::string& memberName,
                           stage::Node* node) override;
    // "CloseDia" for this dialog binds closeDia; nothing else, the base's names included.
    stage::TimelineCallbackHandler resolveTimelineCallback(
        stage::Object* target, const std::string& callbackName) override;
    using SpritebuilderBase::onResolveSelector;
    // "BuyItem" with "GameContinue" asks the host for an order. Always true.
    bool onResolveSelector(std::string command, std::string parameter) override;

    // Shows the after-purchase close button and view when `bought`, the ordinary ones otherwise
    // (the buttons only when both exist).
    void switchDiaShowCase(bool bought);
    // Writes "X" and the continues left into "libCurGameRemaining".
    void updateLibCurGameRemaining();
    // One tick of the countdown, `dtSec` seconds: at 0 the player record grants the earned hours
    // and a whole refill period starts again; the panel's continues are refreshed every tick.
    void countDown(float dtSec);
    // Stops the countdown; the gameplay layer removes the dialog.
    void closeDia(stage::Node* node);

    stage::ControlButton* m_btnBuyClose = nullptr;  // borrowed
    stage::ControlButton* m_btnNomClose = nullptr;  // borrowed
    stage::Label* m_labCountdown = nullptr;         // borrowed
    stage::Label* m_libCurGameRemaining = nullptr;  // borrowed
    float m_countdown = 0;                          // seconds to the next free continue
};

using GamingPurchaseLayerLoader = SceneObjectLoader<GamingPurchaseLayer>;
