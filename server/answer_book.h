// The canned answers of the reference game server, read from a JSON answers file, and the
// three kinds of answer body built from them.
//
// Answers file (all members optional):
//   {
//     "serverTime": { "timestamp": 1767225600000 },   // fixed milliseconds; absent or null:
//                                                     // the server's clock
//     "adSettings": { "method": "getAdString", "status": 1, "data": { ...ad keys... } },
//     "commands":   { "getUserInfo": { ...command data... }, ... }
//   }
// A "data" given as an object is sent as its JSON text inside a string, as the game expects;
// a "data" given as a string is sent as it stands (handy for answers the game must reject).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include <rapidjson/document.h>

namespace server {

// Largest answers file read, bytes, and the deepest nesting of its values: answers the game can
// use are a few kB deep at most a handful of levels.
inline constexpr std::size_t kMaxAnswersFileBytes = 1024 * 1024;
inline constexpr std::size_t kMaxAnswerDepth = 64;

class AnswerBook {
  public:
    // Reads and checks an answers file (a regular file of at most kMaxAnswersFileBytes, values
    // nested at most kMaxAnswerDepth deep); nothing and `error` set when it cannot be used.
    static std::optional<AnswerBook> load(const std::string& path, std::string& error);
    // The same from the file's text.
    static std::optional<AnswerBook> parse(const std::string& json, std::string& error);

    // {"timestamp": MS}: the fixed time of the answers file, else `nowMs` (ms since the epoch).
    std::string serverTimeAnswer(std::int64_t nowMs) const;
    // {"method": M, "status": S, "data": "<inner JSON text>"}.
    std::string adSettingsAnswer() const;
    // {"method": METHOD, "data": "<inner JSON text>"}, or nothing for a method the file lacks.
    // A non-empty `uid` replaces the "uid" member of an object data that has one, so answers
    // name the user who asked.
    std::optional<std::string> commandAnswer(const std::string& method,
                                             const std::string& uid) const;

    AnswerBook(AnswerBook&&) = default;
    AnswerBook& operator=(AnswerBook&&) = default;

  private:
    AnswerBook() = default;

    std::optional<std::int64_t> m_fixedTimestampMs;
    rapidjson::Document m_answers;
};

}  // namespace server
