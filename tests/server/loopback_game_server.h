// GameServer: the reference server's routes on a free loopback port, with its connection
// limits, answering from test answers with a clock fixed at kClockMs.
#pragma once

#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <thread>

#include "server/answer_book.h"
#include "server/bounded_http_server.h"
#include "server/game_routes.h"

namespace server::testing {

inline constexpr std::int64_t kClockMs = 1767225600123;

class GameServer {
  public:
    explicit GameServer(const std::string& answersJson, ServerLimits limits = {}) : m_http(limits) {
        std::string error;
        auto parsed = AnswerBook::parse(answersJson, error);
        if (!parsed) {
            ADD_FAILURE() << "test answers refused: " << error;
            parsed = AnswerBook::parse("{}", error);
        }
        m_answers.emplace(std::move(*parsed));
        installGameRoutes(m_http, *m_answers, [] { return kClockMs; });
        m_port = m_http.bind_to_any_port("127.0.0.1");
        m_thread = std::thread([this] { m_http.listen_after_bind(); });
        // stop() before the accept loop runs would be lost, and the destructor would hang.
        while (!m_http.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~GameServer() {
        m_http.stop();
        m_thread.join();
    }
    GameServer(const GameServer&) = delete;
    GameServer& operator=(const GameServer&) = delete;

    httplib::Result get(const std::string& target) {
        httplib::Client client("127.0.0.1", m_port);
        return client.Get(target.c_str());
    }

    httplib::Server& http() { return m_http; }
    int port() const { return m_port; }

  private:
    std::optional<AnswerBook> m_answers;
    BoundedHttpServer m_http;
    int m_port = 0;
    std::thread m_thread;
};

}  // namespace server::testing
