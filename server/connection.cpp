/*
 * Serves one client socket without blocking its loop. Bytes go from readAvailable() through the
 * parser in answerPending() to send(), and afterSent() then keeps the connection, lingers or
 * closes it. When the socket would block, a wait is registered whose handler resumes the work and
 * owns the connection meanwhile. The phase entered in the loop steers this: Writing stops reading,
 * and Lingering discards what is read.
 */
#include "server/connection.h"

#include <utility>

#include <boost/asio/post.hpp>
#include <boost/asio/error.hpp>

#include "server/connection_loop.h"
#include "server/server_limits.h"

namespace server {
namespace {

namespace asio = boost::asio;

// Bytes one connection may read in one turn before its loop serves the others.
constexpr std::size_t kBytesPerTurn = 256 * 1024;

}  // namespace

Connection::Connection(ConnectionLoop& loop, asio::ip::tcp::socket socket,
                       std::string countedAddress, std::string client)
    : m_loop(loop),
      m_socket(std::move(socket)),
      m_countedAddress(std::move(countedAddress)),
      m_client(std::move(client)) {}

Connection::~Connection() { close(); }

// The connection must already be held by a shared_ptr, because the waits and the posted turn call
// shared_from_this().
void Connection::start() {
    boost::system::error_code ignored;
    m_socket.non_blocking(true, ignored);
    // Each answer is one write: it must not wait for the client's delayed acknowledgement.
    m_socket.set_option(asio::ip::tcp::no_delay(true), ignored);
    m_loop.enter(*this, Phase::Idle);
    readAvailable();
}

// Takes the place of start(): nothing is read or parsed first, so the log line has an empty method
// and target.
void Connection::refuse(int status, const std::string& reason) {
    boost::system::error_code ignored;
    m_socket.non_blocking(true, ignored);
    HttpAnswer answer = refusalAnswer(status, reason, m_loop.date());
    m_loop.log().add(m_loop.now(), m_client, "", "", answer.status, answer.bodyBytes);
    send(std::move(answer), AfterAnswer::Close);
}

// May be called repeatedly: m_closed is set first, so the destructor after an explicit close does
// not report released() twice.
void Connection::close() {
    if (m_closed)
        return;
    m_closed = true;
    hook.unlink();
    boost::system::error_code ignored;
    m_socket.close(ignored);  // the pending wait ends, and with it the last owner
    m_loop.released(*this);
}

void Connection::readAvailable() {
    std::size_t turn = 0;
    while (!m_closed && m_phase != Phase::Writing) {
        if (turn >= kBytesPerTurn) {
            // Posted rather than waited for, so handlers already queued on the loop run before
            // this client's next turn.
            asio::post(m_loop.context(), [self = shared_from_this()] { self->readAvailable(); });
            return;
        }
        boost::system::error_code ec;
        const std::size_t got = m_socket.read_some(
            asio::buffer(m_loop.readBuffer(), ConnectionLoop::kReadBufferBytes), ec);
        if (ec == asio::error::would_block || ec == asio::error::try_again) {
            waitReadable();
            return;
        }
        if (ec || got == 0) {
            close();  // the client is gone, or closed its end: nothing more to answer
            return;
        }
        turn += got;
        // Discarded bytes still count towards the turn, so a lingering client that keeps sending
        // also yields.
        if (m_phase == Phase::Lingering)
            continue;
        // Entered on the first bytes only; later pieces of a slow request do not enter the phase
        // again.
        if (m_phase == Phase::Idle)
            m_loop.enter(*this, Phase::Reading);
        // The read buffer belongs to the loop, so the bytes are copied out before another
        // connection can use it.
        m_pending.append(m_loop.readBuffer(), got);
        if (!answerPending())
            return;
    }
}

// Returns true when more input is needed and the caller should go on reading. False means the
// connection is writing, lingering or closed, and whatever continues it is already arranged.
bool Connection::answerPending() {
    const ServerShared& shared = m_loop.shared();
    for (;;) {
        if (!m_parser)
            m_parser = std::make_unique<RequestParser>(shared.limits);
        const std::size_t used = m_parser->feed(m_pending.data(), m_pending.size());
        // What the parser did not use stays here as the start of a pipelined request.
        m_pending.erase(0, used);
        switch (m_parser->state()) {
            case RequestParser::State::NeedMore:
                return true;
            case RequestParser::State::Refused: {
                const ParsedRequest& request = m_parser->request();
                HttpAnswer answer = refusalAnswer(m_parser->refusalStatus(),
                                                  m_parser->refusalReason(), m_loop.date());
                m_loop.log().add(m_loop.now(), m_client, request.method, request.target,
                                 answer.status, answer.bodyBytes);
                send(std::move(answer), AfterAnswer::Close);
                return false;
            }
            case RequestParser::State::Done:
                break;
        }
        const ParsedRequest& request = m_parser->request();
        ++m_served;
        // The count already includes this request: with a limit of 3, the third answer is the one
        // that closes.
        const AfterAnswer after =
            !request.keepAlive || m_served >= shared.limits.maxRequestsPerConnection ||
                    m_loop.draining()
                ? AfterAnswer::Close
                : AfterAnswer::KeepOpen;
        HttpAnswer answer =
            answerRequest(request, shared.routes, shared.crossOrigin, m_loop.date(), after);
        m_loop.log().add(m_loop.now(), m_client, request.method, request.target, answer.status,
                         answer.bodyBytes);
        // Comes after the log line, since `request` refers into the parser, and before send(),
        // which may free the parser.
        m_parser->reset();
        send(std::move(answer), after);
        if (m_closed || m_phase == Phase::Writing || m_phase == Phase::Lingering)
            return false;
        if (m_pending.empty())
            return true;
    }
}

void Connection::send(HttpAnswer answer, AfterAnswer after) {
    m_answer = std::move(answer.text);
    m_answerSent = 0;
    m_after = after;
    if (writeOut())
        afterSent();
}

// Returns true once the whole answer is sent, false when it waits or has closed. m_answerSent
// keeps the place: if 60 of 100 bytes were taken, the next call starts at byte 60.
bool Connection::writeOut() {
    while (m_answerSent < m_answer.size()) {
        boost::system::error_code ec;
        const std::size_t sent = m_socket.write_some(
            asio::buffer(m_answer.data() + m_answerSent, m_answer.size() - m_answerSent), ec);
        if (ec == asio::error::would_block || ec == asio::error::try_again) {
            if (m_phase != Phase::Writing)
                m_loop.enter(*this, Phase::Writing);
            waitWritable();
            return false;
        }
        if (ec) {
            close();
            return false;
        }
        m_answerSent += sent;
    }
    // Swapping frees the storage, which clear() would normally keep.
    std::string().swap(m_answer);
    return true;
}

void Connection::afterSent() {
    if (m_after == AfterAnswer::Close) {
        startLingering();
        return;
    }
    // Draining may have begun while the answer was waiting to be written, after KeepOpen was
    // chosen.
    if (m_loop.draining()) {
        close();
        return;
    }
    if (m_pending.empty()) {
        releaseRequestMemory();
        m_loop.enter(*this, Phase::Idle);
    } else {
        m_loop.enter(*this, Phase::Reading);  // a pipelined request: its deadline starts now
    }
}

void Connection::startLingering() {
    boost::system::error_code ignored;
    // Only the sending side ends here. Closing with unread input could reset the connection and
    // lose the answer before the client reads it.
    m_socket.shutdown(asio::ip::tcp::socket::shutdown_send, ignored);
    releaseRequestMemory();
    // It is served no more: a client that reconnects at once is not refused for it.
    m_loop.releaseAddress(*this);
    m_loop.enter(*this, Phase::Lingering);
    readAvailable();
}

void Connection::releaseRequestMemory() {
    m_parser.reset();
    std::string().swap(m_pending);
}

void Connection::waitReadable() {
    m_socket.async_wait(asio::socket_base::wait_read,
                        [self = shared_from_this()](const boost::system::error_code& ec) {
                            if (!ec && !self->m_closed)
                                self->readAvailable();
                        });
}

void Connection::waitWritable() {
    m_socket.async_wait(asio::socket_base::wait_write,
                        [self = shared_from_this()](const boost::system::error_code& ec) {
                            if (ec || self->m_closed || !self->writeOut())
                                return;
                            self->afterSent();
                            // Lingering has already started its own reading, so going on would
                            // register a second wait.
                            if (self->m_closed || self->m_phase == Phase::Lingering)
                                return;
                            // Requests already in m_pending are answered first: the socket may
                            // never become readable again for bytes that were read before.
                            if (self->m_pending.empty() || self->answerPending())
                                self->readAvailable();
                        });
}

}  // namespace server
