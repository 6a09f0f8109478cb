/*
 * Runs the HTTP client against a real server on the loopback interface, covering success, failure,
 * cancellation, routing and a libcurl that cannot be loaded. A request's completion arrives as a
 * main-thread task, so nothing is seen until the test drains that queue. The fixture's send
 * records each completion in a shared Outcome, and tickUntilAllComplete drains until all recorded
 * requests have finished. Tests often drain once more after that, so that a second completion of
 * the same request would be counted.
 */
#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/base/log.h"
#include "engine/base/main_thread.h"
#include "engine/http/curl_library.h"
#include "engine/http/http_client.h"
#include "tests/support/closed_port.h"

namespace stage {
namespace {

using stage::testing::closedPort;

constexpr std::size_t kMegabyte = 1024 * 1024;
// Five megabytes pass under the client's default limit but exceed the one-megabyte limit set in
// the size cases, so one route serves both.
constexpr std::size_t kBigBodyBytes = 5 * kMegabyte;

std::string bigBody() {
    std::string body(kBigBodyBytes, '\0');
    // A repeating alphabet, unlike a constant fill, makes pieces joined in the wrong order show up
    // as a mismatch.
    for (std::size_t i = 0; i < body.size(); ++i) body[i] = static_cast<char>('a' + i % 26);
    return body;
}

// Holds stalled handlers until the test lets them go, so the server can always stop.
class Gate {
  public:
    void waitOpen() {
        std::unique_lock<std::mutex> lock(m_mutex);
        // The predicate lets a handler that arrives after open() pass at once and ignores spurious
        // wake-ups. After 30 seconds the handler goes on even if the gate is still closed.
        m_opened.wait_for(lock, std::chrono::seconds(30), [this] { return m_open; });
    }
    void open() {
        {
            // The flag changes under the mutex, so a waiter cannot miss the notification between
            // testing the flag and going to sleep.
            std::lock_guard<std::mutex> lock(m_mutex);
            m_open = true;
        }
        m_opened.notify_all();
    }

  private:
    std::mutex m_mutex;
    std::condition_variable m_opened;
    bool m_open = false;
};

// A loopback server on a free port with one route per kind of answer.
class LoopbackServer {
  public:
    LoopbackServer() {
        m_server.Get("/hello", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("hello wingbeat", "text/plain");
        });
        m_server.Get("/missing", [](const httplib::Request&, httplib::Response& res) {
            res.status = 404;
            res.set_content("no such page", "text/plain");
        });
        // Echoes the request header as the body, which lets a test see what the server received.
        m_server.Get("/content-type", [](const httplib::Request& req, httplib::Response& res) {
            res.set_content(req.get_header_value("Content-Type"), "text/plain");
        });
        m_server.Get("/stall", [this](const httplib::Request&, httplib::Response& res) {
            m_gate.waitOpen();
            res.set_content("late", "text/plain");
        });
        m_server.Get("/cut", [](const httplib::Request&, httplib::Response& res) {
            // Promises 100000 bytes, sends 1000, then drops the connection.
            res.set_content_provider(100000, "text/plain",
                                     [](size_t, size_t, httplib::DataSink& sink) {
                                         sink.write(std::string(1000, 'x').data(), 1000);
                                         return false;
                                     });
        });
        // The body is built once, when the route is registered, and kept inside the handler.
        m_server.Get("/big", [body = bigBody()](const httplib::Request&, httplib::Response& res) {
            res.set_content(body, "application/octet-stream");
        });
        m_server.Get("/big-chunked", [](const httplib::Request&, httplib::Response& res) {
            // No length up front, so only the running count of received bytes can stop it.
            auto provide = [](size_t offset, httplib::DataSink& sink) {
                // Pieces are 65536 bytes, so 48 of them reach the 3 MB end. A limit of 1048576
                // bytes equals 16 pieces and is crossed by the 17th, well before done() ends the
                // body.
                if (offset >= 3 * kMegabyte) {
                    sink.done();
                    return true;
                }
                std::string piece(64 * 1024, 'c');
                return sink.write(piece.data(), piece.size());
            };
            res.set_chunked_content_provider("text/plain", provide);
        });
        // Binding happens before the thread starts, so the port is known and url() is usable as
        // soon as the constructor returns.
        m_port = m_server.bind_to_any_port("127.0.0.1");
        m_thread = std::thread([this] { m_server.listen_after_bind(); });
        // stop() before the accept loop runs would be lost, and the destructor would hang.
        while (!m_server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }

    ~LoopbackServer() {
        // The gate opens first because stalled handlers would otherwise hold up the join, for up
        // to their 30 seconds. stop() then ends the listening loop, and the join waits for the
        // thread to leave it.
        m_gate.open();
        m_server.stop();
        m_thread.join();
    }

