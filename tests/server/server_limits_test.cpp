// The reference server's limits, against the server on loopback: requests past a limit are
// refused with the status that names it and their connection closed; slow and silent clients are
// cut at their deadline; a crowd of waiting connections makes room for a newcomer instead of
// shutting it out; one address cannot hold more than its share. Every wait is a bounded loop that
// ends as soon as what it waits for shows.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "tests/server/loopback_game_server.h"

namespace server {
namespace {

using testing::GameServerFixture;
using testing::kGiveUp;
using testing::RawClient;
using namespace std::chrono_literals;

const std::string kHead = "GET /Web/Time.php HTTP/1.1\r\nHost: t\r\n";
const std::string kTimeRequest = kHead + "\r\n";

bool startsWith(const std::string& text, const std::string& start) {
    return text.rfind(start, 0) == 0;
}

GameServerConfig smallLimits() {
    GameServerConfig config;
    config.limits.maxRequestLineBytes = 256;
    config.limits.maxHeaderBytes = 1024;
    config.limits.maxHeaderLines = 8;
    config.limits.maxBodyBytes = 1024;
    config.limits.lingerAfterRefusal = 200ms;
    return config;
}

TEST(ServerLimitsTest, RequestsPastALimitAreRefusedWithItsStatusAndTheirConnectionClosed) {
    GameServerFixture server("{}", smallLimits());
    const std::string chunkedHead = kHead + "Transfer-Encoding: %s\r\n\r\n";
    const auto chunked = [](const char* coding, const std::string& body) {
        std::string request = kHead + "Transfer-Encoding: " + coding + "\r\n\r\n";
        for (std::size_t at = 0; at < body.size(); at += 512) {
            const std::string piece = body.substr(at, 512);
            char size[16];
            std::snprintf(size, sizeof size, "%zx\r\n", piece.size());
            request += size + piece + "\r\n";
        }
        return request + "0\r\n\r\n";
    };
    struct Case {
        const char* what;
        std::string request;
        const char* status;
    };
    const Case cases[] = {
        {"a request line past its limit",
         "GET /Web/Time.php?" + std::string(300, 'a') + " HTTP/1.1\r\nHost: t\r\n\r\n", "414"},
        {"a header past its bytes", kHead + "X-Fill: " + std::string(1100, 'x') + "\r\n\r\n",
         "431"},
        {"a header past its lines", kHead + [] {
             std::string lines;
             for (int i = 0; i < 9; ++i) lines += "X-Line: " + std::to_string(i) + "\r\n";
             return lines;
         }() + "\r\n", "431"},
        {"an endless header (no blank line)", kHead + std::string(4096, 'x'), "431"},
        {"half a gigabyte announced", kHead + "Content-Length: 536870912\r\n\r\n" +
                                          std::string(4096, 'x'), "413"},
        {"a length past any integer", kHead + "Content-Length: 99999999999999999999999\r\n\r\n",
         "400"},
        {"two Content-Length, the same", kHead + "Content-Length: 4\r\nContent-Length: 4\r\n\r\nabcd",
         "400"},
        {"two Content-Length, different",
         kHead + "Content-Length: 4\r\nContent-Length: 40\r\n\r\nabcd", "400"},
        {"a chunked body past the limit", chunked("chunked", std::string(4096, 'x')), "413"},
        {"a Chunked body past the limit", chunked("Chunked", std::string(4096, 'x')), "413"},
        {"a CHUNKED body past the limit", chunked("CHUNKED", std::string(4096, 'x')), "413"},
        {"a coding other than chunked", kHead + "Transfer-Encoding: gzip\r\n\r\n", "400"},
        {"not HTTP at all", "\x16\x03\x01\x02\x00\x01\x00\x01\xfc\x03\x03\r\n\r\n", "400"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RawClient client(server.port());
        client.send(c.request);  // the server may stop reading before all of it is sent
        EXPECT_TRUE(client.closesWithinGiveUp());
        EXPECT_TRUE(startsWith(client.received(), std::string("HTTP/1.1 ") + c.status))
            << client.received().substr(0, 200);
        EXPECT_NE(client.received().find("Connection: close\r\n"), std::string::npos);
    }
}

TEST(ServerLimitsTest, BodiesWithinTheLimitAreReadWhateverTheirFraming) {
    GameServerFixture server("{}", smallLimits());
    const std::string requests[] = {
        kHead + "Content-Length: 10\r\n\r\n0123456789",
        kHead + "Transfer-Encoding: Chunked\r\n\r\n5\r\nhello\r\n0\r\n\r\n",
    };
    for (const std::string& request : requests) {
        SCOPED_TRACE(request);
        RawClient client(server.port());
        // Twice on one connection: the body was read whole, so the second request is framed.
        ASSERT_TRUE(client.send(request + request));
        const std::string& answers = client.receiveAtLeast(2 * 150);
        EXPECT_TRUE(startsWith(answers, "HTTP/1.1 200")) << answers;
        EXPECT_NE(answers.find("HTTP/1.1 200", 12), std::string::npos) << answers;
    }
}

TEST(ServerLimitsTest, PipelinedRequestsAreAnsweredInOrder) {
    GameServerFixture server(R"({"commands": {"a": {"n": 1}, "b": {"n": 2}}})");
    RawClient client(server.port());
    ASSERT_TRUE(client.send("GET /Web/Api.php?method=a HTTP/1.1\r\nHost: t\r\n\r\n"
                            "GET /Web/Api.php?method=b HTTP/1.1\r\nHost: t\r\n\r\n"
                            "GET /Web/Api.php?method=a HTTP/1.1\r\nHost: t\r\n"
                            "Connection: close\r\n\r\n"));
    const std::string& answers = client.answerUntilClosed();
    const std::size_t first = answers.find("\"method\":\"a\"");
    const std::size_t second = answers.find("\"method\":\"b\"");
    const std::size_t third = answers.find("\"method\":\"a\"", second);
    EXPECT_LT(first, second);
    EXPECT_NE(third, std::string::npos) << answers;
}

TEST(ServerLimitsTest, AConnectionCarriesAtMostItsShareOfRequests) {
    GameServerConfig config;
    config.limits.maxRequestsPerConnection = 2;
    GameServerFixture server("{}", config);
    RawClient client(server.port());
    ASSERT_TRUE(client.send(kTimeRequest + kTimeRequest + kTimeRequest));
    EXPECT_TRUE(client.closesWithinGiveUp());
    const std::string& answers = client.received();
    const std::size_t second = answers.find("HTTP/1.1 200", 1);
    ASSERT_NE(second, std::string::npos) << answers;
    EXPECT_EQ(answers.find("HTTP/1.1", second + 1), std::string::npos) << "a third answer";
    // The second answer says it is the last; the first did not.
    EXPECT_NE(answers.find("Connection: close", second), std::string::npos) << answers;
    EXPECT_GT(answers.find("Connection: close"), second) << answers;
}

TEST(ServerLimitsTest, TricklingClientsAreCutAtTheirDeadlineWhateverTheirPace) {
    GameServerConfig config;
    config.limits.requestDeadline = 300ms;
    GameServerFixture server("{}", config);

    // Each sends a header line every 20 ms and never ends its request.
    std::vector<std::unique_ptr<RawClient>> slow;
    for (int i = 0; i < 3; ++i) {
        slow.push_back(std::make_unique<RawClient>(server.port()));
        ASSERT_TRUE(slow.back()->send("GET /Web/Time.php HTTP/1.1\r\n"));
    }
    std::vector<bool> cut(slow.size(), false);
    for (auto giveUp = std::chrono::steady_clock::now() + kGiveUp;
         std::chrono::steady_clock::now() < giveUp;) {
        bool all = true;
        for (std::size_t i = 0; i < slow.size(); ++i) {
            cut[i] = cut[i] || slow[i]->isClosedByServer() || !slow[i]->send("X-Slow: 1\r\n");
            all = all && cut[i];
        }
        if (all)
            break;
        std::this_thread::sleep_for(20ms);
    }
    // kGiveUp is 30 deadlines: trickling a line every 20 ms would have kept a per-read timeout
    // from ever firing.
    EXPECT_EQ(cut, std::vector<bool>(slow.size(), true));

    auto answer = server.get(kServerTimePath);
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->status, 200);
}

TEST(ServerLimitsTest, SilentAndIdleConnectionsAreClosedAfterTheIdleLimit) {
    GameServerConfig config;
    config.limits.keepAliveIdle = 200ms;
    GameServerFixture server("{}", config);

    RawClient silent(server.port());
    EXPECT_TRUE(silent.closesWithinGiveUp());
    EXPECT_EQ(silent.received(), "");

    RawClient idle(server.port());
    ASSERT_TRUE(idle.send(kTimeRequest));
    EXPECT_TRUE(idle.closesWithinGiveUp());
    EXPECT_TRUE(startsWith(idle.received(), "HTTP/1.1 200")) << idle.received();
    EXPECT_NE(idle.received().find("\"timestamp\""), std::string::npos);
}

TEST(ServerLimitsTest, AClientThatTakesNoAnswersIsCutAtTheWriteTimeout) {
    GameServerConfig config;
    config.limits.writeTimeout = 300ms;
    config.limits.maxRequestsPerConnection = 1'000'000;  // never what ends the connection here
    GameServerFixture server("{}", config);
    RawClient client(server.port());
    const int smallBuffer = 4096;
    ::setsockopt(client.fd(), SOL_SOCKET, SO_RCVBUF, &smallBuffer, sizeof smallBuffer);

    // Pipelined requests, never reading an answer, until the server stops taking them: its
    // answers fill both sockets' buffers, and it waits for the client to read.
    std::string requests;
    for (int i = 0; i < 1000; ++i) requests += kTimeRequest;
    auto quietSince = std::chrono::steady_clock::now();
    for (auto giveUp = quietSince + kGiveUp; std::chrono::steady_clock::now() < giveUp;) {
        if (::send(client.fd(), requests.data(), requests.size(), MSG_DONTWAIT | MSG_NOSIGNAL) > 0)
            quietSince = std::chrono::steady_clock::now();
        else if (std::chrono::steady_clock::now() - quietSince > 100ms)
            break;
    }
    // Cut without a read of ours: the connection hangs up (the server reset it).
    pollfd watched{client.fd(), POLLRDHUP, 0};
    bool hungUp = false;
    for (auto giveUp = std::chrono::steady_clock::now() + kGiveUp;
         !hungUp && std::chrono::steady_clock::now() < giveUp;) {
        hungUp = ::poll(&watched, 1, 10) > 0 && (watched.revents & (POLLHUP | POLLERR | POLLRDHUP));
    }
    EXPECT_TRUE(hungUp);
}

// A connection that is sent a request and answers it, kept open after.
std::unique_ptr<RawClient> servedClient(int port) {
    auto client = std::make_unique<RawClient>(port);
    EXPECT_TRUE(client->send(kTimeRequest));
    EXPECT_TRUE(startsWith(client->receiveUntil("}"), "HTTP/1.1 200")) << client->received();
    return client;
}

TEST(ServerLimitsTest, AtTheConnectionLimitTheIdleMakeRoomForANewcomerOldestFirst) {
    GameServerConfig config;
    config.limits.maxConnections = 4;
    GameServerFixture server("{}", config);

    // Two silent, then two mid-request: the server is full.
    std::vector<std::unique_ptr<RawClient>> held;
    for (int i = 0; i < 4; ++i) {
        held.push_back(std::make_unique<RawClient>(server.port()));
        if (i >= 2) {
            ASSERT_TRUE(held.back()->send("GET /Web/Time.php HTTP/1.1\r\n"));
        }
    }
    // Each newcomer is served and stays; the one waiting longest for a request of its own goes.
    for (std::size_t evicted : {0u, 1u, 4u}) {
        SCOPED_TRACE(evicted);
        held.push_back(servedClient(server.port()));
        EXPECT_TRUE(held[evicted]->closesWithinGiveUp());
    }
    // The requests in progress were kept, and get their answers.
    for (std::size_t reading : {2u, 3u}) {
        ASSERT_TRUE(held[reading]->send("Host: t\r\n\r\n"));
        EXPECT_TRUE(startsWith(held[reading]->receiveUntil("}"), "HTTP/1.1 200"));
    }
}

TEST(ServerLimitsTest, AtTheConnectionLimitWithNoneIdleTheOldestRequestMakesRoom) {
    GameServerConfig config;
    config.limits.maxConnections = 2;
    GameServerFixture server("{}", config);
    RawClient oldest(server.port());
    ASSERT_TRUE(oldest.send("GET /Web/Time.php HTTP/1.1\r\n"));
    RawClient newer(server.port());
    ASSERT_TRUE(newer.send("GET /Web/Time.php HTTP/1.1\r\n"));

    auto newcomer = servedClient(server.port());
    EXPECT_TRUE(oldest.closesWithinGiveUp());
    ASSERT_TRUE(newer.send("Host: t\r\n\r\n"));
    EXPECT_TRUE(startsWith(newer.receiveUntil("}"), "HTTP/1.1 200"));
}

TEST(ServerLimitsTest, OneAddressHoldsAtMostItsShareOfConnections) {
    GameServerConfig config;
    config.limits.maxConnectionsPerAddress = 2;
    GameServerFixture server("{}", config);

    RawClient first(server.port(), "127.0.0.2");
    RawClient second(server.port(), "127.0.0.2");
    RawClient third(server.port(), "127.0.0.2");
    EXPECT_TRUE(third.closesWithinGiveUp());
    EXPECT_TRUE(startsWith(third.received(), "HTTP/1.1 503")) << third.received();

    // Another address is not touched by it, and the two held still answer.
    auto answer = server.get(kServerTimePath);
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->status, 200);
    ASSERT_TRUE(first.send(kTimeRequest));
    EXPECT_TRUE(startsWith(first.receiveAtLeast(12), "HTTP/1.1 200"));
}

}  // namespace
}  // namespace server
