#include "hosts/desktop/services/program_launcher.h"

#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "engine/base/log.h"

extern char** environ;

namespace wingbeat {

ProgramLauncher::~ProgramLauncher() {
    collectFinished();
}

bool ProgramLauncher::start(const std::vector<std::string>& argv) {
    collectFinished();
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
    int error = posix_spawnp(&child, arguments[0], nullptr, nullptr, arguments.data(), environ);
    if (error != 0) {
        stage::logError("desktop host: could not start %s: %s", argv[0].c_str(),
                        std::strerror(error));
        return false;
    }
    m_children.push_back(child);
    return true;
}

int ProgramLauncher::waitForChildren() {
    int waited = static_cast<int>(m_children.size());
    for (pid_t child : m_children) {
        while (waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
        }
    }
    m_children.clear();
    return waited;
}

void ProgramLauncher::collectFinished() {
    m_children.erase(
        std::remove_if(m_children.begin(), m_children.end(),
                       [](pid_t child) { return waitpid(child, nullptr, WNOHANG) != 0; }),
        m_children.end());
}

}  // namespace wingbeat
