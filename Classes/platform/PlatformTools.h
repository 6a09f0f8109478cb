// PlatformTools: the leaderboard, purchases, the in-game clock and the share data, asked of the
// host through the host bridge. Class-level operations; call them on the main thread.
#pragma once

#include <string>

#include "engine/host/purchase_channel.h"

class PlatformTools {
  public:
    // Posted with the count of continues bought, on the main thread.
    static constexpr const char* kBuyItemSuccess = "BUY_ITEM_SUCCESS";

    // Sends the best score to the host's leaderboard.
    static void addScore(int score);
    // Asks the host to show its leaderboard.
    static void showLeaderboard();
    // The host's in-game seconds, low 32 bits as a signed number; -1 when the host has no clock.
    static int getInGameTimeSecs();
    // The host's share data as UTF-8 JSON text; empty when the host has none.
    static std::string loadConfig();
    // Asks the host to start a purchase; the result comes back through the purchase channel
    // (engine/host/purchase_channel.h) to invokeBuyItem. While an order is pending with the host
    // (until a result arrives) no other is started.
    static void creatOrder();
    // True from an order the host took until the next purchase result arrives.
    static bool isOrderPending();
    // The game's purchase handler: for a result with plays (0 or more), credits them (flushed)
    // whatever scene is showing, then posts "BUY_ITEM_SUCCESS" with the count as a decimal
    // BoxedString, so that open views show the purchase. Any result ends the pending order.
    // Main thread only: the observers change nodes.
    static void invokeBuyItem(const stage::PurchaseResult& result);
};
