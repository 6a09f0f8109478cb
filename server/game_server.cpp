/*
 * Accepts connections on one context and spreads them over ConnectionLoops that run on threads of
 * their own. listen() must succeed before run(), which starts the loops, accepts until drained and
 * then waits for the loops to finish. A drain, from a signal or a caller, is posted to the
 * accepting context; stopAccepting() closes the listener there and passes the drain on to the
 * loops.
 */
#include "server/game_server.h"

#include <sys/resource.h>

#include <algorithm>
#include <csignal>
#include <utility>

#include <boost/asio/post.hpp>

namespace server {
namespace {

namespace asio = boost::asio;
using namespace std::chrono_literals;

// Descriptors kept for everything but connections: the listening socket, the log, epoll, the
// loops' wake-ups.
constexpr rlim_t kReservedDescriptors = 64;
// Connections the kernel queues before they are accepted.
constexpr int kListenBacklog = 4096;
// With every descriptor taken, accepting waits this long before it tries again.
constexpr auto kAcceptRetry = 50ms;

// Raises the open-file limit to its hard limit and says how many connections fit.
std::size_t connectionsTheOpenFileLimitAllows() {
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0)
        return 0;
    if (limit.rlim_cur < limit.rlim_max) {
        limit.rlim_cur = limit.rlim_max;
        ::setrlimit(RLIMIT_NOFILE, &limit);
        ::getrlimit(RLIMIT_NOFILE, &limit);
    }
    // A limit of 1024 leaves 960 connections, and one of 64 or below still gives 1. The limit was
    // read again above because raising it may have failed.
    return limit.rlim_cur > kReservedDescriptors
               ? static_cast<std::size_t>(limit.rlim_cur - kReservedDescriptors)
               : 1;
}

ServerLimits fitted(ServerLimits limits) {
    limits.maxConnections = std::max<std::size_t>(
        1, std::min(limits.maxConnections, connectionsTheOpenFileLimitAllows()));
    return limits;
}

}  // namespace

GameServer::GameServer(const AnswerBook& answers, GameServerConfig config)
    : m_limits(fitted(config.limits)),
      m_crossOrigin(std::move(config.allowedOrigins)),
      m_routes(answers, std::move(config.clock)),
      m_peers(m_limits.maxConnectionsPerAddress),
      m_shared{m_limits, m_routes, m_crossOrigin, m_peers, config.logFd},
      m_work(asio::make_work_guard(m_context)),
      m_acceptor(m_context),
      m_signals(m_context),
      m_acceptRetry(m_context) {
    const std::size_t threads = std::max<std::size_t>(1, config.threads);
    // The total is split evenly and rounded down: 1000 connections over 3 threads give each loop
    // 333.
    const std::size_t share = std::max<std::size_t>(1, m_limits.maxConnections / threads);
    for (std::size_t i = 0; i < threads; ++i)
        m_loops.push_back(std::make_unique<ConnectionLoop>(m_shared, share));
}

GameServer::~GameServer() {
    for (auto& loop : m_loops) {
        // A started loop's thread ends only after a drain, so join() alone could wait forever.
        // After a finished run() the repeated drain changes nothing.
        loop->drain();
        loop->join();
    }
}

bool GameServer::listen(const std::string& address, int port, std::string& error) {
    boost::system::error_code ec;
    const asio::ip::address ip = asio::ip::make_address(address, ec);
    if (ec) {
        error = "cannot listen on \"" + address + "\": not an IP address";
        return false;
    }
    const asio::ip::tcp::endpoint endpoint(ip, static_cast<unsigned short>(port));
    const std::string where = "port " + std::to_string(port) + " on " + address;
    m_acceptor.open(endpoint.protocol(), ec);
    // Lets a restarted server take its port while old connections linger in TIME_WAIT; on
    // Linux it never lets two servers listen on one port.
    if (!ec)
        m_acceptor.set_option(asio::socket_base::reuse_address(true), ec);
    if (!ec)
        m_acceptor.bind(endpoint, ec);
    if (!ec)
        m_acceptor.listen(kListenBacklog, ec);
    if (ec == asio::error::address_in_use) {
        error = where + " is in use by another program";
        return false;
    }
    if (ec) {
        error = "cannot listen on " + where + ": " + ec.message();
        return false;
    }
    // Asked of the socket, since port 0 lets the kernel choose one.
    m_port = m_acceptor.local_endpoint().port();
    return true;
}

void GameServer::drainOnSignals() {
    m_signals.add(SIGTERM);
    m_signals.add(SIGINT);
    // Waits for one signal only, but both stay registered afterwards, so a second SIGINT does not
    // kill the process during the drain.
    m_signals.async_wait([this](const boost::system::error_code& ec, int) {
        if (!ec)
            drain();
    });
}

void GameServer::run() {
    for (auto& loop : m_loops) loop->start();
    acceptNext();
    // Returns once stopAccepting() has dropped m_work and the pending handlers are done.
    m_context.run();
    for (auto& loop : m_loops) loop->join();
}

void GameServer::drain() {
    asio::post(m_context, [this] { stopAccepting(); });
}

void GameServer::stopAccepting() {
    boost::system::error_code ignored;
    m_acceptor.close(ignored);  // from here on, a new connection is refused by the kernel
    m_signals.cancel(ignored);
    m_acceptRetry.cancel();
    m_work.reset();
    // A socket already posted to a loop may be taken up after this; adopt() then lets it close.
    for (auto& loop : m_loops) loop->drain();
}

void GameServer::acceptNext() {
    if (!m_acceptor.is_open())
        return;
    // Loops take turns. The socket is created on this loop's context, so its later I/O completes
    // on that loop's thread.
    ConnectionLoop& loop = *m_loops[m_nextLoop++ % m_loops.size()];
    m_acceptor.async_accept(loop.context(), [this, &loop](const boost::system::error_code& ec,
                                                          asio::ip::tcp::socket socket) {
        if (ec == asio::error::operation_aborted)
            return;
        // The connection stays in the kernel's queue, so accepting again at once would fail the
        // same way and spin.
        if (ec == asio::error::no_descriptors || ec == asio::error::no_buffer_space ||
            ec == asio::error::no_memory) {
            m_acceptRetry.expires_after(kAcceptRetry);
            m_acceptRetry.async_wait([this](const boost::system::error_code& waited) {
                if (!waited)
                    acceptNext();
            });
            return;
        }
        if (!ec) {
            // This handler runs on the accepting thread, while adopt() changes loop state that has
            // no lock, so the socket is handed over to the loop's thread.
            asio::post(loop.context(), [&loop, socket = std::move(socket)]() mutable {
                loop.adopt(std::move(socket));
            });
        }
        acceptNext();
    });
}

}  // namespace server
