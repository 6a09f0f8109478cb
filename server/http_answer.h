// The bytes of the server's answers: status line, headers and body in one text, so that each
// answer leaves in one write.
//
// Every answer carries Content-Type "application/json; charset=utf-8", Content-Length, Date and
// "Vary: Origin" (the CORS headers depend on the page that asks); "Connection: close" when the
// server closes after it. GET and HEAD reach the game's routes, OPTIONS is the preflight, any
// other method is answered 405.
#pragma once

#include <cstddef>
#include <ctime>
#include <string>

#include "server/cross_origin.h"
#include "server/game_routes.h"
#include "server/request_parser.h"

namespace server {

inline constexpr const char* kJsonContentType = "application/json; charset=utf-8";

struct HttpAnswer {
    int status = 200;
    std::size_t bodyBytes = 0;
    std::string text;  // the whole answer, as sent
};

// How an answer ends its connection: kept for the next request, or closed after it.
enum class AfterAnswer { KeepOpen, Close };

// The answer to a parsed request. `date` is httpDate() of now.
HttpAnswer answerRequest(const ParsedRequest& request, const GameRoutes& routes,
                         const CrossOrigin& crossOrigin, const std::string& date,
                         AfterAnswer after);
// The answer to a request refused by its reader or by the server ("busy"): `status` with
// {"error": reason}, and the connection closed after it.
HttpAnswer refusalAnswer(int status, const std::string& reason, const std::string& date);
// "Sun, 03 Jan 2027 18:00:00 GMT", the form of the Date header.
std::string httpDate(std::time_t when);

}  // namespace server
