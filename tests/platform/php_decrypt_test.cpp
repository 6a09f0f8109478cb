/*
 * Checks the php_decrypt transform and the CutcodeChar step with inputs that need no knowledge of
 * the key. The transform XORs the text with a repeating five-byte key, so applying it twice
 * restores the text, and the tests make their encoded input by calling it on plain text. A zero
 * byte in the result ends it, and input beyond the buffer size is cut.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Classes/platform/AdmobHelper.h"
#include "engine/base/log.h"

namespace {

TEST(PhpDecryptTest, EmptyTextGivesEmptyText) {
    EXPECT_EQ(AdmobHelper::php_decrypt(""), "");
}

TEST(PhpDecryptTest, DecodingTwiceGivesTheTextBack) {
    // A byte equal to the key byte at its position would become zero and shorten the result, so
    // the size check also shows that this text has no such byte.
    const std::string text = "https://example.org/share?id=42&from=wingbeat";
    const std::string encoded = AdmobHelper::php_decrypt(text);
    EXPECT_NE(encoded, text);
    EXPECT_EQ(encoded.size(), text.size());
    EXPECT_EQ(AdmobHelper::php_decrypt(encoded), text);
}

// Eleven equal letters cover the key twice and start it a third time, so positions 5 to 10 are
// each compared with the one five before. The last check rules out a key of five equal bytes.
TEST(PhpDecryptTest, TheKeyRepeatsEveryFiveBytes) {
    const std::string encoded = AdmobHelper::php_decrypt("aaaaaaaaaaa");
    for (std::size_t i = 5; i < encoded.size(); ++i) EXPECT_EQ(encoded[i], encoded[i - 5]) << i;
    EXPECT_NE(encoded.substr(0, 5), std::string(5, encoded[0]));
}

TEST(PhpDecryptTest, AByteThatDecodesToZeroEndsTheText) {
    // A key byte decodes to zero at its own position.
    const std::string encodedA = AdmobHelper::php_decrypt("aaaaa");
    // XOR with the known letter 'a' cancels it and leaves the key byte of position i.
    auto keyByte = [&encodedA](int i) { return static_cast<char>(encodedA[i] ^ 'a'); };
    EXPECT_EQ(AdmobHelper::php_decrypt(std::string(1, keyByte(0)) + "tail"), "");
    EXPECT_EQ(AdmobHelper::php_decrypt(std::string("xy") + keyByte(2) + "tail"),
              AdmobHelper::php_decrypt("xy"));
}

// Exactly kMax bytes come back whole; with more, the tail is dropped and the result equals that of
// kMax bytes.
TEST(PhpDecryptTest, InputOfTheBufferSizeOrMoreIsCutToTheBuffer) {
    constexpr std::size_t kMax = AdmobHelper::kPhpDecryptMaxBytes;
    const std::string fits(kMax, 'q');
    EXPECT_EQ(AdmobHelper::php_decrypt(fits).size(), kMax);
    for (std::size_t length : {kMax + 1, kMax + 2, std::size_t{5000}}) {
        const std::string longText(length, 'q');
        EXPECT_EQ(AdmobHelper::php_decrypt(longText), AdmobHelper::php_decrypt(fits)) << length;
    }
}

TEST(PhpDecryptTest, TheLogShowsTheLengthOfTheResultButNotTheResult) {
    std::vector<std::string> lines;
    stage::setLogSink(
        [&lines](stage::LogLevel, std::string_view line) { lines.emplace_back(line); });
    const std::string decoded = AdmobHelper::php_decrypt(AdmobHelper::php_decrypt("secret"));
    // The sink writes to a local vector, so it is removed before the ASSERT, which may leave the
    // test early.
    stage::setLogSink({});
    ASSERT_EQ(decoded, "secret");
    EXPECT_EQ(lines.back(), "-______[6 bytes]");
}

// Only the low byte of the integer counts: 0x120 acts as 0x20 and turns 'a' (0x61) into 'A'
// (0x41). 0x7F with 0x80 gives 0xFF, which is -1 as a signed byte.
TEST(CutcodeCharTest, XorsWithTheIntegerAsASignedByte) {
    struct Case {
        char c;
        int k;
        signed char expected;
    };
    const Case cases[] = {
        {'a', 0, 'a'}, {'a', 0x20, 'A'}, {'a', 0x120, 'A'}, {0x7F, 0x80, -1}, {'\0', 0x35, 0x35},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AdmobHelper::CutcodeChar(c.c, c.k), c.expected) << c.c << "^" << c.k;
}

}  // namespace
