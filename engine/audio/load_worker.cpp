#include "engine/audio/load_worker.h"

#include <SDL.h>

#include <utility>

namespace stage {

LoadWorker::~LoadWorker() {
    stop();
}

void LoadWorker::post(std::function<void()> job) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_stopping)
        return;
    m_jobs.push_back(std::move(job));
    if (!m_thread.joinable())
        m_thread = std::thread([this] { run(); });
    m_wake.notify_one();
}

void LoadWorker::stop() {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stopping = true;
        m_jobs.clear();
    }
    m_wake.notify_one();
    if (m_thread.joinable())
        m_thread.join();
}

void LoadWorker::run() {
    for (;;) {
        std::function<void()> job;
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_wake.wait(lock, [this] { return m_stopping || !m_jobs.empty(); });
            if (m_stopping)
                break;
            job = std::move(m_jobs.front());
            m_jobs.pop_front();
        }
        job();
    }
    // SDL keeps per-thread state (its error text, set by the converter) that it frees only for
    // threads it made.
    SDL_TLSCleanup();
}

}  // namespace stage
