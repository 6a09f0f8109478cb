// How the engine's background work runs, chosen once for each platform, here:
//
//   Threads   (the desktop, a JVM) each worker is a thread of its own, started with its first
//             job; docs/threads.md lists them.
//   MainLoop  (the web) a page has no threads unless it is served with cross-origin isolation
//             headers, so every worker's jobs run on the main thread instead: one job each time
//             the main thread's queue drains (main_thread.h: at the start of a tick), and all of
//             them at once when the main thread waits for the worker.
//
// Either way a job's result reaches the game the same way, through runOnMainThread(), and a
// scripted run that waits for its workers between ticks sees the same ticks on every platform.
//
//   stage::BackgroundWorker decoder;
//   decoder.post([file] { runOnMainThread([pixels = decode(file)] { use(pixels); }); });
//   decoder.waitUntilIdle(deadline);   // every job posted so far has run
#pragma once

#include <chrono>
#include <functional>
#include <memory>

namespace stage {

enum class BackgroundWork { Threads, MainLoop };

#if defined(__EMSCRIPTEN__)
inline constexpr BackgroundWork kBackgroundWork = BackgroundWork::MainLoop;
#else
inline constexpr BackgroundWork kBackgroundWork = BackgroundWork::Threads;
#endif

// One serial worker: its jobs run one at a time, in the order they were posted, never on the
// caller's stack. A job must not touch an engine object; it hands its result over with
// runOnMainThread().
class BackgroundWorker {
  public:
    using Job = std::function<void()>;

    // `atThreadEnd` runs on the worker's own thread just before it ends (a library's per-thread
    // clean-up); never under MainLoop, where no thread of the worker's exists.
    explicit BackgroundWorker(std::function<void()> atThreadEnd = {});
    // Runs the jobs still queued, then ends the thread.
    ~BackgroundWorker();
    BackgroundWorker(const BackgroundWorker&) = delete;
    BackgroundWorker& operator=(const BackgroundWorker&) = delete;

    // Queues `job`. Any thread under Threads; the main thread under MainLoop. After stop() the
    // job is dropped.
    void post(Job job);
    // Drops the jobs not started, lets the one running finish and ends the thread; later jobs
    // are dropped. For an owner whose jobs use what it is about to destroy.
    void stop();
    // Waits until every job posted so far has run, at most until `deadline`; true when none is
    // left. Under MainLoop it runs them on the calling (main) thread at once.
    bool waitUntilIdle(std::chrono::steady_clock::time_point deadline =
                           std::chrono::steady_clock::time_point::max());
    // No job queued or running. Any thread.
    bool isIdle() const;

  private:
    struct State;
    std::shared_ptr<State> m_state;  // shared with the thread and the main thread's queue
};

}  // namespace stage