    std::string url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(m_port) + path;
    }

  private:
    httplib::Server m_server;
    Gate m_gate;
    int m_port = 0;
    std::thread m_thread;
};

// What arrived for one request. Touched only on the main thread, where completions run.
struct Outcome {
    // A count instead of a flag, so that a request completed twice is told apart from one
    // completed once.
    int completions = 0;
    // Starts true and is only ever and-ed, so one completion on another thread leaves it false for
    // good.
    bool allOnMainThread = true;
    HttpResponse response;
};

class HttpClientTest : public ::testing::Test {
  protected:
    void SetUp() override { markMainThread(); }

    std::shared_ptr<Outcome> send(HttpClient& client, const std::string& url,
                                  HttpOptions options = {},
                                  std::vector<std::string> headerLines = {}) {
        // The completion shares ownership of the outcome, so one that runs late still writes to
        // live memory.
        auto outcome = std::make_shared<Outcome>();
        client.get(
            url, std::move(headerLines),
            [outcome](const HttpResponse& response) {
                ++outcome->completions;
                outcome->allOnMainThread &= isMainThread();
                outcome->response = response;
            },
            options);
        // Remembered so that tickUntilAllComplete knows what to wait for, even when the test
        // ignores the returned pointer.
        m_sent.push_back(outcome);
        return outcome;
    }

