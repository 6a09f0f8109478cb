// PurchaseReporter: the sandbox store's own worker. Results handed to it are delivered to the
// receiver there, one at a time and in order, as a real store's call-back would come: on a
// thread of its own, or on the main loop where the platform runs background work there
// (engine/base/background_worker.h). The receiver hands them to the purchase channel
// (engine/host/purchase_channel.h).
#pragma once

#include <chrono>
#include <functional>

#include "engine/base/background_worker.h"
#include "engine/host/purchase_channel.h"

namespace wingbeat {

class PurchaseReporter {
  public:
    using Receiver = std::function<void(const stage::PurchaseResult& result)>;

    // `receiver` is called on the store's worker and must be safe there.
    explicit PurchaseReporter(Receiver receiver);
    PurchaseReporter(const PurchaseReporter&) = delete;
    PurchaseReporter& operator=(const PurchaseReporter&) = delete;
    // Delivers what is still queued, then ends the worker.
    ~PurchaseReporter() = default;

    // Queues a result for delivery. Any thread.
    void report(stage::PurchaseResult result);
    // Waits until every result queued so far has reached the receiver, at most until
    // `deadline`; true when it has. Where the store's work runs on the main loop, the waiting
    // (main) thread delivers them itself.
    bool waitUntilDelivered(std::chrono::steady_clock::time_point deadline);

  private:
    Receiver m_receiver;
    stage::BackgroundWorker m_worker;  // last: ends before the receiver it calls goes
};

}  // namespace wingbeat
