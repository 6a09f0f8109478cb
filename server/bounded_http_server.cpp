#include "server/bounded_http_server.h"

#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>
#include <string_view>

#include "server/connection_pool.h"
#include "server/connection_stream.h"
#include "server/game_routes.h"

namespace server {
namespace {

using Clock = ConnectionStream::Clock;

// How long a connection refused for its body is still drained before it is closed, so that the
// client reads the 413 instead of a reset. Bounded: a client may keep sending.
constexpr std::chrono::milliseconds kDrainBeforeCloseMs{500};

// Set by the pre-routing check on the connection's own thread: the request's body was left
// unread, so the connection cannot carry another request.
thread_local bool t_bodyLeftUnread = false;

constexpr std::string_view kBusyBody = "{\"error\": \"busy: too many clients\"}\n";

// The whole answer to a connection beyond the bound, made once.
const std::string& busyAnswer() {
    static const std::string answer =
        "HTTP/1.1 503 Service Unavailable\r\nContent-Type: " + std::string(kJsonContentType) +
        "\r\nContent-Length: " + std::to_string(kBusyBody.size()) +
        "\r\nConnection: close\r\n\r\n" + std::string(kBusyBody);
    return answer;
}

// Closes the connection when it goes.
class ConnectionCloser {
  public:
    explicit ConnectionCloser(int fd) : m_fd(fd) {}
    ~ConnectionCloser() {
        ::shutdown(m_fd, SHUT_RDWR);
        ::close(m_fd);
    }
    ConnectionCloser(const ConnectionCloser&) = delete;
    ConnectionCloser& operator=(const ConnectionCloser&) = delete;

  private:
    int m_fd;
};

// True for a Content-Length of digits that says at most `limit` bytes.
bool fitsLimit(const std::string& contentLength, std::size_t limit) {
    if (contentLength.empty())
        return false;
    std::size_t value = 0;
    for (char c : contentLength) {
        if (c < '0' || c > '9')
            return false;
        value = value * 10 + static_cast<std::size_t>(c - '0');
        if (value > limit)
            return false;
    }
    return true;
}

// Reads and drops what the client still sends, until it closes or `until` passes.
void drainUntil(ConnectionStream& stream, Clock::time_point until) {
    stream.startRequest(until);
    char discard[4096];
    while (stream.read(discard, sizeof discard) > 0) {
    }
}

}  // namespace

BoundedHttpServer::BoundedHttpServer(ServerLimits limits) : m_limits(limits) {
    new_task_queue = [this] { return new ConnectionPool(m_limits.maxConnections); };
    set_payload_max_length(m_limits.maxBodyBytes);
    // Runs once the headers are read and before any body is: a body that is too long, or whose
    // length is not said, is refused without reading it.
    set_pre_routing_handler([this](const httplib::Request& req, httplib::Response& res) {
        const bool chunked =
            req.get_header_value("Transfer-Encoding").find("chunked") != std::string::npos;
        const bool tooLong =
            req.has_header("Content-Length") &&
            !fitsLimit(req.get_header_value("Content-Length"), m_limits.maxBodyBytes);
        if (!chunked && !tooLong)
            return Server::HandlerResponse::Unhandled;
        t_bodyLeftUnread = true;
        res.status = 413;
        res.set_header("Connection", "close");
        res.set_content("{\"error\": \"request body over " + std::to_string(m_limits.maxBodyBytes) +
                            " bytes or of unknown length\"}",
                        kJsonContentType);
        return Server::HandlerResponse::Handled;
    });
}

bool BoundedHttpServer::process_and_close_socket(socket_t sock) {
    ConnectionCloser closer(sock);
    ::fcntl(sock, F_SETFL, ::fcntl(sock, F_GETFL) | O_NONBLOCK);
    if (ConnectionPool::isRefusing()) {
        // A fresh socket's send buffer is empty: this never blocks the accepting thread.
        const std::string& answer = busyAnswer();
        ::send(sock, answer.data(), answer.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
        return false;
    }
    const int on = 1;
    ::setsockopt(sock, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);

    ConnectionStream stream(sock, m_limits.writeTimeout);
    for (std::size_t served = 0; served < m_limits.maxRequestsPerConnection; ++served) {
        const Clock::time_point idleUntil =
            Clock::now() + (served == 0 ? m_limits.requestDeadline : m_limits.keepAliveIdle);
        if (!stream.waitForRequest(idleUntil, [this] { return isStopping(); }))
            break;
        stream.startRequest(Clock::now() + m_limits.requestDeadline);
        t_bodyLeftUnread = false;
        bool closed = false;
        const bool last = served + 1 == m_limits.maxRequestsPerConnection || isStopping();
        const bool answered = process_request(stream, last, closed, nullptr);
        if (!stream.flush())
            break;
        if (t_bodyLeftUnread) {
            ::shutdown(sock, SHUT_WR);
            drainUntil(stream, Clock::now() + kDrainBeforeCloseMs);
            break;
        }
        if (!answered || closed || stream.readFailed())
            break;
    }
    return true;
}

}  // namespace server
