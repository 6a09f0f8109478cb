/*
 * Reads or merely checks a file under a size limit, reporting failure as text instead of throwing
 * its own errors. Both entry points open the path first and then examine the open descriptor, so
 * the kind and size belong to the very file that is read, even if the path is replaced meanwhile.
 */
#include "engine/files/bounded_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace stage {
namespace {

constexpr std::size_t kReadChunkBytes = 64 * 1024;

// An open descriptor, closed when it goes.
class FileDescriptor {
  public:
    explicit FileDescriptor(int fd) : m_fd(fd) {}
    ~FileDescriptor() {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    // Not copyable, since two owners would close the same descriptor twice.
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return m_fd; }

  private:
    int m_fd;
};

std::string tooLarge(std::size_t maxBytes) {
    return "is larger than " + std::to_string(maxBytes) + " bytes";
}

std::string openProblem(int error) {
    if (error == ENOENT)
        return "no such file";
    return std::string("cannot be read (") + std::strerror(error) + ")";
}

// Checks the opened file's kind and size; empty when it may be read.
std::string kindProblem(int fd, std::size_t maxBytes) {
    struct stat status {};
    if (::fstat(fd, &status) != 0)
        return std::string("cannot be read (") + std::strerror(errno) + ")";
    if (S_ISDIR(status.st_mode))
        return "is a folder, not a file";
    if (!S_ISREG(status.st_mode))
        return "is not a regular file";
    // Compared only once the file is known to be regular, where the size is its length in bytes.
    if (static_cast<unsigned long long>(status.st_size) > maxBytes)
        return tooLarge(maxBytes);
    return {};
}

}  // namespace

BoundedRead readBoundedFile(const std::string& path, std::size_t maxBytes) {
    // Non-blocking, so that opening a pipe does not wait for a writer; regular files ignore it.
    FileDescriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (file.get() < 0)
        return {std::nullopt, openProblem(errno)};
    if (std::string problem = kindProblem(file.get(), maxBytes); !problem.empty())
        return {std::nullopt, std::move(problem)};
    std::string contents;
    char chunk[kReadChunkBytes];
    for (;;) {
        const ssize_t got = ::read(file.get(), chunk, sizeof chunk);
        // A signal interrupted the read before it delivered anything, so it is simply tried again.
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return {std::nullopt, std::string("cannot be read (") + std::strerror(errno) + ")"};
        if (got == 0)
            break;
        // The contents never exceed the limit, so the subtraction cannot wrap. With a limit of 100
        // and 90 bytes held, 10 more are accepted and 11 refused.
        if (static_cast<std::size_t>(got) > maxBytes - contents.size())
            return {std::nullopt, tooLarge(maxBytes)};
        contents.append(chunk, static_cast<std::size_t>(got));
    }
    // An empty file yields an empty string, distinct from the nullopt of a failure.
    return {std::move(contents), {}};
}

std::string boundedFileProblem(const std::string& path, std::size_t maxBytes) {
    FileDescriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (file.get() < 0)
        return openProblem(errno);
    return kindProblem(file.get(), maxBytes);
}

}  // namespace stage
