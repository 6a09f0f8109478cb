// ProgramLauncher: starts helper programs (the system's link opener) directly, with an argument
// vector and no shell, so no text passed to them is ever parsed as a command. A thread of its
// own reaps every child within kReapIntervalMs of its end, so none is left a zombie however long
// the game runs on.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace wingbeat {

class ProgramLauncher {
  public:
    // How often the reaper looks for ended children while some run.
    static constexpr std::chrono::milliseconds kReapIntervalMs{20};

    ProgramLauncher() = default;
    ProgramLauncher(const ProgramLauncher&) = delete;
    ProgramLauncher& operator=(const ProgramLauncher&) = delete;
    // Reaps the children that have ended and stops the reaper. Children still running are left
    // to run; once the game has exited the system reaps them.
    ~ProgramLauncher();

    // Starts argv[0] (looked up on PATH) with argv as its arguments and returns at once.
    // False (and one log line) when argv is empty or the program could not be started.
    bool start(const std::vector<std::string>& argv);
    // Blocks until every child started so far has ended and been reaped. Returns how many were
    // started since the last call.
    int waitForChildren();

  private:
    void reapUntilStopped();
    // Reaps the children that have ended; m_mutex held.
    void reapEnded();

    std::mutex m_mutex;
    std::condition_variable m_wake;    // a child started, or the launcher is going
    std::condition_variable m_reaped;  // the list of running children shrank
    std::vector<pid_t> m_running;
    int m_startedSinceWait = 0;
    bool m_stopping = false;
    std::thread m_reaper;  // started with the first child
};

}  // namespace wingbeat
