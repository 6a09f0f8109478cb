#include "Classes/platform/PlatformTools.h"

#include <cstdint>

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>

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

void PlatformTools::invokeBuyItem(const std::string& text) {
    stage::logDebug("invokeBuyItem step vol 1");
    g_orderPending = false;
    if (text.empty())
        return;
    rapidjson::Document document;
    // Iterative parsing keeps deeply nested hostile text from exhausting the stack.
    document.Parse<rapidjson::kParseIterativeFlag>(text.c_str(), text.size());
    stage::logDebug("invokeBuyItem step vol 2");
    if (document.HasParseError()) {
        stage::logDebug("GetParseError %s\n",
                        rapidjson::GetParseError_En(document.GetParseError()));
        return;
    }
    if (!document.IsObject() || !document.HasMember("itemCount"))
        return;
    stage::logDebug("invokeBuyItem step vol 3");
    const rapidjson::Value& itemCount = document["itemCount"];
    // A count that is not a 32-bit integer (text, fraction, huge number) buys nothing.
    if (!itemCount.IsInt())
        return;
    int count = itemCount.GetInt();
    if (count < 0)
        return;
    // Credited here, not by a screen: the result may arrive while no gameplay layer exists.
    if (count > 0)
        MyPlayer::getInstance()->gameRemaingUpWithNoVali(count);
    stage::NotificationCenter::shared().post(kBuyItemSuccess,
                                             stage::BoxedString::create(std::to_string(count)));
}
