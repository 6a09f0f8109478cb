/*
 * Registers three GET handlers that turn one shared AnswerBook into JSON responses, and a logger
 * that prints a line per request. The command handler first checks that a method was given, then
 * looks it up, and answers with an error body when either step fails.
 */
#include "server/game_routes.h"

#include <chrono>
#include <ctime>
#include <string>

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

namespace server {
namespace {

// Built with the JSON writer because `message` can hold request text, such as an unknown method
// name: a quote in it comes out as \" and cannot break the body.
std::string errorBody(const std::string& message) {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    writer.StartObject();
    writer.Key("error");
    // The explicit length keeps a NUL byte inside `message` from cutting it short.
    writer.String(message.c_str(), static_cast<rapidjson::SizeType>(message.size()));
    writer.EndObject();
    return {buffer.GetString(), buffer.GetSize()};
}

std::string printable(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    // Unsigned, so byte 0xe9 prints as \xe9; a negative char would widen to ffffffe9 and overrun
    // the five-byte buffer's room.
    for (unsigned char c : text) {
        // The backslash is escaped too, which keeps a typed \x0a (logged as \x5cx0a) apart from a
        // real newline (\x0a).
        if (c >= 0x20 && c < 0x7f && c != '\\') {
            out += static_cast<char>(c);
        } else {
            char escaped[5];
            std::snprintf(escaped, sizeof escaped, "\\x%02x", c);
            out += escaped;
        }
    }
    return out;
}

}  // namespace

std::int64_t systemClockMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

void installGameRoutes(httplib::Server& http, const AnswerBook& answers, ClockMs clock) {
    // The clock is copied into the handler and asked on each request; the book is only referenced.
    http.Get(kServerTimePath, [&answers, clock](const httplib::Request&, httplib::Response& res) {
        res.set_content(answers.serverTimeAnswer(clock()), kJsonContentType);
    });
    http.Get(kAdSettingsPath, [&answers](const httplib::Request&, httplib::Response& res) {
        res.set_content(answers.adSettingsAnswer(), kJsonContentType);
    });
    http.Get(kCommandPathPattern, [&answers](const httplib::Request& req, httplib::Response& res) {
        std::string method = req.get_param_value("method");
        // A missing parameter reads as an empty string, so no `method` and `method=` both get 400.
        if (method.empty()) {
            res.status = 400;
            res.set_content(errorBody("no method"), kJsonContentType);
            return;
        }
        auto answer = answers.commandAnswer(method, req.get_param_value("uid"));
        if (!answer) {
            res.status = 404;
            res.set_content(errorBody("unknown method " + method), kJsonContentType);
            return;
        }
        res.set_content(*answer, kJsonContentType);
    });
}

void logRequestsTo(httplib::Server& http, std::FILE* out) {
    http.set_logger([out](const httplib::Request& req, const httplib::Response& res) {
        std::time_t now = std::time(nullptr);
        std::tm utc{};
        // gmtime_r() fills a local tm, so concurrent handlers do not share gmtime()'s static one.
        gmtime_r(&now, &utc);
        char stamp[32];
        std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H:%M:%SZ", &utc);
        std::string line = std::string(stamp) + " " + printable(req.remote_addr) + " " +
                           printable(req.method) + " " + printable(req.target) + " -> " +
                           std::to_string(res.status) + " (" + std::to_string(res.body.size()) +
                           " bytes)\n";
        // One write per line, so lines from handler threads do not interleave.
        std::fputs(line.c_str(), out);
        std::fflush(out);
    });
}

}  // namespace server
