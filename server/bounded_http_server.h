// BoundedHttpServer: the HTTP server of wingbeat-server, with the limits of ServerLimits on
// every connection: a bounded number served at once (the one beyond them answered 503), a
// deadline for every request, an idle limit between requests, a write timeout, a body limit
// answered 413, and each answer sent in one write with TCP_NODELAY.
//
//   BoundedHttpServer http(limits);
//   installGameRoutes(http, answers);
//   http.bind_to_port("127.0.0.1", 8765);
//   http.listen_after_bind();
#pragma once

#include <httplib.h>

#include "server/server_limits.h"

namespace server {

class BoundedHttpServer : public httplib::Server {
  public:
    explicit BoundedHttpServer(ServerLimits limits = {});

    const ServerLimits& limits() const { return m_limits; }

  private:
    // Serves one accepted connection, then shuts it down and closes it. Called by the library
    // on a worker thread (or, to refuse it, on the accepting thread).
    bool process_and_close_socket(socket_t sock) override;
    bool isStopping() const { return svr_sock_ == INVALID_SOCKET; }

    ServerLimits m_limits;
};

}  // namespace server
