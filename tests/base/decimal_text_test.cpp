// Decimal numbers in text read as the "C" locale writes them, whatever locale the thread runs
// under: the same table under the default locale and under a decimal-comma one.
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstring>
#include <random>
#include <cstdlib>
#include <string>

#include "engine/base/decimal_text.h"
#include "tests/support/decimal_comma_locale.h"

namespace {

struct Case {
    const char* text;
    double value;
    int consumed;  // characters read, white space included
};

// What strtod makes of these in the "C" locale.
const Case kCases[] = {
    {"140.9", 140.9, 5},
    {"  -3", -3, 4},
    {"12.5px", 12.5, 4},
    {"+0.25", 0.25, 5},
    {"2e3", 2000, 3},
    {".5", 0.5, 2},
    {"1,5", 1, 1},
    {"abc", 0, 0},
    {"", 0, 0},
    {"-", 0, 0},
    {"0x10", 16, 4},
    {"1e999", HUGE_VAL, 5},
    {"-1e999", -HUGE_VAL, 6},
};

void expectCReading() {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.text);
        const char* end = nullptr;
        EXPECT_EQ(stage::readDecimal(c.text, &end), c.value);
        EXPECT_EQ(end - c.text, c.consumed);
        EXPECT_EQ(stage::readDecimalFloat(c.text, &end), static_cast<float>(c.value));
        EXPECT_EQ(end - c.text, c.consumed);
    }
}

TEST(DecimalTextTest, ReadsTheLeadingNumberAsTheCLocaleDoes) {
    expectCReading();
    const char* end = reinterpret_cast<const char*>(1);
    EXPECT_EQ(stage::readDecimal(nullptr, &end), 0);
    EXPECT_EQ(end, nullptr);
    EXPECT_EQ(stage::readDecimalFloat(nullptr), 0);
}

TEST(DecimalTextTest, ADecimalCommaLocaleChangesNothing) {
    const stage::testing::DecimalCommaLocale german;
    // The plain C library now reads the comma, not the point: the locale is in force.
    EXPECT_EQ(std::strtod("0.5", nullptr), 0);
    EXPECT_EQ(std::strtod("0,5", nullptr), 0.5);
    expectCReading();
}

TEST(DecimalTextTest, SinglePrecisionRoundsOnceFromTheText) {
    // Just above the float halfway point between 1 and 1 + 2^-23: strtof rounds up, while
    // rounding the double 1 + 2^-24 would give 1.
    EXPECT_EQ(stage::readDecimalFloat("1.00000005960464477539063"), 1.0f + 0x1p-23f);
}

// What std::to_chars writes for a double with no format, where the standard library has it.
std::string toCharsText(double value) {
    char text[64];
    const auto written = std::to_chars(text, text + sizeof text, value);
    return std::string(text, written.ptr);
}

TEST(DecimalTextTest, WritesTheShortestTextThatReadsBack) {
    const struct {
        double value;
        const char* text;
    } cases[] = {
        {0, "0"},          {-0.0, "-0"},      {0.5, "0.5"},        {-2.25, "-2.25"},
        {100, "100"},      {0.1, "0.1"},      {1e20, "1e+20"},     {1e-5, "1e-05"},
        {0.0001, "1e-04"}, {123456789, "123456789"}, {53165205877497296.0, "53165205877497296"}, {1.0 / 3, "0.3333333333333333"},
        {1.7976931348623157e308, "1.7976931348623157e+308"}, {5e-324, "5e-324"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(stage::writeDecimal(c.value), c.text);
    }
}

TEST(DecimalTextTest, WritesWhatToCharsWritesUnderEveryLocale) {
    std::mt19937_64 random(7);
    auto check = [&random] {
        for (int i = 0; i < 20000; ++i) {
            const std::uint64_t bits = random();
            double value;
            std::memcpy(&value, &bits, sizeof value);
            if (!std::isfinite(value))
                continue;
            // Every few values one of a person's size: a score, a delay, a scale.
            if (i % 4 == 0)
                value = static_cast<double>(random() % 100000) / 100;
            const std::string written = stage::writeDecimal(value);
            ASSERT_EQ(written, toCharsText(value)) << "bits " << bits;
            ASSERT_EQ(stage::readDecimal(written.c_str()), value);
        }
    };
    check();
    const stage::testing::DecimalCommaLocale german;
    check();
}

}  // namespace
