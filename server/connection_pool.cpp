/*
 * Each connection arrives as one closure: enqueue() hands it to a worker through m_waiting, or
 * runs it on the calling thread when no worker is free or the pool is stopping. m_mutex guards the
 * deque, m_busy and m_stopping; workers drop it while they serve.
 */
#include "server/connection_pool.h"

namespace server {
namespace {

// Per thread, so a refusal on the accepting thread stays invisible to the workers.
thread_local bool t_refusing = false;

}  // namespace

ConnectionPool::ConnectionPool(std::size_t workers) : m_workerCount(workers) {
    m_workers.reserve(workers);
    for (std::size_t i = 0; i < workers; ++i) m_workers.emplace_back(&ConnectionPool::work, this);
}

ConnectionPool::~ConnectionPool() {
    shutdown();
}

void ConnectionPool::enqueue(std::function<void()> serve) {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // A connection taken but not yet picked up counts as served: it has its worker.
        if (!m_stopping && m_busy + m_waiting.size() < m_workerCount) {
            m_waiting.push_back(std::move(serve));
            m_wake.notify_one();
            return;
        }
    }
    // With 2 workers, one busy and one connection waiting, 1 + 1 < 2 fails and a third lands here,
    // outside the lock.
    t_refusing = true;
    serve();
    t_refusing = false;
}

void ConnectionPool::shutdown() {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_all();
    for (std::thread& worker : m_workers) {
        if (worker.joinable())
            worker.join();
    }
}

bool ConnectionPool::isRefusing() {
    return t_refusing;
}

void ConnectionPool::work() {
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [this] { return m_stopping || !m_waiting.empty(); });
        // Stopping alone does not end a worker: connections already taken are served first.
        if (m_waiting.empty())
            return;
        std::function<void()> serve = std::move(m_waiting.front());
        m_waiting.pop_front();
        ++m_busy;
        lock.unlock();
        serve();
        lock.lock();
        --m_busy;
    }
}

}  // namespace server
