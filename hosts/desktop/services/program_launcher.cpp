/*
 * Spawns programs and collects their exit states in the background. start() records each child in
 * m_running and creates the reaper thread with the first one; reapUntilStopped() polls that list,
 * and reapEnded() drops what has ended, which releases waitForChildren(). m_mutex guards the list,
 * the counter and the stop flag.
 */
#include "hosts/desktop/services/program_launcher.h"

#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "engine/base/log.h"

extern char** environ;

namespace wingbeat {
namespace {

// True once `child` has ended and is reaped, or when it is not (or no longer) ours to wait for;
// false while it runs.
bool isGone(pid_t child) {
    pid_t answer;
    do {
        answer = waitpid(child, nullptr, WNOHANG);
    } while (answer < 0 && errno == EINTR);
    // 0 means still running. An error other than EINTR, such as ECHILD, counts as gone too, so
    // such an entry can't stay in the list for ever.
    return answer != 0;
}

}  // namespace

ProgramLauncher::~ProgramLauncher() {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_all();
    // Joined without holding m_mutex, which the reaper needs in order to wake and see m_stopping.
    if (m_reaper.joinable())
        m_reaper.join();
    std::lock_guard<std::mutex> lock(m_mutex);
    reapEnded();
}

bool ProgramLauncher::start(const std::vector<std::string>& argv) {
    if (argv.empty()) {
        stage::logError("desktop host: no program to start");
        return false;
    }
    std::vector<char*> arguments;
    arguments.reserve(argv.size() + 1);
    for (const std::string& argument : argv)
        arguments.push_back(const_cast<char*>(argument.c_str()));
    arguments.push_back(nullptr);
    pid_t child = 0;
    // posix_spawnp returns the error number itself, so errno is not consulted.
    const int error =
        posix_spawnp(&child, arguments[0], nullptr, nullptr, arguments.data(), environ);
    if (error != 0) {
        stage::logError("desktop host: could not start %s: %s", argv[0].c_str(),
                        std::strerror(error));
        return false;
    }
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_running.push_back(child);
        ++m_startedSinceWait;
        if (!m_reaper.joinable())
            m_reaper = std::thread(&ProgramLauncher::reapUntilStopped, this);
    }
    m_wake.notify_all();
    return true;
}

int ProgramLauncher::waitForChildren() {
    std::unique_lock<std::mutex> lock(m_mutex);
    m_reaped.wait(lock, [this] { return m_running.empty(); });
    const int started = m_startedSinceWait;
    m_startedSinceWait = 0;
    return started;
}

void ProgramLauncher::reapUntilStopped() {
    std::unique_lock<std::mutex> lock(m_mutex);
    while (!m_stopping) {
        if (m_running.empty()) {
            m_wake.wait(lock, [this] { return m_stopping || !m_running.empty(); });
            continue;
        }
        // A child's end doesn't signal m_wake, so the list is polled; only m_stopping cuts the
        // interval short.
        m_wake.wait_for(lock, kReapIntervalMs, [this] { return m_stopping; });
        reapEnded();
    }
}

void ProgramLauncher::reapEnded() {
    const auto before = m_running.size();
    // isGone() reaps as it tests, so an id it accepts must leave the list at once: the system may
    // give it to another process.
    m_running.erase(std::remove_if(m_running.begin(), m_running.end(), isGone), m_running.end());
    if (m_running.size() != before)
        m_reaped.notify_all();
}

}  // namespace wingbeat
