// What the reference server allows each client, so that slow or hostile clients cannot starve
// the others or exhaust its memory.
#pragma once

#include <chrono>
#include <cstddef>

namespace server {

struct ServerLimits {
    // Connections served at once, each on a worker thread of its own. A connection beyond them
    // is answered 503 at once and closed, rather than waiting behind the others.
    std::size_t maxConnections = 32;
    // Time a client has to send one whole request (request line, headers and body), from the
    // moment its connection is taken up or its previous answer was sent. Trickling a byte now
    // and then does not extend it.
    std::chrono::milliseconds requestDeadline{5000};
    // How long a kept-alive connection may wait for its next request.
    std::chrono::milliseconds keepAliveIdle{5000};
    // Time to hand one answer to a client that does not read it.
    std::chrono::milliseconds writeTimeout{5000};
    // Largest request body, bytes. The game sends none; a longer body, or one of unknown length
    // (chunked), is answered 413 without being read, and the connection is closed.
    std::size_t maxBodyBytes = 64 * 1024;
    // Requests served on one connection before the server closes it.
    std::size_t maxRequestsPerConnection = 100;
};

}  // namespace server
