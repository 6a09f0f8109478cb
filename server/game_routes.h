// The routes of the reference game server: the three kinds of request the game sends.
//
//   GET /Web/Time.php                          server time       {"timestamp": MS}
//   GET /Web/AdConfig.php                      ad settings       {"method", "status", "data"}
//   GET [PREFIX]/Web/Api.php?method=NAME[&uid=N...]   a command  {"method", "data"}
//
// The command path may carry any prefix, since the game puts its host suffix between the host
// and "/Web/Api.php". A command the answers file lacks gets 404, a request without a method 400,
// both with a JSON {"error": "..."} body. Every answer is "application/json; charset=utf-8".
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>

#include <httplib.h>

#include "server/answer_book.h"

namespace server {

// The type of every answer the server gives.
inline constexpr const char* kJsonContentType = "application/json; charset=utf-8";
inline constexpr const char* kServerTimePath = "/Web/Time.php";
inline constexpr const char* kAdSettingsPath = "/Web/AdConfig.php";
inline constexpr const char* kCommandPathPattern = R"((/.*)?/Web/Api\.php)";

// Milliseconds since the epoch.
using ClockMs = std::function<std::int64_t()>;
std::int64_t systemClockMs();

// Installs the routes on `http`. `answers` must outlive the server.
void installGameRoutes(httplib::Server& http, const AnswerBook& answers,
                       ClockMs clock = systemClockMs);

// Writes one line per request to `out`: UTC time, client address, method, target, status,
// body bytes.
// Bytes that are not printable ASCII are written as \xNN, so a request cannot forge lines.
void logRequestsTo(httplib::Server& http, std::FILE* out);

}  // namespace server
