#include "Classes/data/ConfigNumbers.h"

#include <cmath>
#include <cstdlib>
#include <limits>

#include "engine/base/decimal_text.h"

double configNumber(const char* text) {
    // Saturates to ±HUGE_VAL on overflow and reads 0 when no number starts the text; the
    // decimal point is "." whatever locale the host set.
    return stage::readDecimal(text);
}

float configFloat(const char* text) {
    double value = configNumber(text);
    // A finite double beyond float's range has no float value; take the infinity it rounds to.
    constexpr double kFloatMax = std::numeric_limits<float>::max();
    if (value > kFloatMax)
        return std::numeric_limits<float>::infinity();
    if (value < -kFloatMax)
        return -std::numeric_limits<float>::infinity();
    return static_cast<float>(value);
}

uint32_t configUnsigned(const char* text) {
    double value = configNumber(text);
    if (std::isnan(value) || value <= 0.0)
        return 0;
    constexpr double kUnsignedMax = std::numeric_limits<uint32_t>::max();
    if (value >= kUnsignedMax)
        return std::numeric_limits<uint32_t>::max();
    return static_cast<uint32_t>(value);
}

int32_t configInteger(const char* text) {
    if (!text)
        return 0;
    // strtoll saturates on overflow, so only the narrowing to 32 bits needs a bound.
    long long value = std::strtoll(text, nullptr, 10);
    if (value > std::numeric_limits<int32_t>::max())
        return std::numeric_limits<int32_t>::max();
    if (value < std::numeric_limits<int32_t>::min())
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(value);
}
