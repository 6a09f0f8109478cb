/*
 * Passes queued strings to one receiver on a thread that sleeps while the queue is empty.
 */
#include "hosts/desktop/services/purchase_reporter.h"

#include <utility>

namespace wingbeat {

PurchaseReporter::PurchaseReporter(Receiver receiver)
    : m_receiver(std::move(receiver)), m_thread([this] { run(); }) {}

PurchaseReporter::~PurchaseReporter() {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_one();
    m_thread.join();
}

void PurchaseReporter::report(std::string resultJson) {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_results.push_back(std::move(resultJson));
    }
    m_wake.notify_one();
}

void PurchaseReporter::run() {
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [this] { return m_stopping || !m_results.empty(); });
        // The wait ends with an empty queue only when stopping, so results queued before the
        // destructor are still delivered.
        if (m_results.empty())
            return;
        std::string result = std::move(m_results.front());
        m_results.pop_front();
        // Unlocked during the call, so report() doesn't wait for the receiver, which may itself
        // call report().
        lock.unlock();
        if (m_receiver)
            m_receiver(std::move(result));
        lock.lock();
    }
}

}  // namespace wingbeat
