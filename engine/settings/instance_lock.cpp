#include "engine/settings/instance_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <map>
#include <mutex>

namespace stage {
namespace {

// A process id in decimal, and a little room for whatever else someone wrote into the file.
constexpr std::size_t kOwnerTextBytes = 32;

// The claims this process holds, by lock file: stores of one process share their claim (a test
// reads the file a second time to see what reached it), so only other processes are refused.
struct Claim {
    int fd = -1;
    int holders = 0;
};
std::mutex g_claimsMutex;
std::map<std::string, Claim>& claims() {
    static auto* held = new std::map<std::string, Claim>;
    return *held;
}

std::string readOwner(int fd) {
    char text[kOwnerTextBytes] = {};
    const ssize_t got = pread(fd, text, sizeof text - 1, 0);
    std::string owner(text, got > 0 ? static_cast<std::size_t>(got) : 0);
    while (!owner.empty() && (owner.back() == '\n' || owner.back() == ' ')) owner.pop_back();
    return owner;
}

// Opens and locks `path` for this process. Unlockable when no lock file can be opened.
SettingsInstanceLock::Outcome claim(const std::string& path, int& fd, std::string& owner) {
    // Close-on-exec: a program the host starts (a link opener) must not inherit the claim and
    // keep the folder locked after the game is gone.
    bool writable = true;
    fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        writable = false;
        fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    }
    if (fd < 0)
        return SettingsInstanceLock::Outcome::Unlockable;
    int result;
    do {
        result = flock(fd, LOCK_EX | LOCK_NB);
    } while (result != 0 && errno == EINTR);
    if (result != 0) {
        const bool elsewhere = errno == EWOULDBLOCK;
        if (elsewhere)
            owner = readOwner(fd);
        ::close(fd);
        fd = -1;
        return elsewhere ? SettingsInstanceLock::Outcome::HeldElsewhere
                         : SettingsInstanceLock::Outcome::Unlockable;
    }
    if (writable) {
        const std::string pid = std::to_string(static_cast<long>(getpid())) + "\n";
        if (ftruncate(fd, 0) == 0) {
            [[maybe_unused]] const ssize_t wrote = pwrite(fd, pid.data(), pid.size(), 0);
        }
    }
    return SettingsInstanceLock::Outcome::Held;
}

}  // namespace

SettingsInstanceLock::SettingsInstanceLock(const std::string& directory, Outcome& outcome,
                                           std::string& owner) {
    std::error_code ignored;
    const std::filesystem::path file = std::filesystem::path(directory) / kFileName;
    const std::string key = std::filesystem::weakly_canonical(file, ignored).string();
    std::lock_guard<std::mutex> lock(g_claimsMutex);
    Claim& held = claims()[key];
    if (held.holders == 0) {
        outcome = claim(file.string(), held.fd, owner);
        if (outcome != Outcome::Held) {
            claims().erase(key);
            return;
        }
    }
    outcome = Outcome::Held;
    ++held.holders;
    m_key = key;
}

SettingsInstanceLock::~SettingsInstanceLock() {
    if (m_key.empty())
        return;
    std::lock_guard<std::mutex> lock(g_claimsMutex);
    auto held = claims().find(m_key);
    if (held == claims().end() || --held->second.holders > 0)
        return;
    ::close(held->second.fd);
    claims().erase(held);
}

}  // namespace stage
