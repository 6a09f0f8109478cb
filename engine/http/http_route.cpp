/*
 * Maps each request URL to the one to fetch under the chosen route, and checks the text that names
 * a server before it becomes a route's origin. The origin ends without a slash, so it can be
 * joined directly to what follows a URL's authority.
 */
#include "engine/http/http_route.h"

#include <string_view>

#include "engine/base/url_authority.h"

namespace stage {
namespace {

constexpr std::string_view kSchemeEnd = "://";
}  // namespace

std::optional<std::string> HttpRoute::apply(const std::string& url) const {
    switch (m_kind) {
        case Kind::AsAddressed:
            return url;
        case Kind::Nowhere:
            return std::nullopt;
        case Kind::To:
            break;
    }
    const std::size_t schemeEnd = url.find(kSchemeEnd);
    if (schemeEnd == std::string::npos)
        return std::nullopt;
    const std::size_t authorityStart = schemeEnd + kSchemeEnd.size();
    const std::size_t authorityEnd = url.find_first_of("/?#", authorityStart);
    return m_origin + (authorityEnd == std::string::npos ? "" : url.substr(authorityEnd));
}

std::optional<std::string> parseServerOrigin(const std::string& text) {
    std::string_view rest = text;
    std::string scheme = "http";
    if (const std::size_t schemeEnd = rest.find(kSchemeEnd); schemeEnd != std::string::npos) {
        scheme = std::string(rest.substr(0, schemeEnd));
        // The comparison is exact, so a scheme in capitals is refused.
        if (scheme != "http" && scheme != "https")
            return std::nullopt;
        rest.remove_prefix(schemeEnd + kSchemeEnd.size());
    }
    if (!rest.empty() && rest.back() == '/')
        rest.remove_suffix(1);
    const std::size_t colon = rest.find(':');
    // Without a colon the count is npos, and substr then takes the whole rest as the host.
    if (!isUrlHost(rest.substr(0, colon)))
        return std::nullopt;
    if (colon != std::string_view::npos && !isUrlPort(rest.substr(colon + 1)))
        return std::nullopt;
    return scheme + std::string(kSchemeEnd) + std::string(rest);
}

}  // namespace stage
