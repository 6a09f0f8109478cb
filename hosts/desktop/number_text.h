// Numbers as the command line and the input script write them.
#pragma once

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>

namespace wingbeat {

// Digits only ("0", "600"); none for signs, blanks, or more than 18 digits.
inline std::optional<std::uint64_t> readTickNumber(const std::string& text) {
    constexpr std::size_t kMaxDigits = 18;  // stays below 2^63
    if (text.empty() || text.size() > kMaxDigits)
        return std::nullopt;
    for (char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
    }
    return std::stoull(text);
}

// A finite decimal number ("+3600", "-60.5", "1e3"); none for anything else.
inline std::optional<double> readFiniteNumber(const std::string& text) {
    if (text.empty())
        return std::nullopt;
    errno = 0;
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    if (errno != 0 || end != text.c_str() + text.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

}  // namespace wingbeat
