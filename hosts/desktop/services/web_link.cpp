/*
 * Checks a link from left to right without changing or decoding it. isOpenableWebLink() matches
 * the scheme, cuts out the authority to have its host and port checked, then tests the rest byte
 * by byte with the small character helpers. The first part that doesn't fit ends the check with
 * false.
 */
#include "hosts/desktop/services/web_link.h"

#include <cctype>
#include <cstddef>

#include "engine/base/url_authority.h"

namespace wingbeat {
namespace {

bool startsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size())
        return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        // Only text is folded, so prefix must be lower case. The cast is needed because tolower()
        // is undefined for most negative char values.
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i])
            return false;
    }
    return true;
}

bool isAsciiAlnum(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

bool isHex(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// Path, query and fragment characters: RFC 3986's unreserved and reserved sets without the
// sub-delimiters a shell gives meaning to.
bool isPlainUrlCharacter(char c) {
    static constexpr std::string_view kAllowed = "-._~/?#@!&=+,*:%";
    return isAsciiAlnum(c) || kAllowed.find(c) != std::string_view::npos;
}

}  // namespace

bool isOpenableWebLink(std::string_view url) {
    if (url.empty() || url.size() > kMaxWebLinkBytes)
        return false;
    std::size_t afterScheme = 0;
    if (startsWithNoCase(url, "https://")) {
        afterScheme = 8;
    } else if (startsWithNoCase(url, "http://")) {
        afterScheme = 7;
    } else {
        return false;
    }
    std::size_t authorityEnd = url.find_first_of("/?#", afterScheme);
    if (authorityEnd == std::string_view::npos)
        authorityEnd = url.size();
    std::string_view authority = url.substr(afterScheme, authorityEnd - afterScheme);
    // For "host:8080" colon is 4, giving "host" and "8080"; with no colon, substr(0, npos) takes
    // the whole authority as the host.
    std::size_t colon = authority.find(':');
    if (!stage::isUrlHost(authority.substr(0, colon)))
        return false;
    if (colon != std::string_view::npos && !stage::isUrlPort(authority.substr(colon + 1)))
        return false;

    for (std::size_t i = authorityEnd; i < url.size(); ++i) {
        char c = url[i];
        if (!isPlainUrlCharacter(c))
            return false;
        if (c == '%') {
            // Both digits must lie inside the link: a final "%4" is refused, while "%41" passes
            // and i skips its digits.
            if (i + 2 >= url.size() || !isHex(url[i + 1]) || !isHex(url[i + 2]))
                return false;
            i += 2;
        }
    }
    return true;
}

}  // namespace wingbeat
