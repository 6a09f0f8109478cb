/*
 * Passes tasks from other threads to the main thread through one locked queue, and remembers which
 * thread is the main one. Posting appends under the lock; draining takes the whole queue in one
 * swap and runs it unlocked.
 */
#include "engine/base/main_thread.h"

#include "engine/base/log.h"

#include <atomic>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <thread>

namespace stage {
namespace {

// The only lock in the engine's hand-over path: workers push, the main thread swaps out.
struct TaskQueue {
    std::mutex mutex;
    std::deque<std::function<void()>> tasks;
};

TaskQueue& queue() {
    static TaskQueue* q = new TaskQueue;  // never destroyed: workers may post during exit
    return *q;
}

std::atomic<bool> g_mainMarked{false};
std::thread::id g_mainThread;

}  // namespace

void runOnMainThread(std::function<void()> task) {
    if (!task)
        return;
    TaskQueue& q = queue();
    std::lock_guard<std::mutex> lock(q.mutex);
    q.tasks.push_back(std::move(task));
}

int drainMainThreadTasks() {
    // The tasks run without the lock, so one may post again: with three queued, one of which posts
    // a fourth, this returns 3 and leaves 1 for the next drain.
    std::deque<std::function<void()>> batch;
    {
        TaskQueue& q = queue();
        std::lock_guard<std::mutex> lock(q.mutex);
        batch.swap(q.tasks);
    }
    for (auto& task : batch) task();
    return static_cast<int>(batch.size());
}

int pendingMainThreadTasks() {
    TaskQueue& q = queue();
    std::lock_guard<std::mutex> lock(q.mutex);
    return static_cast<int>(q.tasks.size());
}

void markMainThread() {
    // The id is written before the release store, which pairs with the acquire in isMainThread():
    // a thread that sees the flag also sees the id.
    g_mainThread = std::this_thread::get_id();
    g_mainMarked.store(true, std::memory_order_release);
}

bool isMainThread() {
    if (!g_mainMarked.load(std::memory_order_acquire))
        return true;
    return std::this_thread::get_id() == g_mainThread;
}

#ifdef STAGE_THREAD_CHECKS
void failOffMainThread(const char* entry) {
    logError(
        "%s called off the main thread: the engine, the settings store, the audio engine and "
        "textures are main thread only; hand the work over with runOnMainThread",
        entry);
    std::abort();
}
#endif

}  // namespace stage
