// ConnectionLoop: one event loop of the server (its own thread and epoll set) and the connections
// it holds. Every connection is in exactly one list by what it waits for (its first or next
// request, the rest of a request, the client taking an answer, the client's last bytes after a
// refusal), in the order it started waiting, so a sweep every tick closes what is past its time by
// looking at the heads only, and room for a newcomer is made by closing the longest waiting.
//
// Threads: adopt() and everything a Connection calls run on the loop's own thread; drain() may be
// called from any thread.
#pragma once

#include <array>
#include <chrono>
#include <cstddef>
#include <ctime>
#include <string>
#include <thread>

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/intrusive/list.hpp>

#include "server/connection.h"
#include "server/request_log.h"

namespace server {

class CrossOrigin;
class GameRoutes;
class PeerTable;
struct ServerLimits;

// What every loop of one server shares; all of it outlives the loops.
struct ServerShared {
    const ServerLimits& limits;
    const GameRoutes& routes;
    const CrossOrigin& crossOrigin;
    PeerTable& peers;
    int logFd;  // -1: no request log
};

class ConnectionLoop {
  public:
    using Clock = std::chrono::steady_clock;

    // Holds at most `maxConnections` connections.
    ConnectionLoop(const ServerShared& shared, std::size_t maxConnections);
    ~ConnectionLoop();
    ConnectionLoop(const ConnectionLoop&) = delete;
    ConnectionLoop& operator=(const ConnectionLoop&) = delete;

    boost::asio::io_context& context() { return m_context; }
    // Runs the loop on a thread of its own until it has drained; join() waits for that.
    void start();
    void join();
    // Takes up an accepted connection (on the loop's thread).
    void adopt(boost::asio::ip::tcp::socket socket);
    // Closes the waiting connections, lets those mid-request finish theirs (closing after the
    // answer), then stops; after ServerLimits::drainBound it closes whatever is left.
    void drain();

    // For the connections.
    const ServerShared& shared() const { return m_shared; }
    void enter(Connection& connection, Connection::Phase phase);
    void released(Connection& connection);
    // Stops counting the connection against its peer's address.
    void releaseAddress(Connection& connection);
    bool draining() const { return m_draining; }
    const std::string& date() const { return m_date; }
    std::time_t now() const { return m_nowSeconds; }
    RequestLog& log() { return m_log; }
    // A buffer for one read, shared by the loop's connections: a waiting connection keeps none.
    char* readBuffer() { return m_readBuffer.data(); }
    static constexpr std::size_t kReadBufferBytes = 16 * 1024;

  private:
    using Waiting = boost::intrusive::list<
        Connection,
        boost::intrusive::member_hook<Connection, Connection::Hook, &Connection::hook>,
        boost::intrusive::constant_time_size<false>>;

    void sweep();
    void scheduleSweep();
    void updateClock();
    // Closes the connection that has waited longest, of those that may be closed for a
    // newcomer; false when there is none.
    bool makeRoom();
    void refuseBusy(boost::asio::ip::tcp::socket& socket);
    void stopWhenDrained();

    const ServerShared& m_shared;
    std::size_t m_maxConnections;
    std::size_t m_count = 0;
    bool m_draining = false;
    Clock::time_point m_drainUntil;
    std::time_t m_nowSeconds = 0;
    std::string m_date;
    RequestLog m_log;
    std::array<Waiting, Connection::kPhaseCount> m_waiting;
    std::array<char, kReadBufferBytes> m_readBuffer{};
    // Last: destroying the context destroys the connections its handlers hold, and they unlink
    // themselves from the lists above.
    boost::asio::io_context m_context{1};
    boost::asio::executor_work_guard<boost::asio::io_context::executor_type> m_work;
    boost::asio::steady_timer m_sweepTimer;
    std::thread m_thread;
};

}  // namespace server
