// PurchaseReporter: the sandbox store's own thread. Results handed to it are delivered to the
// receiver on that thread, one at a time and in order, as a real store's call-back would come.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace wingbeat {

class PurchaseReporter {
  public:
    using Receiver = std::function<void(std::string resultJson)>;

    // Starts the thread. `receiver` is called on it and must be safe there.
    explicit PurchaseReporter(Receiver receiver);
    PurchaseReporter(const PurchaseReporter&) = delete;
    PurchaseReporter& operator=(const PurchaseReporter&) = delete;
    // Delivers what is still queued, then joins the thread.
    ~PurchaseReporter();

    // Queues a result for delivery. Any thread.
    void report(std::string resultJson);

  private:
    void run();

    Receiver m_receiver;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::string> m_results;
    bool m_stopping = false;
    std::thread m_thread;  // last: starts after every member it uses exists
};

}  // namespace wingbeat
