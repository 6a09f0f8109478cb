/*
 * Puts poll() deadlines around socket reads and gathers each answer in memory until flush() sends
 * it. Input passes through m_buffer, which is refilled only when m_bufferedFrom has caught up with
 * m_bufferedTo. waitForRequest() may already fill it, and the next read() then starts with those
 * bytes. startRequest() must come before the reads of a request, since they use its deadline.
 */
#include "server/connection_stream.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace server {
namespace {

// For a family other than IPv4 and IPv6, `ip` becomes empty and `port` keeps its value.
void ipAndPort(const sockaddr_storage& address, std::string& ip, int& port) {
    char text[INET6_ADDRSTRLEN] = {};
    if (address.ss_family == AF_INET) {
        const auto& v4 = reinterpret_cast<const sockaddr_in&>(address);
        inet_ntop(AF_INET, &v4.sin_addr, text, sizeof text);
        port = ntohs(v4.sin_port);
    } else if (address.ss_family == AF_INET6) {
        const auto& v6 = reinterpret_cast<const sockaddr_in6&>(address);
        inet_ntop(AF_INET6, &v6.sin6_addr, text, sizeof text);
        port = ntohs(v6.sin6_port);
    }
    ip = text;
}

}  // namespace

ConnectionStream::ConnectionStream(int fd, std::chrono::milliseconds writeTimeout)
    : m_fd(fd), m_writeTimeout(writeTimeout) {}

bool ConnectionStream::waitFor(short events, Clock::time_point until) const {
    for (;;) {
        // Computed anew each round, so signals that interrupt poll() cannot lengthen the wait. The
        // cast drops fractions: 0.7 ms left counts as 0, a passed deadline.
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now()).count();
        if (left <= 0)
            return false;
        pollfd watched{m_fd, events, 0};
        const int ready = ::poll(&watched, 1, static_cast<int>(left));
        if (ready > 0)
            return true;
        if (ready == 0)
            return false;
        if (errno != EINTR)
            return false;
    }
}

bool ConnectionStream::fillBuffer(Clock::time_point until) {
    if (!waitFor(POLLIN, until))
        return false;
    ssize_t got;
    do {
        got = ::recv(m_fd, m_buffer, sizeof m_buffer, 0);
    } while (got < 0 && errno == EINTR);
    // Zero is the client's orderly close. It and an error both set m_closed; a timeout above does
    // not.
    if (got <= 0) {
        m_closed = true;
        return false;
    }
    m_bufferedFrom = 0;
    m_bufferedTo = static_cast<std::size_t>(got);
    return true;
}

bool ConnectionStream::waitForRequest(Clock::time_point idleUntil,
                                      const std::function<bool()>& stopping) {
    while (m_bufferedFrom == m_bufferedTo) {
        if (m_closed || stopping() || Clock::now() >= idleUntil)
            return false;
        // Waits 20 ms at most per round, so a silent connection still notices stopping().
        const Clock::time_point slice = std::min(idleUntil, Clock::now() + kStopCheckMs);
        if (waitFor(POLLIN, slice) && !fillBuffer(slice))
            return false;
    }
    return true;
}

bool ConnectionStream::is_readable() const {
    // Buffered bytes come first, because poll() no longer sees what recv() took off the socket.
    return m_bufferedFrom < m_bufferedTo || waitFor(POLLIN, m_readDeadline);
}

ssize_t ConnectionStream::read(char* ptr, size_t size) {
    if (m_bufferedFrom == m_bufferedTo && !fillBuffer(m_readDeadline)) {
        m_readFailed = true;
        return -1;
    }
    const std::size_t taken = std::min(size, m_bufferedTo - m_bufferedFrom);
    std::memcpy(ptr, m_buffer + m_bufferedFrom, taken);
    m_bufferedFrom += taken;
    return static_cast<ssize_t>(taken);
}

ssize_t ConnectionStream::write(const char* ptr, size_t size) {
    m_answer.append(ptr, size);
    return static_cast<ssize_t>(size);
}

bool ConnectionStream::flush() {
    const Clock::time_point until = Clock::now() + m_writeTimeout;
    std::size_t sent = 0;
    while (sent < m_answer.size()) {
        // MSG_NOSIGNAL makes a closed peer an error return here instead of a SIGPIPE, which would
        // end the process by default.
        const ssize_t n =
            ::send(m_fd, m_answer.data() + sent, m_answer.size() - sent, MSG_NOSIGNAL);
        if (n > 0) {
            // The socket may take only part: after 4000 of 10000 bytes, the next round sends from
            // byte 4000.
            sent += static_cast<std::size_t>(n);
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            if (!waitFor(POLLOUT, until))
                return false;
        } else {
            return false;
        }
    }
    m_answer.clear();
    return true;
}

void ConnectionStream::get_remote_ip_and_port(std::string& ip, int& port) const {
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    // On failure the caller's `ip` and `port` stay as they were.
    if (::getpeername(m_fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        ipAndPort(address, ip, port);
}

void ConnectionStream::get_local_ip_and_port(std::string& ip, int& port) const {
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    if (::getsockname(m_fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        ipAndPort(address, ip, port);
}

}  // namespace server
