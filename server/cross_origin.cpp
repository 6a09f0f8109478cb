/*
 * Matches a page's origin against the allowed list and builds the header lines that tell the
 * browser so; the entry that allowed() returns is what goes into those headers.
 */
#include "server/cross_origin.h"

#include <algorithm>
#include <utility>

namespace server {
namespace {

// How long a browser may keep a preflight's answer, seconds.
constexpr int kPreflightCacheSeconds = 600;

}  // namespace

CrossOrigin::CrossOrigin(std::vector<std::string> allowedOrigins)
    : m_allowed(std::move(allowedOrigins)) {}

const std::string* CrossOrigin::allowed(const std::string& origin) const {
    // Compares whole strings, so another port is another origin. The first match wins, and the
    // result points into m_allowed, valid while this object lives.
    auto found = std::find_if(m_allowed.begin(), m_allowed.end(), [&origin](const std::string& entry) {
        return entry == kAnyOrigin || entry == origin;
    });
    return found == m_allowed.end() ? nullptr : &*found;
}

std::string CrossOrigin::answerHeaders(const std::string& allowed) {
    return "Access-Control-Allow-Origin: " + allowed + "\r\n";
}

std::string CrossOrigin::preflightHeaders(const std::string& allowed) {
    return answerHeaders(allowed) +
           "Access-Control-Allow-Methods: GET, HEAD, OPTIONS\r\n"
           "Access-Control-Allow-Headers: Content-Type\r\n"
           "Access-Control-Max-Age: " +
           std::to_string(kPreflightCacheSeconds) + "\r\n";
}

}  // namespace server
