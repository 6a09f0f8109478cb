// ConnectionPool: the worker threads that serve the reference server's connections, at most one
// connection per worker. A connection that arrives while every worker is busy is not queued:
// it is handed back at once, on the accepting thread, to be refused, so a client is never kept
// waiting behind slow ones.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include <httplib.h>

namespace server {

class ConnectionPool : public httplib::TaskQueue {
  public:
    explicit ConnectionPool(std::size_t workers);
    ~ConnectionPool() override;
    ConnectionPool(const ConnectionPool&) = delete;
    ConnectionPool& operator=(const ConnectionPool&) = delete;

    // Runs `serve` on a free worker; with none free, runs it at once on the calling thread with
    // isRefusing() true, so that it answers "busy" and closes.
    void enqueue(std::function<void()> serve) override;
    // Lets the workers finish what they serve, then joins them. Safe to call twice.
    void shutdown() override;

    // True inside a `serve` that runs because every worker was busy.
    static bool isRefusing();

  private:
    void work();

    std::size_t m_workerCount;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::function<void()>> m_waiting;
    std::size_t m_busy = 0;
    bool m_stopping = false;
    std::vector<std::thread> m_workers;  // last: they start once every member above exists
};

}  // namespace server
