// ProgramLauncher: starts helper programs (the system's link opener) directly, with an argument
// vector and no shell, so no text passed to them is ever parsed as a command.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace wingbeat {

class ProgramLauncher {
  public:
    ProgramLauncher() = default;
    ProgramLauncher(const ProgramLauncher&) = delete;
    ProgramLauncher& operator=(const ProgramLauncher&) = delete;
    // Collects the children that have ended; ones still running are left to run.
    ~ProgramLauncher();

    // Starts argv[0] (looked up on PATH) with argv as its arguments and returns at once.
    // False (and one log line) when argv is empty or the program could not be started.
    bool start(const std::vector<std::string>& argv);
    // Blocks until every child started so far has ended. Returns how many there were.
    int waitForChildren();

  private:
    void collectFinished();
    std::vector<pid_t> m_children;
};

}  // namespace wingbeat
