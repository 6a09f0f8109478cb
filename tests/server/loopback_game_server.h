// The reference server on a free loopback port for a test, answering from test answers with a
// clock fixed at kClockMs, and a client that speaks raw bytes to it.
#pragma once

#include <gtest/gtest.h>
#include <httplib.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <thread>

#include "server/answer_book.h"
#include "server/game_server.h"

namespace server::testing {

inline constexpr std::int64_t kClockMs = 1767225600123;
// Far beyond every limit a test sets: a wait that reaches it has failed.
inline constexpr std::chrono::seconds kGiveUp{10};

class GameServerFixture {
  public:
    explicit GameServerFixture(const std::string& answersJson, GameServerConfig config = {}) {
        std::string error;
        auto parsed = AnswerBook::parse(answersJson, error);
        if (!parsed) {
            ADD_FAILURE() << "test answers refused: " << error;
            parsed = AnswerBook::parse("{}", error);
        }
        m_answers.emplace(std::move(*parsed));
        config.clock = [] { return kClockMs; };
        m_server.emplace(*m_answers, std::move(config));
        EXPECT_TRUE(m_server->listen("127.0.0.1", 0, error)) << error;
        m_thread = std::thread([this] { m_server->run(); });
    }
    ~GameServerFixture() {
        m_server->drain();
        m_thread.join();
    }
    GameServerFixture(const GameServerFixture&) = delete;
    GameServerFixture& operator=(const GameServerFixture&) = delete;

    httplib::Result get(const std::string& target, const httplib::Headers& headers = {}) {
        httplib::Client client("127.0.0.1", port());
        return client.Get(target.c_str(), headers);
    }
    int port() const { return m_server->port(); }

  private:
    std::optional<AnswerBook> m_answers;
    std::optional<GameServer> m_server;
    std::thread m_thread;
};

// A client speaking raw bytes, to be as slow or as odd as a test needs. It connects from
// `fromAddress` (any loopback address) to the server on 127.0.0.1.
class RawClient {
  public:
    explicit RawClient(int port, const char* fromAddress = "127.0.0.1")
        : m_fd(::socket(AF_INET, SOCK_STREAM, 0)) {
        sockaddr_in local{};
        local.sin_family = AF_INET;
        ::inet_pton(AF_INET, fromAddress, &local.sin_addr);
        EXPECT_EQ(::bind(m_fd, reinterpret_cast<sockaddr*>(&local), sizeof local), 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<std::uint16_t>(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        m_connected =
            ::connect(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    }
    ~RawClient() { ::close(m_fd); }
    RawClient(const RawClient&) = delete;
    RawClient& operator=(const RawClient&) = delete;

    bool connected() const { return m_connected; }
    int fd() const { return m_fd; }
    bool send(const std::string& bytes) {
        return ::send(m_fd, bytes.data(), bytes.size(), MSG_NOSIGNAL) ==
               static_cast<ssize_t>(bytes.size());
    }
    // True once the server has closed the connection (keeping what it still sent).
    bool isClosedByServer() {
        while (!m_serverClosed) {
            pollfd watched{m_fd, POLLIN, 0};
            if (::poll(&watched, 1, 0) <= 0)
                return false;
            char chunk[4096];
            const ssize_t got = ::recv(m_fd, chunk, sizeof chunk, 0);
            if (got <= 0)
                m_serverClosed = true;
            else
                m_received.append(chunk, static_cast<std::size_t>(got));
        }
        return true;
    }
    // Waits until the server has sent `bytes` bytes or closed, up to kGiveUp; what it sent.
    const std::string& receiveAtLeast(std::size_t bytes) {
        const auto giveUp = std::chrono::steady_clock::now() + kGiveUp;
        while (m_received.size() < bytes && !isClosedByServer() &&
               std::chrono::steady_clock::now() < giveUp) {
            pollfd watched{m_fd, POLLIN, 0};
            ::poll(&watched, 1, 10);
        }
        return m_received;
    }
    // Waits until what the server sent holds `marker`, it closed, or kGiveUp; what it sent.
    const std::string& receiveUntil(const std::string& marker) {
        const auto giveUp = std::chrono::steady_clock::now() + kGiveUp;
        while (m_received.find(marker) == std::string::npos && !isClosedByServer() &&
               std::chrono::steady_clock::now() < giveUp) {
            pollfd watched{m_fd, POLLIN, 0};
            ::poll(&watched, 1, 10);
        }
        return m_received;
    }
    // Everything the server sends until it closes, or until kGiveUp.
    const std::string& answerUntilClosed() {
        return receiveAtLeast(static_cast<std::size_t>(-1));
    }
    // Waits until the server closes, up to kGiveUp; whether it did.
    bool closesWithinGiveUp() {
        answerUntilClosed();
        return m_serverClosed;
    }
    const std::string& received() const { return m_received; }

  private:
    int m_fd;
    bool m_connected = false;
    bool m_serverClosed = false;
    std::string m_received;
};

}  // namespace server::testing
