#include "Classes/platform/HostCallbacks.h"

#include <utility>

#include "Classes/platform/PlatformTools.h"
#include "engine/base/log.h"
#include "engine/base/main_thread.h"

void onHostBuyItemResult(std::string resultJson) {
    // Always through the queue, even on the main thread, so a purchase is credited at the same
    // point of a tick whichever thread the host reported on.
    stage::runOnMainThread([text = std::move(resultJson)] { PlatformTools::invokeBuyItem(text); });
}

void onHostAddMoney(int first, int second) {
    stage::logDebug("_____%d____%d", first, second);
}
