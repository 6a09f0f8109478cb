// RequestParser: reads one HTTP/1.x request from the bytes a connection receives, strictly and
// within ServerLimits. It keeps only what the server answers by (method, target, the CORS
// headers, keep-alive), never the header lines themselves, so a request costs the same memory
// however many lines it sends; a request past a limit is refused with the status that says which.
//
//   RequestParser parser(limits);
//   std::size_t used = parser.feed(bytes, size);   // call again with the rest and new bytes
//   if (parser.state() == RequestParser::State::Done) answer(parser.request());
//   if (parser.state() == RequestParser::State::Refused) refuse(parser.refusalStatus());
//
// The header must arrive whole before it is read, so feed() consumes nothing until it has all of
// it: the caller keeps the unconsumed bytes (at most maxHeaderBytes plus one read) and feeds them
// again with what follows. Body bytes are consumed and dropped as they come.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "server/server_limits.h"

namespace server {

// What the server needs of one request.
struct ParsedRequest {
    std::string method;  // as sent: "GET", "OPTIONS", ...
    std::string target;  // as sent: path and query, not decoded
    int version = 11;    // 10 for HTTP/1.0, 11 for HTTP/1.1
    bool hasOrigin = false;
    std::string origin;           // the Origin header, when hasOrigin
    std::string preflightMethod;  // Access-Control-Request-Method, empty when absent
    bool keepAlive = true;        // the client lets the connection carry another request
};

class RequestParser {
  public:
    enum class State { NeedMore, Done, Refused };

    explicit RequestParser(const ServerLimits& limits);
    ~RequestParser();
    RequestParser(const RequestParser&) = delete;
    RequestParser& operator=(const RequestParser&) = delete;

    // Reads from `data` and returns how many bytes it used; 0 when it needs the header whole
    // (or has finished or refused). Once Done, bytes after the request are left unused.
    std::size_t feed(const char* data, std::size_t size);
    // Forgets the request read, to read the next one on the same connection.
    void reset();

    State state() const { return m_state; }
    // Valid once Done.
    const ParsedRequest& request() const { return m_request; }
    // Once Refused: the status to answer (400, 413, 414 or 431) and one line saying why.
    int refusalStatus() const { return m_refusalStatus; }
    const std::string& refusalReason() const { return m_refusalReason; }

  private:
    class Reader;

    // One step of the library's parser: the request line and header, or a run of body bytes.
    std::size_t feedOnce(const char* data, std::size_t size);
    void refuse(int status, std::string reason);

    const ServerLimits& m_limits;
    std::unique_ptr<Reader> m_reader;
    State m_state = State::NeedMore;
    std::size_t m_headerBytesUsed = 0;  // of the header, consumed by the library
    ParsedRequest m_request;
    int m_refusalStatus = 0;
    std::string m_refusalReason;
};

}  // namespace server
