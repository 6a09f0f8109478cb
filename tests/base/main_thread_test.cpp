/*
 * Checks the queue that carries tasks from other threads to the main one: where tasks run, in what
 * order, and what happens to a task posted by another task.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "engine/base/main_thread.h"

namespace stage {
namespace {

TEST(MainThreadTest, TasksFromManyThreadsRunOnTheDrainingThreadInPostOrderPerThread) {
    // Comes before any draining, since the tasks ask isMainThread() about this thread.
    markMainThread();
    constexpr int kThreads = 4;
    constexpr int kPerThread = 200;
    std::vector<std::vector<int>> seen(kThreads);
    std::atomic<int> wrongThread{0};
    std::vector<std::thread> workers;
    for (int t = 0; t < kThreads; ++t) {
        workers.emplace_back([t, &seen, &wrongThread] {
            for (int i = 0; i < kPerThread; ++i) {
                runOnMainThread([t, i, &seen, &wrongThread] {
                    if (!isMainThread())
                        ++wrongThread;
                    // Needs no lock: the tasks run one after another on the draining thread, and
                    // the workers only post.
                    seen[t].push_back(i);
                });
            }
        });
    }
    // Draining goes on while the workers still post, so a round may find nothing and add 0. The
    // loop ends once all 800 tasks have run.
    int ran = 0;
    while (ran < kThreads * kPerThread) ran += drainMainThreadTasks();
    for (auto& w : workers) w.join();
    EXPECT_EQ(wrongThread.load(), 0);
    for (int t = 0; t < kThreads; ++t) {
        ASSERT_EQ(seen[t].size(), static_cast<size_t>(kPerThread));
        for (int i = 0; i < kPerThread; ++i) EXPECT_EQ(seen[t][i], i);
    }
}

TEST(MainThreadTest, TaskPostedWhileDrainingWaitsForTheNextDrain) {
    int order = 0;
    int inner = 0;
    runOnMainThread([&] {
        order = 1;
        // Reads 2 only if it runs after the outer task has set order to 1. Were it run in the same
        // drain, the first count below would be 2 and `inner` already set.
        runOnMainThread([&] { inner = ++order; });
    });
    EXPECT_EQ(drainMainThreadTasks(), 1);
    EXPECT_EQ(inner, 0);
    EXPECT_EQ(pendingMainThreadTasks(), 1);
    EXPECT_EQ(drainMainThreadTasks(), 1);
    EXPECT_EQ(inner, 2);
}

}  // namespace
}  // namespace stage