    // Drains main-thread tasks, as ticks would, until every request sent so far completed (or a
    // safety limit far beyond any time-out used here passes).
    bool tickUntilAllComplete() {
        auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        for (;;) {
            drainMainThreadTasks();
            bool all = true;
            // Tests for at least one completion, not exactly one. Duplicates are left for the
            // test's own check to report.
            for (const auto& outcome : m_sent) all &= outcome->completions > 0;
            if (all)
                return true;
            if (std::chrono::steady_clock::now() > giveUp)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }

    // As a fixture member the server outlives any client that is local to a test body.
    LoopbackServer m_server;
    std::vector<std::shared_ptr<Outcome>> m_sent;
};

TEST_F(HttpClientTest, EveryKindOfOutcomeCompletesExactlyOnceOnTheMainThread) {
    const int refusedPort = closedPort();
    HttpOptions stallOptions;
    // Far shorter than the gate's 30 seconds, so the time-out is what ends the stalled request.
    stallOptions.totalTimeoutSec = 0.3;
    HttpOptions oneMegabyte;
    oneMegabyte.maxBodyBytes = kMegabyte;
    // The expected status is 0 when no response status arrived, and 200 when the transfer failed
    // after the headers. A 404 counts as a failure but keeps its body, while cut or oversized
    // transfers must deliver an empty one. errorContains is a fragment of the error text and is
    // not used for successes.
    struct Case {
        const char* name;
        std::string url;
        HttpOptions options;
        bool succeeded;
        long statusCode;
        std::string body;
        const char* errorContains;
    };
    // The cases below keep pointers into this string, so it has to outlive them.
    const std::string tooLarge = "response body is larger than 1048576 bytes";
    const std::vector<Case> cases = {
        {"200 with a body", m_server.url("/hello"), {}, true, 200, "hello wingbeat", ""},
        {"404", m_server.url("/missing"), {}, false, 404, "no such page", "HTTP status 404"},
        {"refused connection",
         "http://127.0.0.1:" + std::to_string(refusedPort) + "/",
         {},
         false,
         0,
         "",
         "onnect"},
        {"server stalls past the time-out", m_server.url("/stall"), stallOptions, false, 0, "",
         "timed out"},
        {"connection closed mid-body", m_server.url("/cut"), {}, false, 200, "", "transfer"},
        {"body of several MB", m_server.url("/big"), {}, true, 200, bigBody(), ""},
        {"announced body over the limit", m_server.url("/big"), oneMegabyte, false, 200, "",
         tooLarge.c_str()},
        {"chunked body over the limit", m_server.url("/big-chunked"), oneMegabyte, false, 200, "",
         tooLarge.c_str()},
        {"ftp scheme",
         "ftp://127.0.0.1:" + std::to_string(refusedPort) + "/",
         {},
         false,
         0,
         "",
         "ftp"},
        {"file scheme", "file:///etc/passwd", {}, false, 0, "", "file"},
    };
    HttpClient client;
    std::vector<std::shared_ptr<Outcome>> outcomes;
    // All requests are sent before any is waited for, so one client handles them together. The
    // outcomes stay in the order of the cases, which the checks below rely on.
    for (const Case& c : cases) outcomes.push_back(send(client, c.url, c.options));
    ASSERT_TRUE(tickUntilAllComplete());
    // After shutdown, one more drain runs anything still queued, so a late second completion would
    // raise the count above 1.
    client.shutdown();
    drainMainThreadTasks();

    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        const Outcome& outcome = *outcomes[i];
        SCOPED_TRACE(c.name);
        EXPECT_EQ(outcome.completions, 1);
        EXPECT_TRUE(outcome.allOnMainThread);
        EXPECT_EQ(outcome.response.succeeded, c.succeeded);
        EXPECT_EQ(outcome.response.statusCode, c.statusCode);
        // Compares inside EXPECT_TRUE so that a mismatch prints the size and not megabytes of
        // body.
        EXPECT_TRUE(outcome.response.body == c.body)
            << "body of " << outcome.response.body.size() << " bytes";
        if (c.succeeded) {
            EXPECT_EQ(outcome.response.errorText, "");
        } else {
            EXPECT_NE(outcome.response.errorText.find(c.errorContains), std::string::npos)
                << outcome.response.errorText;
        }
    }
}

TEST_F(HttpClientTest, HeaderLinesReachTheServer) {
    HttpClient client;
    auto outcome = send(client, m_server.url("/content-type"), {},
                        {"Content-Type: application/json; charset=utf-8"});
    ASSERT_TRUE(tickUntilAllComplete());
    EXPECT_EQ(outcome->response.body, "application/json; charset=utf-8");
}

TEST_F(HttpClientTest, ShutdownCancelsRequestsInFlightOnceAndFailsLaterOnesAtOnce) {
    HttpClient client;
    for (int i = 0; i < 3; ++i) send(client, m_server.url("/stall"));
    // Let the worker start the transfers, so they are in flight and not just queued.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    client.shutdown();
    // A request made after shutdown is not dropped. It completes as a failure with its own text,
    // different from that of the cancelled ones.
    auto late = send(client, m_server.url("/hello"));
    ASSERT_TRUE(tickUntilAllComplete());
    drainMainThreadTasks();
    // Indexes 0 to 2 of m_sent are the stalled requests; the late one sits at index 3.
    for (std::size_t i = 0; i < 3; ++i) {
        const Outcome& cancelled = *m_sent[i];
        EXPECT_EQ(cancelled.completions, 1);
        EXPECT_TRUE(cancelled.allOnMainThread);
        EXPECT_FALSE(cancelled.response.succeeded);
        EXPECT_EQ(cancelled.response.errorText, "cancelled: the HTTP client shut down");
    }
    EXPECT_EQ(late->completions, 1);
    EXPECT_FALSE(late->response.succeeded);
    EXPECT_EQ(late->response.errorText, "the HTTP client is shut down");
}

TEST_F(HttpClientTest, DestroyingTheClientRightAfterARequestStillCompletesItOnce) {
    auto client = std::make_unique<HttpClient>();
    auto outcome = send(*client, m_server.url("/stall"));
    // With no pause after sending, the request may be still queued or already in flight. Either
    // way it must complete once, so the checks below ask for a failure but for no particular text.
    client.reset();
    ASSERT_TRUE(tickUntilAllComplete());
    drainMainThreadTasks();
    EXPECT_EQ(outcome->completions, 1);
    EXPECT_FALSE(outcome->response.succeeded);
}

// What a completion captured (say a counted reference to a node) must be let go on the main
// thread, which owns the objects.
TEST_F(HttpClientTest, CompletionIsReleasedOnTheMainThread) {
    struct Witness {
        std::shared_ptr<bool> releasedOnMainThread;
        // Runs on whichever thread drops the last reference, which is how the test learns where
        // the completion was released.
        ~Witness() {
            if (releasedOnMainThread)
                *releasedOnMainThread = isMainThread();
        }
    };
    // Starts false, so a completion that is never released fails the test as well.
    auto releasedOnMain = std::make_shared<bool>(false);
    {
        HttpClient client;
        auto witness = std::make_shared<Witness>();
        witness->releasedOnMainThread = releasedOnMain;
        int completions = 0;
        client.get(m_server.url("/hello"), {},
                   [witness, &completions](const HttpResponse&) { ++completions; });
        // Gives up the test's own reference. From here the witness lives only through the
        // completion, and its release is the completion's release.
        witness.reset();
        auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        // This request bypasses send, so m_sent does not know of it and the test needs its own
        // drain loop.
        while (completions == 0 && std::chrono::steady_clock::now() < giveUp) {
            drainMainThreadTasks();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        EXPECT_EQ(completions, 1);
    }
    // Checked after the client is destroyed, so a copy of the completion kept inside the client
    // would be gone by now too.
    EXPECT_TRUE(*releasedOnMain);
}

TEST_F(HttpClientTest, ARouteSendsEveryRequestToItsServerOrNowhere) {
    HttpClient client;
    // An empty path leaves just the scheme, host and port.
    const std::string origin = m_server.url("");
    client.setRoute(HttpRoute::to(origin));
    // The URL names a closed port, so success shows that the route replaced host and port while
    // the path /hello was kept.
    auto routed = send(client, "http://127.0.0.1:" + std::to_string(closedPort()) + "/hello");
    ASSERT_TRUE(tickUntilAllComplete());
    EXPECT_TRUE(routed->response.succeeded) << routed->response.errorText;
    EXPECT_EQ(routed->response.body, "hello wingbeat");

    // This URL points at the live server, so the failure can come only from the route.
    client.setRoute(HttpRoute::nowhere());
    auto refused = send(client, m_server.url("/hello"));
    // Refused before any transfer starts: the completion is already queued for the main thread.
    drainMainThreadTasks();
    EXPECT_EQ(refused->completions, 1);
    EXPECT_FALSE(refused->response.succeeded);
    EXPECT_EQ(refused->response.statusCode, 0);
    EXPECT_EQ(refused->response.errorText, kNoServerText);
}

// libcurl is loaded with the first request. One that is missing, or a library that is not
// libcurl, fails that request and every later one the usual way, saying why, in one log line.
TEST_F(HttpClientTest, ALibcurlThatCannotBeLoadedFailsEveryRequestWithOneLogLine) {
    struct Case {
        const char* soname;
        const char* reason;
    };
    // The two cases fail at different steps: the first file does not exist, while the second loads
    // but does not have the function looked up in it.
    const std::vector<Case> cases = {
        {"libwingbeat-no-such-curl.so.4",
         "cannot load libwingbeat-no-such-curl.so.4: libwingbeat-no-such-curl.so.4: cannot open "
         "shared object file"},
        {"libm.so.6", "libm.so.6 lacks curl_global_init: "},
    };
    // Guards errorLines against log lines written from another thread.
    std::mutex logMutex;
    std::vector<std::string> errorLines;
    setLogSink([&](LogLevel level, std::string_view line) {
        std::lock_guard<std::mutex> lock(logMutex);
        if (level == LogLevel::Error)
            errorLines.emplace_back(line);
    });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.soname);
        errorLines.clear();
        // Emptied so that tickUntilAllComplete waits for this case's requests alone.
        m_sent.clear();
        // Declared outside the inner block so that it outlives the client using it and its
        // loadError() can still be read afterwards.
        CurlLibrary curl(c.soname);
        {
            HttpClient client(curl);
            auto first = send(client, m_server.url("/hello"));
            ASSERT_TRUE(tickUntilAllComplete());
            // Sent only after the first has failed, so it meets a load that is already known to
            // have failed and must not log a second line.
            auto later = send(client, m_server.url("/hello"));
            ASSERT_TRUE(tickUntilAllComplete());
            for (const auto& outcome : {first, later}) {
                EXPECT_EQ(outcome->completions, 1);
                EXPECT_FALSE(outcome->response.succeeded);
                // rfind from position 0 can match only at the start, so the text must begin with
                // the reason. What follows it is not compared.
                EXPECT_EQ(outcome->response.errorText.rfind(c.reason, 0), 0u)
                    << outcome->response.errorText;
            }
            EXPECT_EQ(later->response.errorText, curl.loadError());
        }
        // The client is gone at this point, so the single line counted covers its whole life, both
        // requests included.
        std::lock_guard<std::mutex> lock(logMutex);
        ASSERT_EQ(errorLines.size(), 1u);
        EXPECT_NE(errorLines[0].find(curl.loadError()), std::string::npos) << errorLines[0];
    }
    setLogSink({});
}

// A library of its own is initialised with its first request and cleaned up and closed when it
// goes, after its client.
TEST_F(HttpClientTest, AClientOnALibraryOfItsOwnServesRequests) {
    auto curl = std::make_unique<CurlLibrary>(CurlLibrary::kSoname);
    auto client = std::make_unique<HttpClient>(*curl);
    auto outcome = send(*client, m_server.url("/hello"));
    ASSERT_TRUE(tickUntilAllComplete());
    EXPECT_TRUE(outcome->response.succeeded) << outcome->response.errorText;
    EXPECT_EQ(curl->loadError(), "");
    // The client works on a reference to the library, so it has to be destroyed first.
    client.reset();
    curl.reset();
}

TEST_F(HttpClientTest, SharedClientServesRequests) {
    auto outcome = send(HttpClient::shared(), m_server.url("/hello"));
    ASSERT_TRUE(tickUntilAllComplete());
    // Requests fail after a shutdown, so a later test in the same process could not use the shared
    // client again.
    HttpClient::shared().shutdown();
    EXPECT_TRUE(outcome->response.succeeded);
    EXPECT_EQ(outcome->response.body, "hello wingbeat");
}

}  // namespace
}  // namespace stage
