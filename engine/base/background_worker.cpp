/*
 * Runs posted jobs in order from a queue guarded by one mutex. Under Threads the first post()
 * starts a thread that loops over runOne(); under MainLoop each post() queues a main-thread task
 * that calls runOne() once, and waitUntilIdle() calls it until the queue is empty. Destruction
 * finishes the jobs still queued, while stop() discards them.
 */
#include "engine/base/background_worker.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include "engine/base/main_thread.h"

namespace stage {

struct BackgroundWorker::State {
    std::function<void()> atThreadEnd;
    mutable std::mutex mutex;
    std::condition_variable wake;
    std::condition_variable idle;
    std::deque<Job> jobs;
    bool busy = false;  // a job taken from the queue is running
    bool stopping = false;
    bool dropping = false;  // stop(): every job from now on is dropped
    std::thread thread;  // Threads only, started with the first job

    // Runs the oldest queued job; false when there was none.
    bool runOne(std::unique_lock<std::mutex>& lock) {
        if (jobs.empty())
            return false;
        Job job = std::move(jobs.front());
        jobs.pop_front();
        // Set before the unlock, so an empty queue is not taken for idle while its last job still
        // runs.
        busy = true;
        lock.unlock();
        job();
        job = nullptr;  // what it captured goes here, outside the lock
        lock.lock();
        busy = false;
        if (jobs.empty())
            idle.notify_all();
        return true;
    }

    void runThread() {
        std::unique_lock<std::mutex> lock(mutex);
        for (;;) {
            wake.wait(lock, [this] { return stopping || !jobs.empty(); });
            // Stopping alone does not end the loop: with two jobs queued, two passes run them and
            // the third finds none and breaks.
            if (!runOne(lock) && stopping)
                break;
        }
        lock.unlock();
        if (atThreadEnd)
            atThreadEnd();
    }
};

BackgroundWorker::BackgroundWorker(std::function<void()> atThreadEnd)
    : m_state(std::make_shared<State>()) {
    m_state->atThreadEnd = std::move(atThreadEnd);
    // The main-thread queue must outlive every worker, whose jobs post into it.
    pendingMainThreadTasks();
}

BackgroundWorker::~BackgroundWorker() {
    if constexpr (kBackgroundWork == BackgroundWork::MainLoop) {
        waitUntilIdle();
        return;
    }
    {
        std::lock_guard<std::mutex> lock(m_state->mutex);
        m_state->stopping = true;
    }
    m_state->wake.notify_all();
    if (m_state->thread.joinable())
        m_state->thread.join();
}

void BackgroundWorker::stop() {
    // Receives the jobs under the lock but destroys them on return, after the unlock, since a
    // captured object's destructor may call back into this worker.
    std::deque<Job> dropped;
    {
        std::lock_guard<std::mutex> lock(m_state->mutex);
        m_state->dropping = true;
        m_state->stopping = true;
        dropped.swap(m_state->jobs);
    }
    m_state->idle.notify_all();
    m_state->wake.notify_all();
    // A job may call stop() itself; a thread cannot join itself, so that join is left to the
    // destructor.
    if (m_state->thread.joinable() && m_state->thread.get_id() != std::this_thread::get_id())
        m_state->thread.join();
}

void BackgroundWorker::post(Job job) {
    if (!job)
        return;
    std::unique_lock<std::mutex> lock(m_state->mutex);
    if (m_state->dropping)
        return;
    m_state->jobs.push_back(std::move(job));
    if constexpr (kBackgroundWork == BackgroundWork::MainLoop) {
        lock.unlock();
        // One job per drain of the main thread's queue; none when a wait ran it already.
        runOnMainThread([weak = std::weak_ptr<State>(m_state)] {
            // Holds the state through the job, even if that job destroys the worker.
            if (const std::shared_ptr<State> state = weak.lock()) {
                std::unique_lock<std::mutex> held(state->mutex);
                state->runOne(held);
            }
        });
        return;
    }
    // Joinable doubles as the started flag, tested under the mutex so that two posting threads
    // cannot both start one. The raw pointer stays valid because the destructor joins before
    // m_state goes.
    if (!m_state->thread.joinable())
        m_state->thread = std::thread([state = m_state.get()] { state->runThread(); });
    lock.unlock();
    m_state->wake.notify_one();
}

bool BackgroundWorker::waitUntilIdle(std::chrono::steady_clock::time_point deadline) {
    std::unique_lock<std::mutex> lock(m_state->mutex);
    // The deadline is not consulted here: jobs run on this thread until none is left.
    if constexpr (kBackgroundWork == BackgroundWork::MainLoop) {
        while (m_state->runOne(lock)) {
        }
        return true;
    }
    const auto done = [this] { return m_state->jobs.empty() && !m_state->busy; };
    if (deadline == std::chrono::steady_clock::time_point::max()) {
        m_state->idle.wait(lock, done);
        return true;
    }
    return m_state->idle.wait_until(lock, deadline, done);
}

bool BackgroundWorker::isIdle() const {
    std::lock_guard<std::mutex> lock(m_state->mutex);
    return m_state->jobs.empty() && !m_state->busy;
}

}  // namespace stage
