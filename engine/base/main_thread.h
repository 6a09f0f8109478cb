// The main-thread task queue: how worker threads (image decoding, HTTP, the host's purchase
// thread, audio call-backs) hand results to the main thread, which owns every node, texture,
// setting and sound.
//
// Tasks run at the start of the next tick, in the order they were posted. A task posted while
// the queue drains runs in the following tick.
#pragma once

#include <functional>

namespace stage {

// Queues `task` for the main thread. Safe from any thread.
void runOnMainThread(std::function<void()> task);
// Runs every task posted before this call. Main thread only; the engine calls it each tick.
// Returns the number of tasks run.
int drainMainThreadTasks();
// Number of tasks waiting. Any thread.
int pendingMainThreadTasks();

// Marks the calling thread as the main thread (the hosts do this once at start-up).
void markMainThread();
// True on the thread that called markMainThread (or on any thread before it was called).
bool isMainThread();

// The rule's check, on every entry of what is main thread only (the engine, the settings store
// with its SQLite connection opened without a mutex, the audio engine, textures): in every
// build but Release, a call from another thread logs one line naming `entry` ("Engine::tick")
// and the rule, then aborts, so the bug is found where it is made instead of as a race later.
// Release builds check nothing.
#ifdef STAGE_THREAD_CHECKS
[[noreturn]] void failOffMainThread(const char* entry);
inline void requireMainThread(const char* entry) {
    if (!isMainThread())
        failOffMainThread(entry);
}
#else
inline void requireMainThread(const char*) {}
#endif

}  // namespace stage
