// What the reference server allows each client, so that no client, however slow, hostile or
// numerous, can starve the others or exhaust the server's memory.
#pragma once

#include <chrono>
#include <cstddef>

namespace server {

struct ServerLimits {
    // Connections held at once, idle ones included. When a new one arrives at the limit, the
    // connection that has waited longest (lingering, then idle, then mid-request) is closed to
    // make room, so a crowd of idle or slow sockets never shuts a new client out. Capped by the
    // process's open-file limit at start.
    std::size_t maxConnections = 16384;
    // Connections one peer address may hold; the one beyond is answered 503 and closed.
    std::size_t maxConnectionsPerAddress = 256;
    // Longest request line (method, target, version), bytes; longer is answered 414.
    std::size_t maxRequestLineBytes = 2048;
    // Longest header of one request, request line and every header line with their line ends,
    // bytes; longer is answered 431.
    std::size_t maxHeaderBytes = 8192;
    // Most header lines in one request; more is answered 431.
    std::size_t maxHeaderLines = 64;
    // Largest request body, bytes, declared or chunked (the game sends none); larger is answered
    // 413 without reading the rest.
    std::size_t maxBodyBytes = 64 * 1024;
    // Time a client has to send one whole request (line, headers, body), from its first byte.
    // Trickling a byte now and then does not extend it.
    std::chrono::milliseconds requestDeadline{5000};
    // How long a connection may wait for its first request, or a kept-alive one for its next.
    std::chrono::milliseconds keepAliveIdle{60000};
    // Time to hand one answer to a client that does not read it.
    std::chrono::milliseconds writeTimeout{5000};
    // After a refusal the server stops sending and reads (and drops) what the client still
    // sends for this long, so the client reads the refusal rather than a reset.
    std::chrono::milliseconds lingerAfterRefusal{2000};
    // Longest a SIGTERM waits for requests in flight before the server closes everything.
    std::chrono::milliseconds drainBound{10000};
    // Requests served on one connection before the server closes it.
    std::size_t maxRequestsPerConnection = 1000;
};

}  // namespace server
