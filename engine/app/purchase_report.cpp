/*
 * Keeps one process-wide receiver function and passes each reported purchase text to it on the
 * reporting thread.
 */
#include "engine/app/purchase_report.h"

#include "engine/base/log.h"

namespace stage {
namespace {

PurchaseReceiver& receiver() {
    // Allocated once and never freed, so a store's thread can still report during static
    // destruction.
    static PurchaseReceiver* installed = new PurchaseReceiver;
    return *installed;
}

}  // namespace

void setPurchaseReceiver(PurchaseReceiver newReceiver) {
    receiver() = std::move(newReceiver);
}

bool reportPurchase(std::string resultJson) {
    const PurchaseReceiver& installed = receiver();
    if (!installed) {
        logError("reportPurchase: no purchase receiver installed; dropped %s", resultJson.c_str());
        return false;
    }
    installed(std::move(resultJson));
    return true;
}

}  // namespace stage
