/*
 * Checks host and port text by characters and range alone, without parsing a whole URL.
 */
#include "engine/base/url_authority.h"

#include <cstddef>

namespace stage {
namespace {

constexpr long kLargestPort = 65535;
constexpr std::size_t kLongestPortDigits = 5;

bool isHostCharacter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
           c == '-';
}

bool isHostEdge(char c) {
    return c == '.' || c == '-';
}

}  // namespace

bool isUrlHost(std::string_view host) {
    if (host.empty() || isHostEdge(host.front()) || isHostEdge(host.back()))
        return false;
    for (char c : host) {
        if (!isHostCharacter(c))
            return false;
    }
    return true;
}

bool isUrlPort(std::string_view port) {
    // Capping the length first keeps the sum at 99999 or less, which a 32-bit long holds.
    if (port.empty() || port.size() > kLongestPortDigits)
        return false;
    long value = 0;
    for (char c : port) {
        if (c < '0' || c > '9')
            return false;
        value = value * 10 + (c - '0');
    }
    // Leading zeros pass: "00080" gives 80, while "0" and "65536" fail the range.
    return value >= 1 && value <= kLargestPort;
}

}  // namespace stage
