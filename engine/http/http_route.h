// HttpRoute: where the HTTP client sends the requests it is given. A host sets it once, before
// the game's first request. The desktop host sends nothing anywhere unless its run names a
// server, so a scripted run is the same on every machine whatever listens where, and sends every
// request to that server when one is named.
//
//   HttpClient::shared().setRoute(HttpRoute::to("http://127.0.0.1:8765"));
#pragma once

#include <optional>
#include <string>

namespace stage {

// The error text of a request that a route to nowhere refused.
inline constexpr const char* kNoServerText = "not sent: this run names no server";

class HttpRoute {
  public:
    // Every request goes to the server its URL names (the default).
    static HttpRoute asAddressed() { return HttpRoute(Kind::AsAddressed, {}); }
    // No request leaves the process: each fails at once with kNoServerText.
    static HttpRoute nowhere() { return HttpRoute(Kind::Nowhere, {}); }
    // Every request goes to `origin` ("http://HOST:PORT", as parseServerOrigin makes it), with
    // the path, query and fragment of its own URL.
    static HttpRoute to(std::string origin) { return HttpRoute(Kind::To, std::move(origin)); }

    // The URL to fetch for `url`; nothing when the request must not be sent (routed nowhere, or
    // a URL without "scheme://" routed to a server).
    std::optional<std::string> apply(const std::string& url) const;

  private:
    enum class Kind { AsAddressed, Nowhere, To };
    HttpRoute(Kind kind, std::string origin) : m_kind(kind), m_origin(std::move(origin)) {}
    Kind m_kind;
    std::string m_origin;
};

// "HOST:PORT", "HOST", "http://HOST[:PORT]" or "https://HOST[:PORT]" (an optional trailing '/')
// as the origin "SCHEME://HOST[:PORT]", http when no scheme is written. HOST is letters, digits,
// dots and hyphens; PORT 1..65535. Nothing for anything else (a path, a user name, blanks).
std::optional<std::string> parseServerOrigin(const std::string& text);

}  // namespace stage
