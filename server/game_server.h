// GameServer: the reference game server: one listening socket, owned alone (a second server on
// the same port fails to start rather than sharing it), and one or more ConnectionLoops that hold
// the connections, each on a thread of its own.
//
//   GameServer server(answers, config);
//   if (!server.listen("127.0.0.1", 8765, error)) ...;
//   server.drainOnSignals();   // SIGTERM, SIGINT
//   server.run();              // returns once drained
//
// drain() (or a signal) stops accepting at once, so new connections are refused, lets requests
// in flight finish, and closes everything after ServerLimits::drainBound at the latest.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/signal_set.hpp>
#include <boost/asio/steady_timer.hpp>

#include "server/answer_book.h"
#include "server/connection_loop.h"
#include "server/cross_origin.h"
#include "server/game_routes.h"
#include "server/peer_table.h"
#include "server/server_limits.h"

namespace server {

struct GameServerConfig {
    ServerLimits limits;
    // Event loops, each a thread; one holds thousands of connections.
    std::size_t threads = 1;
    std::vector<std::string> allowedOrigins = kDefaultAllowedOrigins;
    ClockMs clock = systemClockMs;
    // Where the request log goes (not owned); -1 for none.
    int logFd = -1;
};

class GameServer {
  public:
    // `answers` is borrowed and must outlive the server.
    GameServer(const AnswerBook& answers, GameServerConfig config);
    ~GameServer();
    GameServer(const GameServer&) = delete;
    GameServer& operator=(const GameServer&) = delete;

    // Binds and listens; false and `error` (one line, naming the port) when it cannot, a port
    // held by another program included. Port 0 picks a free one.
    bool listen(const std::string& address, int port, std::string& error);
    // The port listened on.
    int port() const { return m_port; }
    // The limits in force: maxConnections fits the process's open-file limit.
    const ServerLimits& limits() const { return m_limits; }

    // SIGTERM and SIGINT start drain().
    void drainOnSignals();
    // Serves on the calling thread and the loops' threads until drained.
    void run();
    // Stops the server as described above; from any thread, once or more.
    void drain();

  private:
    void acceptNext();
    void stopAccepting();

    ServerLimits m_limits;
    CrossOrigin m_crossOrigin;
    GameRoutes m_routes;
    PeerTable m_peers;
    ServerShared m_shared;
    std::vector<std::unique_ptr<ConnectionLoop>> m_loops;
    std::size_t m_nextLoop = 0;
    boost::asio::io_context m_context{1};
    boost::asio::executor_work_guard<boost::asio::io_context::executor_type> m_work;
    boost::asio::ip::tcp::acceptor m_acceptor;
    boost::asio::signal_set m_signals;
    boost::asio::steady_timer m_acceptRetry;
    int m_port = 0;
};

}  // namespace server
