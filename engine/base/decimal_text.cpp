#include "engine/base/decimal_text.h"

#include <locale.h>
#include <stdio.h>
#include <stdlib.h>

#include <cctype>
#include <cstdlib>

namespace stage {
namespace {

// The "C" locale as an object of its own: made once, never freed, and only read, so every
// thread may use it. The process locale is left alone; it belongs to the host.
locale_t cLocale() {
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return locale;
}

template <class Number, class Read>
Number readWith(Read read, const char* text, const char** end) {
    if (!text) {
        if (end)
            *end = text;
        return 0;
    }
    char* stop = nullptr;
    const Number value = read(text, &stop, cLocale());
    if (end)
        *end = stop;
    return value;
}

// The decimal digits of a double, without a point, and the power of ten of the first one.
struct Digits {
    bool negative = false;
    std::string digits;
    int exponent = 0;
};

// `value` rounded to `count` significant digits, taken from printf's "%e", whose characters
// apart from the decimal point are the same in every locale.
Digits roundedDigits(double value, int count) {
    char text[64];
    snprintf(text, sizeof text, "%.*e", count - 1, value);
    Digits out;
    const char* at = text;
    if (*at == '-') {
        out.negative = true;
        ++at;
    }
    for (; *at && *at != 'e'; ++at) {
        if (std::isdigit(static_cast<unsigned char>(*at)))
            out.digits += *at;
    }
    if (*at == 'e')
        out.exponent = std::atoi(at + 1);
    return out;
}

// A whole number is written plain with all its digits, as "%.0f" writes them (no point, so
// the same in every locale): 2^54 + 4 is "18014398509481988", not "18014398509481990".
std::string plainText(double value, const Digits& d) {
    const int count = static_cast<int>(d.digits.size());
    std::string text = d.negative ? "-" : "";
    if (d.exponent < 0)
        return text + "0." + std::string(static_cast<std::size_t>(-d.exponent - 1), '0') + d.digits;
    if (count <= d.exponent + 1) {
        char whole[400];  // the largest double has 309 digits
        snprintf(whole, sizeof whole, "%.0f", value);
        return whole;
    }
    return text + d.digits.substr(0, static_cast<std::size_t>(d.exponent) + 1) + "." +
           d.digits.substr(static_cast<std::size_t>(d.exponent) + 1);
}

std::string scientificText(const Digits& d) {
    std::string text = d.negative ? "-" : "";
    text += d.digits[0];
    if (d.digits.size() > 1)
        text += "." + d.digits.substr(1);
    const int magnitude = std::abs(d.exponent);
    text += d.exponent < 0 ? "e-" : "e+";
    if (magnitude < 10)
        text += '0';
    return text + std::to_string(magnitude);
}

}  // namespace

std::string writeDecimal(double value) {
    // 17 significant digits always read back the same double.
    constexpr int kMostDigits = 17;
    std::string text;
    for (int count = 1; count <= kMostDigits; ++count) {
        const Digits digits = roundedDigits(value, count);
        const std::string plain = plainText(value, digits);
        const std::string scientific = scientificText(digits);
        text = scientific.size() < plain.size() ? scientific : plain;
        if (readDecimal(text.c_str()) == value)
            break;
    }
    return text;
}

double readDecimal(const char* text, const char** end) {
    return readWith<double>(strtod_l, text, end);
}

float readDecimalFloat(const char* text, const char** end) {
    return readWith<float>(strtof_l, text, end);
}

}  // namespace stage
