// CrossOrigin: which web pages may read the server's answers. The browser build of the game runs
// on a page of another origin and sends its GETs with "Content-Type: application/json", so the
// browser asks first with a preflight (OPTIONS); the server answers it and marks every answer to
// an allowed origin with Access-Control-Allow-Origin.
#pragma once

#include <string>
#include <vector>

namespace server {

// A page served by the browser build's local server, by address or by name.
inline const std::vector<std::string> kDefaultAllowedOrigins = {"http://127.0.0.1:8080",
                                                                "http://localhost:8080"};
// In the list of allowed origins: every origin.
inline constexpr const char* kAnyOrigin = "*";

class CrossOrigin {
  public:
    explicit CrossOrigin(std::vector<std::string> allowedOrigins = kDefaultAllowedOrigins);

    // The entry of the list that lets a page of `origin` ("http://host:port", as the browser
    // sends it) read: the origin itself or kAnyOrigin; null when none does. Answers name the
    // entry, never the request's bytes.
    const std::string* allowed(const std::string& origin) const;
    // The header lines (each ending in CRLF) of an answer to a page `allowed` lets read; for a
    // preflight also what the page may send and how long the browser may keep that.
    static std::string answerHeaders(const std::string& allowed);
    static std::string preflightHeaders(const std::string& allowed);

    const std::vector<std::string>& allowedOrigins() const { return m_allowed; }

  private:
    std::vector<std::string> m_allowed;
};

}  // namespace server
