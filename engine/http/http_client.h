// The HTTP client: GET requests performed by libcurl on one worker thread and completed on the
// main thread. libcurl is loaded (dlopen) and initialised by the first request that is sent, on
// the sending thread, so a run that sends none never loads it (curl_library.h).
//
//   HttpClient::initGlobal();                     // once at start-up, before any thread starts
//   HttpClient::shared().get(url, {"Content-Type: application/json; charset=utf-8"},
//                            [](const HttpResponse& r) { if (r.succeeded) use(r.body); });
//
// Every request completes exactly once, on the main thread (through runOnMainThread, so at the
// start of a tick), whatever happens: an answer, an HTTP error status, a refused connection, a
// time-out, a body over the size limit, a scheme other than http or https, a libcurl that cannot
// be loaded (the error text names the library and the loader's reason), or shutdown().
// The completion (and everything it captured) is destroyed on the main thread too, never on
// the worker.
//
// Transfers run side by side on the worker, so a stalled server does not hold up the others.
// Redirects are not followed (a 3xx is an answer that did not succeed).
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/http/http_route.h"

namespace stage {

struct HttpOptions {
    // Seconds to establish the connection; 0 means no limit of its own.
    double connectTimeoutSec = 10.0;
    // Seconds for the whole transfer, connection included; 0 means no limit.
    double totalTimeoutSec = 30.0;
    // A longer body fails the request, so a hostile server cannot exhaust memory.
    std::size_t maxBodyBytes = 16 * 1024 * 1024;
};

struct HttpResponse {
    // The HTTP status, or 0 when no answer arrived.
    long statusCode = 0;
    // The body bytes as received. Kept for an HTTP error status; empty when the transfer
    // itself failed, since a partial body is not an answer.
    std::string body;
    // True only when the transfer completed with a 2xx status.
    bool succeeded = false;
    // Why it did not succeed (curl's text, "HTTP status 404", ...); empty on success.
    std::string errorText;
};

using HttpCompletion = std::function<void(const HttpResponse&)>;

class CurlLibrary;

class HttpClient {
  public:
    // Makes the process ignore SIGPIPE (a peer closing a socket must not kill the game) unless
    // the host installed a handler of its own (a JVM does). Cheap: libcurl itself is loaded
    // with the first request. Call once at start-up before any thread starts; later calls do
    // nothing. The constructor calls it too.
    static void initGlobal();
    // The process's client, created on first use and never destroyed; hosts call shutdown()
    // on it before exit.
    static HttpClient& shared();

    // A client on the process's libcurl ("libcurl.so.4").
    HttpClient();
    // A client on `curl` (borrowed: it must outlive the client), for tests that name the
    // library to load.
    explicit HttpClient(CurlLibrary& curl);
    // Shuts down (see shutdown()).
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // Sends GET `url` with `headerLines` ("Name: value", one per entry) and calls `onDone` on
    // the main thread when it ends. Any thread. The first request sent loads libcurl (about
    // 10 ms on this thread, with the launch's server-time request) and starts the worker.
    void get(std::string url, std::vector<std::string> headerLines, HttpCompletion onDone,
             HttpOptions options = {});

    // Where the requests from now on go (http_route.h); as addressed until a host says
    // otherwise. A request the route refuses completes at once as failed, with kNoServerText.
    // Any thread.
    void setRoute(HttpRoute route);

    // Stops the worker and waits for it: requests in flight or queued complete as failed with
    // the error text "cancelled: the HTTP client shut down", and later requests fail at once
    // with "the HTTP client is shut down". Their completions still run on the main thread, at
    // its next drain. Does not wait for the main thread, so it is safe from a completion.
    // Not to be called from two threads at once.
    void shutdown();

    // The transport the client hands its requests to (http_transport.h): libcurl on a worker
    // thread, or a web page's fetch. Internal to engine/http.
    class Worker;

  private:
    std::mutex m_routeMutex;
    HttpRoute m_route = HttpRoute::asAddressed();
    std::unique_ptr<Worker> m_worker;
};

}  // namespace stage
