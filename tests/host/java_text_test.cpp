/*
 * Checks the conversions between UTF-8 and UTF-16 in both directions: valid text must survive a
 * round trip unchanged, and malformed input must yield U+FFFD instead of an error.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/host/java_text.h"

namespace stage {
namespace {

TEST(JavaTextTest, ValidUtf8RoundTripsThroughUtf16IncludingCharactersBeyondTheBasicPlane) {
    const std::string texts[] = {"",
                                 "plain ascii",
                                 "caf\xC3\xA9",
                                 "\xE4\xB8\xAD\xE6\x96\x87",
                                 "bird \xF0\x9F\x90\xA6",
                                 std::string("nul\0inside", 10)};
    for (const std::string& text : texts) EXPECT_EQ(utf16ToUtf8(utf8ToUtf16(text)), text) << text;
    // U+1F426 lies above U+FFFF, so it takes two units: 0xF426 remains after subtracting 0x10000,
    // which gives the pair D83D DC26.
    EXPECT_EQ(utf8ToUtf16("\xF0\x9F\x90\xA6"), u"\U0001F426");
}

TEST(JavaTextTest, MalformedUtf8BecomesReplacementCharacters) {
    struct Case {
        const char* name;
        std::string bytes;
        std::u16string expected;
    };
    // A malformed sequence gives one U+FFFD, not one per byte: ED A0 80 becomes a single unit. A
    // valid byte that cuts a sequence short is kept. The literal E4 is split from "b" because b is
    // a hex digit and would extend the escape.
    const Case cases[] = {
        {"stray continuation", "a\x80z", u"a\uFFFDz"},
        {"truncated at end", "a\xE4\xB8", u"a\uFFFD"},
        {"truncated before ascii",
         "\xE4"
         "b",
         u"\uFFFDb"},
        {"overlong slash", "\xC0\xAF", u"\uFFFD"},
        {"encoded surrogate", "\xED\xA0\x80", u"\uFFFD"},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", u"\uFFFD"},
        {"invalid lead byte", "\xFF", u"\uFFFD"},
    };
    for (const Case& c : cases) EXPECT_EQ(utf8ToUtf16(c.bytes), c.expected) << c.name;
}

TEST(JavaTextTest, UnpairedSurrogatesBecomeReplacementCharacters) {
    // EF BF BD is U+FFFD in UTF-8. The ordinary character beside the lone surrogate must come
    // through untouched.
    EXPECT_EQ(utf16ToUtf8(std::u16string(1, u'\xD800') + u"x"), "\xEF\xBF\xBDx");
    EXPECT_EQ(utf16ToUtf8(u"x" + std::u16string(1, u'\xDC00')), "x\xEF\xBF\xBD");
}

}  // namespace
}  // namespace stage
