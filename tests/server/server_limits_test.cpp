// The reference server's limits, against the server on loopback: slow clients are cut off at
// their deadline and cannot starve the others, connections beyond the bound are refused at once,
// long bodies are answered 413 without being read, and answers leave in one write. Every wait is
// a bounded loop that ends as soon as what it waits for shows.
#include <gtest/gtest.h>
#include <httplib.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "server/connection_stream.h"
#include "tests/server/loopback_game_server.h"

namespace server {
namespace {

using testing::GameServer;
using namespace std::chrono_literals;

// Far beyond every limit used here: a wait that reaches it has failed.
constexpr auto kGiveUp = 5s;

// A client speaking raw bytes, to be as slow or as odd as a test needs.
class RawClient {
  public:
    explicit RawClient(int port) : m_fd(::socket(AF_INET, SOCK_STREAM, 0)) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<std::uint16_t>(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        EXPECT_EQ(::connect(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    }
    ~RawClient() { ::close(m_fd); }
    RawClient(const RawClient&) = delete;
    RawClient& operator=(const RawClient&) = delete;

    bool send(const std::string& bytes) {
        return ::send(m_fd, bytes.data(), bytes.size(), MSG_NOSIGNAL) ==
               static_cast<ssize_t>(bytes.size());
    }
    // True once the server has closed the connection (reading what it still sent).
    bool isClosedByServer() {
        for (;;) {
            pollfd watched{m_fd, POLLIN, 0};
            if (::poll(&watched, 1, 0) <= 0)
                return false;
            char chunk[4096];
            const ssize_t got = ::recv(m_fd, chunk, sizeof chunk, 0);
            if (got <= 0)
                return true;
            m_received.append(chunk, static_cast<std::size_t>(got));
        }
    }
    // Everything the server sends until it closes, or until kGiveUp.
    std::string answerUntilClosed() {
        const auto giveUp = std::chrono::steady_clock::now() + kGiveUp;
        while (!isClosedByServer() && std::chrono::steady_clock::now() < giveUp)
            std::this_thread::sleep_for(1ms);
        return m_received;
    }

  private:
    int m_fd;
    std::string m_received;
};

TEST(ServerLimitsTest, SlowClientsAreCutAtTheirDeadlineAndCannotStarveOthers) {
    ServerLimits limits;
    limits.maxConnections = 2;
    limits.requestDeadline = 300ms;
    GameServer server("{}", limits);

    // Two clients take every worker and trickle a header line every 20 ms, never ending it.
    std::vector<std::unique_ptr<RawClient>> slow;
    for (int i = 0; i < 2; ++i) {
        slow.push_back(std::make_unique<RawClient>(server.port()));
        ASSERT_TRUE(slow.back()->send("GET /Web/Time.php HTTP/1.1\r\n"));
    }
    // One more is refused at once instead of waiting behind them.
    RawClient extra(server.port());
    EXPECT_EQ(extra.answerUntilClosed().rfind("HTTP/1.1 503", 0), 0u);

    const auto started = std::chrono::steady_clock::now();
    std::vector<bool> cut(slow.size(), false);
    while (std::chrono::steady_clock::now() - started < kGiveUp) {
        bool all = true;
        for (std::size_t i = 0; i < slow.size(); ++i) {
            cut[i] = cut[i] || slow[i]->isClosedByServer() || !slow[i]->send("X-Slow: 1\r\n");
            all = all && cut[i];
        }
        if (all)
            break;
        std::this_thread::sleep_for(20ms);
    }
    EXPECT_EQ(cut, std::vector<bool>(slow.size(), true));
    // Trickling did not extend the deadline (a per-read timeout would have kept them forever).
    EXPECT_LT(std::chrono::steady_clock::now() - started, 10 * limits.requestDeadline);

    auto answer = server.get(kServerTimePath);
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->status, 200);
}

TEST(ServerLimitsTest, SilentAndIdleConnectionsAreClosed) {
    ServerLimits limits;
    limits.requestDeadline = 200ms;
    limits.keepAliveIdle = 200ms;
    GameServer server("{}", limits);

    RawClient silent(server.port());
    EXPECT_EQ(silent.answerUntilClosed(), "");

    RawClient idle(server.port());
    ASSERT_TRUE(idle.send("GET /Web/Time.php HTTP/1.1\r\nHost: t\r\n\r\n"));
    const std::string answered = idle.answerUntilClosed();
    EXPECT_EQ(answered.rfind("HTTP/1.1 200", 0), 0u) << answered;
    EXPECT_NE(answered.find("\"timestamp\""), std::string::npos) << answered;
}

TEST(ServerLimitsTest, BodiesOverTheLimitOrOfUnknownLengthAreAnswered413WithoutBeingRead) {
    ServerLimits limits;
    limits.maxBodyBytes = 1024;
    GameServer server("{}", limits);
    struct Case {
        const char* what;
        std::string request;
        const char* status;
    };
    const std::string head = "GET /Web/Time.php HTTP/1.1\r\nHost: t\r\n";
    const Case cases[] = {
        {"half a gigabyte announced, 64 kB sent",
         head + "Content-Length: 536870912\r\n\r\n" + std::string(64 * 1024, 'x'), "413"},
        {"a length past any integer", head + "Content-Length: 99999999999999999999999\r\n\r\n",
         "413"},
        {"a chunked body", head + "Transfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n0\r\n\r\n",
         "413"},
        {"a small body", head + "Content-Length: 10\r\nConnection: close\r\n\r\n0123456789", "200"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RawClient client(server.port());
        ASSERT_TRUE(client.send(c.request));
        const std::string answer = client.answerUntilClosed();
        EXPECT_EQ(answer.rfind(std::string("HTTP/1.1 ") + c.status, 0), 0u) << answer;
    }
}

TEST(ConnectionStreamTest, AnAnswerIsHeldUntilFlushedAndThenSentInOneWrite) {
    int ends[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, ends), 0);
    {
        ConnectionStream stream(ends[0], 1000ms);
        stream.write("HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\n", 38);
        stream.write("{}", 2);
        pollfd peer{ends[1], POLLIN, 0};
        EXPECT_EQ(::poll(&peer, 1, 0), 0) << "part of the answer left before the flush";
        ASSERT_TRUE(stream.flush());
        char received[64] = {};
        EXPECT_EQ(::recv(ends[1], received, sizeof received, MSG_DONTWAIT), 40);
        EXPECT_STREQ(received, "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\n{}");
    }
    ::close(ends[0]);
    ::close(ends[1]);
}

}  // namespace
}  // namespace server
