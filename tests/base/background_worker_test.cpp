// BackgroundWorker on this platform's rule (threads natively): jobs run in order off the caller's
// thread, a wait sees every job done, stop() drops what has not started, the destructor runs what
// is queued, and the clean-up runs on the worker's own thread.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/base/background_worker.h"

namespace {

using namespace std::chrono_literals;

TEST(BackgroundWorkerTest, RunsJobsInOrderOffTheCallersThreadAndWaitsForThem) {
    ASSERT_EQ(stage::kBackgroundWork, stage::BackgroundWork::Threads);
    stage::BackgroundWorker worker;
    std::mutex mutex;
    std::vector<int> ran;
    std::vector<std::thread::id> threads;
    for (int job = 0; job < 50; ++job) {
        worker.post([&, job] {
            // The jobs write under the lock and the test takes it again before reading, so the
            // vectors are never touched by two threads at once.
            std::lock_guard<std::mutex> lock(mutex);
            ran.push_back(job);
            threads.push_back(std::this_thread::get_id());
        });
    }
    EXPECT_TRUE(worker.waitUntilIdle());
    EXPECT_TRUE(worker.isIdle());
    std::lock_guard<std::mutex> lock(mutex);
    ASSERT_EQ(ran.size(), 50u);
    for (int job = 0; job < 50; ++job) {
        EXPECT_EQ(ran[job], job);
        EXPECT_NE(threads[job], std::this_thread::get_id());
        EXPECT_EQ(threads[job], threads[0]);  // one thread, serial
    }
}

TEST(BackgroundWorkerTest, AWaitWithADeadlineReportsAJobStillRunning) {
    stage::BackgroundWorker worker;
    std::promise<void> release;
    // Shared so that the job can hold a copy of its own; a plain future can only be moved.
    std::shared_future<void> released = release.get_future().share();
    worker.post([released] { released.wait(); });
    EXPECT_FALSE(worker.waitUntilIdle(std::chrono::steady_clock::now() + 20ms));
    EXPECT_FALSE(worker.isIdle());
    // Must come before the worker is destroyed: its destructor runs jobs to the end and would wait
    // forever on this one.
    release.set_value();
    EXPECT_TRUE(worker.waitUntilIdle());
}

TEST(BackgroundWorkerTest, StopDropsTheJobsNotStartedAndEveryLaterOne) {
    std::atomic<int> ran{0};
    std::promise<void> started, release;
    std::shared_future<void> released = release.get_future().share();
    stage::BackgroundWorker worker;
    worker.post([&, released] {
        started.set_value();
        released.wait();
        ++ran;
    });
    for (int job = 0; job < 5; ++job) worker.post([&] { ++ran; });
    // Makes sure the first job is running, with the other five queued behind it, before stop() is
    // called.
    started.get_future().wait();
    // stop() waits for the running job, which waits for `release`; called on this thread it would
    // never return.
    std::thread stopper([&] { worker.stop(); });
    // Gives the other thread time to enter stop() before the job is let go, as the queued jobs
    // could otherwise start.
    std::this_thread::sleep_for(10ms);
    release.set_value();  // the running job finishes; stop() then returns
    stopper.join();
    worker.post([&] { ++ran; });
    EXPECT_TRUE(worker.waitUntilIdle());
    // Of seven jobs posted, just the one already running counts: five were dropped from the queue
    // and one came after the stop.
    EXPECT_EQ(ran.load(), 1);
}

TEST(BackgroundWorkerTest, TheDestructorRunsWhatIsQueuedAndCleansUpOnTheWorkersThread) {
    std::atomic<int> ran{0};
    std::thread::id jobThread, cleanUpThread;
    {
        // The inner scope ends the worker before the checks. Its destructor has finished the
        // thread by then, so the ids can be read without a lock.
        stage::BackgroundWorker worker([&] { cleanUpThread = std::this_thread::get_id(); });
        worker.post([&] { jobThread = std::this_thread::get_id(); });
        for (int job = 0; job < 20; ++job) worker.post([&] { ++ran; });
    }
    EXPECT_EQ(ran.load(), 20);
    EXPECT_EQ(cleanUpThread, jobThread);
    EXPECT_NE(cleanUpThread, std::this_thread::get_id());
}

TEST(BackgroundWorkerTest, AWorkerWithNoJobStartsNoThreadAndNoCleanUp) {
    bool cleanedUp = false;
    { stage::BackgroundWorker worker([&] { cleanedUp = true; }); }
    // A plain bool is enough, as no second thread is started.
    EXPECT_FALSE(cleanedUp);
}

}  // namespace
