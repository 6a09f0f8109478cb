// LoadWorker: one thread that reads and decodes sound files in the order they were asked for, so
// that no frame waits for the disk or the decoder. A job hands its result back under its owner's
// lock (the device back end's shelf) or through runOnMainThread; it never touches what the main
// thread owns.
//
//   LoadWorker worker;
//   worker.post([this, path] { decodeInto(path); });   // runs on the worker, soon
//   worker.stop();                                     // before what the jobs use goes
//
// The thread starts with the first job, so a back end that loads nothing starts none.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace stage {

class LoadWorker {
  public:
    LoadWorker() = default;
    // Stops as stop() does.
    ~LoadWorker();
    LoadWorker(const LoadWorker&) = delete;
    LoadWorker& operator=(const LoadWorker&) = delete;

    // Queues `job` after every job posted before. Any thread; after stop() the job is dropped.
    void post(std::function<void()> job);
    // Lets the job that runs finish, drops the ones not started and ends the thread.
    void stop();

  private:
    void run();

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::function<void()>> m_jobs;
    bool m_stopping = false;
    std::thread m_thread;
};

}  // namespace stage
