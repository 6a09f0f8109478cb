/*
 * Admits accepted sockets, files their connections by what they wait for and closes those that
 * wait too long. adopt() counts a connection and starts or refuses it; connections report back
 * through enter() and, at their end, released(), which lowers the count. A timer repeats sweep(),
 * which refreshes the cached date, flushes the log and applies the time limits. Draining ends when
 * the count reaches zero: stopWhenDrained() then drops the timer and the work guard, so the
 * context's run() can return.
 */
#include "server/connection_loop.h"

#include <memory>
#include <utility>

#include <boost/asio/post.hpp>

#include "server/peer_table.h"
#include "server/server_limits.h"

namespace server {
namespace {

namespace asio = boost::asio;
using namespace std::chrono_literals;

// How often a loop closes what is past its time, and so how late a deadline may act.
constexpr auto kSweepInterval = 100ms;

constexpr int kServiceUnavailable = 503;

std::size_t index(Connection::Phase phase) { return static_cast<std::size_t>(phase); }

// The key of a peer's address in the PeerTable: its bytes, the same for v4 and v4-mapped v6.
std::string addressKey(const asio::ip::address& address) {
    const auto bytes = address.is_v4() ? asio::ip::make_address_v6(asio::ip::v4_mapped,
                                                                   address.to_v4())
                                                .to_bytes()
                                       : address.to_v6().to_bytes();
    return std::string(bytes.begin(), bytes.end());
}

}  // namespace

ConnectionLoop::ConnectionLoop(const ServerShared& shared, std::size_t maxConnections)
    : m_shared(shared),
      m_maxConnections(maxConnections),
      m_log(shared.logFd),
      m_work(asio::make_work_guard(m_context)),
      m_sweepTimer(m_context) {
    updateClock();
    scheduleSweep();
}

// The work guard keeps run() going until a drain, so a started loop must get drain() first or this
// waits forever.
ConnectionLoop::~ConnectionLoop() { join(); }

void ConnectionLoop::start() {
    m_thread = std::thread([this] {
        m_context.run();
        m_log.flush();
    });
}

void ConnectionLoop::join() {
    if (m_thread.joinable())
        m_thread.join();
}

void ConnectionLoop::adopt(asio::ip::tcp::socket socket) {
    boost::system::error_code ec;
    const auto peer = socket.remote_endpoint(ec);
    if (ec || m_draining)
        return;  // gone already, or the server is stopping: the socket closes as it goes
    if (m_count >= m_maxConnections && !makeRoom()) {
        refuseBusy(socket);
        return;
    }
    std::string key = addressKey(peer.address());
    // A refused peer gets an empty key below, so releaseAddress() does not later give back a place
    // that was never counted.
    const bool admitted = m_shared.peers.admit(key);
    auto connection = std::make_shared<Connection>(*this, std::move(socket),
                                                   admitted ? std::move(key) : std::string(),
                                                   peer.address().to_string());
    // Counted before start() or refuse(), in case either closes the connection: released() would
    // otherwise take the unsigned count below zero.
    ++m_count;
    if (admitted)
        connection->start();
    else
        connection->refuse(kServiceUnavailable, "too many connections from one address");
}

void ConnectionLoop::drain() {
    // Posting moves the work to the loop's own thread, as the flag and the lists have no lock. A
    // repeated drain returns early, so it cannot put off m_drainUntil.
    asio::post(m_context, [this] {
        if (m_draining)
            return;
        m_draining = true;
        m_drainUntil = Clock::now() + m_shared.limits.drainBound;
        for (Connection::Phase waiting : {Connection::Phase::Idle, Connection::Phase::Lingering}) {
            Waiting& list = m_waiting[index(waiting)];
            while (!list.empty()) list.front().close();
        }
        stopWhenDrained();
    });
}

// Unlinks first, since the hook can sit in only one list at a time. Joining at the back with the
// current time keeps the list sorted by `since`, which sweep() and makeRoom() rely on; entering
// the same phase again restarts its time.
void ConnectionLoop::enter(Connection& connection, Connection::Phase phase) {
    connection.hook.unlink();
    connection.setPhase(phase);
    connection.since = Clock::now();
    m_waiting[index(phase)].push_back(connection);
}

void ConnectionLoop::released(Connection& connection) {
    --m_count;
    releaseAddress(connection);
    stopWhenDrained();
}

void ConnectionLoop::releaseAddress(Connection& connection) {
    std::string& address = connection.countedAddress();
    if (address.empty())
        return;
    m_shared.peers.release(address);
    address.clear();
}

void ConnectionLoop::stopWhenDrained() {
    if (!m_draining || m_count > 0)
        return;
    m_sweepTimer.cancel();
    m_work.reset();
}

// The closed connection has to lower m_count through released(), so that adopt() stays within
// m_maxConnections. Connections in Writing are never chosen; when there are no others, the result
// is false.
bool ConnectionLoop::makeRoom() {
    // A lingering connection has had its answer, an idle one owes nothing, and the oldest
    // request still unfinished is the slowest client's.
    for (Connection::Phase phase :
         {Connection::Phase::Lingering, Connection::Phase::Idle, Connection::Phase::Reading}) {
        Waiting& list = m_waiting[index(phase)];
        if (!list.empty()) {
            list.front().close();
            return true;
        }
    }
    return false;
}

void ConnectionLoop::refuseBusy(asio::ip::tcp::socket& socket) {
    // Every connection is handing over an answer: the newcomer gets a best-effort 503 in one
    // write and is closed, since there is no room to linger.
    const std::string busy = refusalAnswer(kServiceUnavailable, "busy", m_date).text;
    boost::system::error_code ignored;
    socket.non_blocking(true, ignored);
    socket.write_some(asio::buffer(busy), ignored);
}

void ConnectionLoop::updateClock() {
    const std::time_t now = std::time(nullptr);
    if (now != m_nowSeconds || m_date.empty()) {
        m_nowSeconds = now;
        m_date = httpDate(now);
    }
}

void ConnectionLoop::scheduleSweep() {
    m_sweepTimer.expires_after(kSweepInterval);
    m_sweepTimer.async_wait([this](const boost::system::error_code& ec) {
        if (ec)
            return;
        sweep();
        // When sweep() closes the last connection of a drain, the cancel in stopWhenDrained()
        // finds no pending wait, as this handler is already running. Arming the timer again would
        // keep run() from returning.
        if (!(m_draining && m_count == 0))
            scheduleSweep();
    });
}

void ConnectionLoop::sweep() {
    updateClock();
    m_log.flush();
    const ServerLimits& limits = m_shared.limits;
    const auto now = Clock::now();
    if (m_draining && now >= m_drainUntil) {
        for (Waiting& list : m_waiting) {
            while (!list.empty()) list.front().close();
        }
        return;
    }
    // In the order of Connection::Phase, because one number indexes both this and m_waiting.
    const std::chrono::milliseconds limitOf[Connection::kPhaseCount] = {
        limits.keepAliveIdle, limits.requestDeadline, limits.writeTimeout,
        limits.lingerAfterRefusal};
    for (std::size_t phase = 0; phase < Connection::kPhaseCount; ++phase) {
        // With a limit of 1000 ms, a head that entered 1040 ms ago is closed; if the next has
        // waited 990 ms, the loop stops, as those behind it entered later.
        Waiting& list = m_waiting[phase];
        while (!list.empty() && now - list.front().since >= limitOf[phase]) list.front().close();
    }
}

}  // namespace server
