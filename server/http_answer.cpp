/*
 * Turns a parsed request, or a refusal decided without one, into the complete text of an HTTP
 * answer. answerRequest() settles the method and the origin first and asks the routes only for GET
 * and HEAD, while refusalAnswer() goes straight to the error body. Both end in compose(), which
 * lays out the status line and headers, so the framing is the same for either. No state is kept
 * between calls: the date and the choice to close come from the caller.
 */
#include "server/http_answer.h"

namespace server {
namespace {

constexpr int kNoContent = 204;
constexpr int kForbidden = 403;
constexpr int kMethodNotAllowed = 405;
constexpr const char* kAllowedMethods = "GET, HEAD, OPTIONS";

// A status not listed still goes out under its own number, worded "Error".
const char* reasonPhrase(int status) {
    switch (status) {
        case 200: return "OK";
        case 204: return "No Content";
        case 400: return "Bad Request";
        case 403: return "Forbidden";
        case 404: return "Not Found";
        case 405: return "Method Not Allowed";
        case 413: return "Content Too Large";
        case 414: return "URI Too Long";
        case 431: return "Request Header Fields Too Large";
        case 503: return "Service Unavailable";
        default: return "Error";
    }
}

// `extraHeaders` are whole lines. A HEAD answer says the body's length and leaves it out.
HttpAnswer compose(int status, const std::string& body, const std::string& extraHeaders,
                   const std::string& date, bool close, bool http10KeepAlive, bool headOnly) {
    HttpAnswer answer;
    answer.status = status;
    // Counts what is really sent: for a HEAD request on a 120-byte body this is 0, while
    // Content-Length below still says 120.
    answer.bodyBytes = headOnly ? 0 : body.size();
    std::string& text = answer.text;
    text.reserve(256 + extraHeaders.size() + body.size());
    text += "HTTP/1.1 ";
    text += std::to_string(status);
    text += ' ';
    text += reasonPhrase(status);
    text += "\r\nContent-Type: ";
    text += kJsonContentType;
    text += "\r\nContent-Length: ";
    text += std::to_string(body.size());
    text += "\r\nDate: ";
    text += date;
    text += "\r\nVary: Origin\r\n";
    text += extraHeaders;
    // HTTP/1.1 keeps a connection open by default, so that case needs no line; an HTTP/1.0 client
    // expects a close unless told keep-alive.
    if (close)
        text += "Connection: close\r\n";
    else if (http10KeepAlive)
        text += "Connection: keep-alive\r\n";
    text += "\r\n";
    if (!headOnly)
        text += body;
    return answer;
}

bool isGetOrHead(const std::string& method) { return method == "GET" || method == "HEAD"; }

}  // namespace

HttpAnswer answerRequest(const ParsedRequest& request, const GameRoutes& routes,
                         const CrossOrigin& crossOrigin, const std::string& date,
                         AfterAnswer after) {
    const bool close = after == AfterAnswer::Close;
    const bool http10KeepAlive = request.version == 10 && !close;
    // Null both without an Origin and for one that is not allowed; the preflight branch has to
    // tell the two apart.
    const std::string* allowed = request.hasOrigin ? crossOrigin.allowed(request.origin) : nullptr;
    const auto respond = [&](int status, const std::string& body, const std::string& headers) {
        return compose(status, body, headers, date, close, http10KeepAlive,
                       request.method == "HEAD");
    };

    if (request.method == "OPTIONS") {
        // Without both headers this is no preflight, just a question about which methods exist.
        if (!request.hasOrigin || request.preflightMethod.empty())
            return respond(kNoContent, "", std::string("Allow: ") + kAllowedMethods + "\r\n");
        if (!allowed)
            return respond(kForbidden, errorBody("origin not allowed"), "");
        if (!isGetOrHead(request.preflightMethod))
            return respond(kForbidden, errorBody("method not allowed"), "");
        return respond(kNoContent, "", CrossOrigin::preflightHeaders(*allowed));
    }
    // A GET from an origin not allowed is still answered in full; lacking these headers, the
    // browser keeps the answer from the page.
    const std::string corsHeaders = allowed ? CrossOrigin::answerHeaders(*allowed) : "";
    if (!isGetOrHead(request.method)) {
        return respond(kMethodNotAllowed, errorBody("method not allowed"),
                       std::string("Allow: ") + kAllowedMethods + "\r\n" + corsHeaders);
    }
    const GameAnswer game = routes.answer(request.target);
    return respond(game.status, game.body, corsHeaders);
}

HttpAnswer refusalAnswer(int status, const std::string& reason, const std::string& date) {
    return compose(status, errorBody(reason), "", date, true, false, false);
}

// The text is 29 characters and its terminator, which fits the buffer; gmtime_r() fills a local,
// so loops on several threads can call this at once.
std::string httpDate(std::time_t when) {
    std::tm utc{};
    gmtime_r(&when, &utc);
    char text[40];
    std::strftime(text, sizeof text, "%a, %d %b %Y %H:%M:%S GMT", &utc);
    return text;
}

}  // namespace server
