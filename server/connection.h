// Connection: one client connection, read and answered without blocking its loop. Requests are
// read as they come (pipelined ones too, in order), each answer is sent in one write where the
// socket takes it, and after a refusal the connection stops sending and drops what the client
// still sends for a while before it closes, so the client reads the refusal instead of a reset.
//
// A waiting connection holds a socket and a few words: no read buffer and no parser, which are
// taken only while a request is being read. Owned by the handlers of its pending waits; the loop
// knows it through its lists and closes it by close().
#pragma once

#include <chrono>
#include <cstddef>
#include <memory>
#include <string>

#include <boost/asio/ip/tcp.hpp>
#include <boost/intrusive/list_hook.hpp>

#include "server/http_answer.h"
#include "server/request_parser.h"

namespace server {

class ConnectionLoop;

class Connection : public std::enable_shared_from_this<Connection> {
  public:
    // What the connection waits for, each with its own time limit.
    enum class Phase {
        Idle,       // its first or next request (ServerLimits::keepAliveIdle)
        Reading,    // the rest of a request it has begun (requestDeadline)
        Writing,    // the client to take the answer (writeTimeout)
        Lingering,  // the client's end after a refusal (lingerAfterRefusal)
    };
    static constexpr std::size_t kPhaseCount = 4;

    using Hook =
        boost::intrusive::list_member_hook<boost::intrusive::link_mode<boost::intrusive::auto_unlink>>;

    // `countedAddress`: the peer's address key, counted in the server's PeerTable; empty when
    // the connection is only here to be refused.
    Connection(ConnectionLoop& loop, boost::asio::ip::tcp::socket socket,
               std::string countedAddress, std::string client);
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // Starts reading requests.
    void start();
    // Answers `status` with {"error": reason} and closes after it.
    void refuse(int status, const std::string& reason);
    // Closes at once; the loop forgets it.
    void close();

    Phase phase() const { return m_phase; }
    // The address counted for it in the PeerTable; empty when none is (any more).
    std::string& countedAddress() { return m_countedAddress; }

    // The loop's bookkeeping: the list of its phase and when it entered it.
    Hook hook;
    std::chrono::steady_clock::time_point since;
    void setPhase(Phase phase) { m_phase = phase; }

  private:
    // Reads what the socket holds and answers every whole request in it; waits for more once
    // the socket is empty. Yields to the loop's other connections after a bounded amount.
    void readAvailable();
    // Answers the whole requests among the bytes read; false once the connection stopped
    // reading (an answer waits for the client, or it closes).
    bool answerPending();
    void send(HttpAnswer answer, AfterAnswer after);
    // Writes what is left of the answer; false when it waits for the client to take more.
    bool writeOut();
    void afterSent();
    void startLingering();
    void waitReadable();
    void waitWritable();
    void releaseRequestMemory();

    ConnectionLoop& m_loop;
    boost::asio::ip::tcp::socket m_socket;
    std::string m_countedAddress;
    std::string m_client;  // for the request log
    Phase m_phase = Phase::Idle;
    bool m_closed = false;
    std::unique_ptr<RequestParser> m_parser;
    std::string m_pending;  // bytes read, not yet used by the parser
    std::string m_answer;
    std::size_t m_answerSent = 0;
    AfterAnswer m_after = AfterAnswer::KeepOpen;
    std::size_t m_served = 0;
};

}  // namespace server
