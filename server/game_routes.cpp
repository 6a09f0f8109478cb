/*
 * Turns a request target into a status and a JSON body. answer() splits the target at the first
 * '?', decodes the path and tries the two fixed paths, then the command ending; command() takes
 * the method and uid out of the query and looks them up in the answer book. Failures come back as
 * an errorBody() with status 400 or 404.
 */
#include "server/game_routes.h"

#include <chrono>
#include <optional>
#include <string_view>

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

namespace server {
namespace {

constexpr int kBadRequest = 400;
constexpr int kNotFound = 404;

int hexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Percent-decoding; in a query a '+' is a space. A '%' not followed by two hex digits stays.
std::string decoded(std::string_view text, bool plusIsSpace) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // The bound keeps both digits inside the text, so a trailing "%4" is copied as it is.
        // "%2F" gives 2 * 16 + 15 = 47, a '/'. The output is not decoded again: "%2541" becomes
        // "%41".
        if (c == '%' && i + 2 < text.size()) {
            const int high = hexDigit(text[i + 1]);
            const int low = hexDigit(text[i + 2]);
            if (high >= 0 && low >= 0) {
                out += static_cast<char>(high * 16 + low);
                i += 2;
                continue;
            }
        }
        out += plusIsSpace && c == '+' ? ' ' : c;
    }
    return out;
}

// The decoded value of the first `name=` parameter of `query`, or nothing.
std::optional<std::string> queryValue(std::string_view query, std::string_view name) {
    // The query is split at '&' and '=' before decoding, so an encoded %26 stays part of its
    // value. Looking for "uid" in "a=1&uid=7" passes over "a=1" and returns "7". A name without
    // '=' yields an empty string, not nothing.
    while (!query.empty()) {
        const std::size_t end = query.find('&');
        const std::string_view pair = query.substr(0, end);
        const std::size_t equals = pair.find('=');
        if (decoded(pair.substr(0, equals), true) == name)
            return equals == std::string_view::npos ? std::string()
                                                    : decoded(pair.substr(equals + 1), true);
        if (end == std::string_view::npos)
            break;
        query.remove_prefix(end + 1);
    }
    return std::nullopt;
}

bool endsWith(const std::string& text, std::string_view end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

}  // namespace

std::int64_t systemClockMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

std::string errorBody(const std::string& message) {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    writer.StartObject();
    writer.Key("error");
    // The length is passed because a method name echoed here may hold a decoded zero byte, which
    // would otherwise cut the message short.
    writer.String(message.c_str(), static_cast<rapidjson::SizeType>(message.size()));
    writer.EndObject();
    return {buffer.GetString(), buffer.GetSize()};
}

GameRoutes::GameRoutes(const AnswerBook& answers, ClockMs clock)
    : m_answers(answers), m_clock(std::move(clock)) {}

GameAnswer GameRoutes::answer(const std::string& target) const {
    // Looked for before decoding, so an encoded %3F stays in the path.
    const std::size_t queryStart = target.find('?');
    const std::string path = decoded(std::string_view(target).substr(0, queryStart), false);
    const std::string_view query = queryStart == std::string::npos
                                       ? std::string_view()
                                       : std::string_view(target).substr(queryStart + 1);
    if (path == kServerTimePath)
        return {200, m_answers.serverTimeAnswer(m_clock())};
    if (path == kAdSettingsPath)
        return {200, m_answers.adSettingsAnswer()};
    // Any prefix, the empty one included, as long as the path stays a path.
    if (endsWith(path, kCommandPathEnd) && path.front() == '/')
        return command(std::string(query));
    return {kNotFound, errorBody("no such path")};
}

GameAnswer GameRoutes::command(const std::string& query) const {
    // A missing method and an empty one both end in the 400, while a missing uid is looked up as
    // an empty string.
    const std::string method = queryValue(query, "method").value_or("");
    if (method.empty())
        return {kBadRequest, errorBody("no method")};
    auto answer = m_answers.commandAnswer(method, queryValue(query, "uid").value_or(""));
    if (!answer)
        return {kNotFound, errorBody("unknown method " + method)};
    return {200, std::move(*answer)};
}

}  // namespace server
