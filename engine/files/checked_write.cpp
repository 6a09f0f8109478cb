#include "engine/files/checked_write.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace stage {
namespace {

// mkstemp makes the temporary 0600; a screenshot or a packaged file is read by others too.
// (Reading the umask would change it for a moment, under every other thread's feet.)
constexpr mode_t kWrittenFileMode = 0644;

}  // namespace

bool replaceFile(const std::string& path, std::string_view bytes, std::string& error) {
    FileReplacement file(path);
    file.append(bytes);
    return file.commit(error);
}

FileReplacement::FileReplacement(std::string path) : m_path(std::move(path)) {
    if (m_path.empty()) {
        m_error = "cannot be written: it has no name";
        return;
    }
    struct stat status {};
    if (::stat(m_path.c_str(), &status) == 0 && !S_ISREG(status.st_mode)) {
        if (S_ISDIR(status.st_mode)) {
            m_error = "cannot be written: it is a folder";
            return;
        }
        m_fd = ::open(m_path.c_str(), O_WRONLY | O_CLOEXEC);
        if (m_fd < 0)
            fail("cannot be written");
        return;
    }
    // Replacing a link would put a file in its place: the file it names is the target.
    if (char* resolved = ::realpath(m_path.c_str(), nullptr)) {
        m_target = resolved;
        std::free(resolved);
    } else {
        m_target = m_path;
    }
    // Hidden beside the target, named after it, so a left-over temporary says whose it was.
    const std::size_t slash = m_target.rfind('/');
    const std::size_t nameAt = slash == std::string::npos ? 0 : slash + 1;
    m_temporary = m_target.substr(0, nameAt) + "." + m_target.substr(nameAt) + ".partial-XXXXXX";
    m_fd = ::mkostemp(m_temporary.data(), O_CLOEXEC);
    if (m_fd < 0) {
        m_temporary.clear();
        if (errno == ENOENT)
            m_error = "cannot be written: its folder does not exist";
        else
            fail("cannot be written");
    }
}

FileReplacement::~FileReplacement() {
    abandon();
}

bool FileReplacement::append(std::string_view bytes) {
    if (!ok())
        return false;
    m_buffer.append(bytes);
    return m_buffer.size() < kBufferBytes || flush();
}

bool FileReplacement::flush() {
    if (!ok())
        return false;
    for (std::size_t written = 0; written < m_buffer.size();) {
        const ssize_t n = ::write(m_fd, m_buffer.data() + written, m_buffer.size() - written);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            // A write that takes nothing without an error cannot go on either.
            if (n == 0)
                errno = ENOSPC;
            fail("cannot be written");
            return false;
        }
        written += static_cast<std::size_t>(n);
    }
    m_buffer.clear();
    return true;
}

bool FileReplacement::commit(std::string& error) {
    if (ok() && m_fd >= 0 && flush() && m_temporary.empty()) {
        // Written straight: a pipe or a device has nothing to flush to disk or rename.
        if (::close(std::exchange(m_fd, -1)) != 0)
            fail("cannot be written");
    } else if (ok() && m_fd >= 0) {
        if (::fchmod(m_fd, kWrittenFileMode) != 0 || ::fsync(m_fd) != 0) {
            fail("cannot be written to disk");
        } else {
            const int fd = std::exchange(m_fd, -1);
            if (::close(fd) != 0)
                fail("cannot be written to disk");
            else if (std::rename(m_temporary.c_str(), m_target.c_str()) != 0)
                fail("cannot replace the file");
            else
                m_temporary.clear();
        }
    } else if (ok()) {
        m_error = "was committed or abandoned already";
    }
    abandon();
    error = m_error;
    return ok();
}

void FileReplacement::abandon() {
    if (m_fd >= 0)
        ::close(std::exchange(m_fd, -1));
    if (!m_temporary.empty())
        ::unlink(std::exchange(m_temporary, std::string()).c_str());
    m_buffer.clear();
}

void FileReplacement::fail(const char* what) {
    if (ok())
        m_error = std::string(what) + " (" + std::strerror(errno) + ")";
}

}  // namespace stage
