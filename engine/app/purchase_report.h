// The host's purchase report: how a host hands a purchase result (JSON text, {"itemCount": N})
// to the game without knowing the game.
//
// The game installs its receiver when it starts; a host calls reportPurchase from whatever
// thread its store answers on. The receiver runs on that thread, so it must hand the result to
// the main thread itself (runOnMainThread) before touching nodes or settings.
#pragma once

#include <functional>
#include <string>

namespace stage {

using PurchaseReceiver = std::function<void(std::string resultJson)>;

// Installs the receiver (an empty one removes it). Call before the host can report, from the
// main thread.
void setPurchaseReceiver(PurchaseReceiver receiver);
// Hands `resultJson` to the receiver on the calling thread. False, and one log line, when the
// game installed none.
bool reportPurchase(std::string resultJson);

}  // namespace stage
