// GameRoutes: the three kinds of request the game sends, answered from an AnswerBook.
//
//   GET /Web/Time.php                          server time       {"timestamp": MS}
//   GET /Web/AdConfig.php                      ad settings       {"method", "status", "data"}
//   GET [PREFIX]/Web/Api.php?method=NAME[&uid=N...]   a command  {"method", "data"}
//
// The command path may carry any prefix, since the game puts its host suffix between the host
// and "/Web/Api.php". A command the answers file lacks gets 404, a request without a method 400,
// an unknown path 404, each with a JSON {"error": "..."} body.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "server/answer_book.h"

namespace server {

inline constexpr const char* kServerTimePath = "/Web/Time.php";
inline constexpr const char* kAdSettingsPath = "/Web/AdConfig.php";
inline constexpr const char* kCommandPathEnd = "/Web/Api.php";

// Milliseconds since the epoch.
using ClockMs = std::function<std::int64_t()>;
std::int64_t systemClockMs();

// A status and its JSON body.
struct GameAnswer {
    int status = 200;
    std::string body;
};

// {"error": MESSAGE}.
std::string errorBody(const std::string& message);

class GameRoutes {
  public:
    // `answers` is borrowed and must outlive the routes; it never changes after start-up, so
    // every thread of the server may read it at once.
    explicit GameRoutes(const AnswerBook& answers, ClockMs clock = systemClockMs);

    // The answer to a GET of `target` (path and query as sent, percent-encoded).
    GameAnswer answer(const std::string& target) const;

  private:
    GameAnswer command(const std::string& query) const;

    const AnswerBook& m_answers;
    ClockMs m_clock;
};

}  // namespace server
