/*
 * Wraps each purchase result in a job for the worker, which calls the receiver.
 */
#include "hosts/desktop/services/purchase_reporter.h"

#include <utility>

namespace wingbeat {

PurchaseReporter::PurchaseReporter(Receiver receiver) : m_receiver(std::move(receiver)) {}

void PurchaseReporter::report(stage::PurchaseResult result) {
    m_worker.post([this, result] {
        // Calling an empty std::function would throw, so without a receiver the result is dropped.
        if (m_receiver)
            m_receiver(result);
    });
}

bool PurchaseReporter::waitUntilDelivered(std::chrono::steady_clock::time_point deadline) {
    return m_worker.waitUntilIdle(deadline);
}

}  // namespace wingbeat
