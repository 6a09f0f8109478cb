#include "Classes/platform/PlatformTools.h"

#include <cstdint>

#include "Classes/data/MyPlayer.h"
#include "engine/base/boxed.h"
#include "engine/base/log.h"
#include "engine/host/host_bridge.h"
#include "engine/host/host_classes.h"
#include "engine/notify/notification_center.h"

namespace {

// What getInGameTimeSecs answers when the host has no clock.
constexpr std::int64_t kNoHostClock = -1;

// An order the host took and has not answered yet. Main thread only, like every caller.
bool g_orderPending = false;

}  // namespace

void PlatformTools::addScore(int score) {
    stage::callHostVoidWithInt(stage::kHostActivityClass, "addScore", score);
}

void PlatformTools::showLeaderboard() {
    stage::callHostVoid(stage::kHostActivityClass, "showLeaderboard");
}

int PlatformTools::getInGameTimeSecs() {
    std::int64_t seconds =
        stage::callHostLong(stage::kHostActivityClass, "getInGameTimeSecs", kNoHostClock);
    return static_cast<std::int32_t>(
        static_cast<std::uint32_t>(static_cast<std::uint64_t>(seconds)));
}

std::string PlatformTools::loadConfig() {
    return stage::callHostString(stage::kHttpUtilsClass, "loadConfig").value_or(std::string());
}

void PlatformTools::creatOrder() {
    // A second press while the store is busy would buy twice for one offer.
    if (g_orderPending) {
        stage::logDebug("creatOrder: an order is pending with the host; no second one");
        return;
    }
    // Even a host that answers at once answers through the main-thread queue, so the result
    // always comes after this. A host without the method took no order.
    g_orderPending = stage::callHostVoid(stage::kHostActivityClass, "createProductOrder");
}

bool PlatformTools::isOrderPending() {
    return g_orderPending;
}

void PlatformTools::invokeBuyItem(const stage::PurchaseResult& result) {
    stage::logDebug("invokeBuyItem step vol 1");
    g_orderPending = false;
    if (!result.plays)
        return;
    const int count = *result.plays;
    // Credited here, not by a screen: the result may arrive while no gameplay layer exists.
    if (count > 0)
        MyPlayer::getInstance()->gameRemaingUpWithNoVali(count);
    stage::NotificationCenter::shared().post(kBuyItemSuccess,
                                             stage::BoxedString::create(std::to_string(count)));
}
