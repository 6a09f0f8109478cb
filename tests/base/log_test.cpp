/*
 * Checks what the logging calls hand to a sink: the level, the formatted text, and the cut made in
 * a line that is too long.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/log.h"

namespace stage {
namespace {

// Collects what is logged while it lives. The sink keeps a pointer to this object, so it must stay
// where it was built, and the destructor takes the sink away. Each line is copied, because the
// view need not outlast the call.
struct CapturedLog {
    std::vector<std::pair<LogLevel, std::string>> lines;
    CapturedLog() {
        setLogSink([this](LogLevel level, std::string_view line) {
            lines.emplace_back(level, std::string(line));
        });
    }
    ~CapturedLog() { setLogSink({}); }
};

TEST(LogTest, AssertLineNamesFileFunctionAndLine) {
    CapturedLog log;
    // The + 1 holds only while the macro stands on the very next line; putting anything between
    // the two breaks the test.
    const int line = __LINE__ + 1;
    STAGE_LOG_ASSERT_LINE();
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_EQ(log.lines[0].first, LogLevel::Error);
    // TestBody is the method in which GoogleTest's TEST macro puts the code.
    const std::string expected =
        std::string(__FILE__) + " function:TestBody line:" + std::to_string(line);
    EXPECT_EQ(log.lines[0].second, expected);
}

TEST(LogTest, LevelsAndFormattingReachTheSink) {
    CapturedLog log;
    logDebug("pMemberVariableName = %s", "Show@Title");
    logError("%d of %d", 3, 4);
    ASSERT_EQ(log.lines.size(), 2u);
    EXPECT_EQ(log.lines[0],
              std::make_pair(LogLevel::Debug, std::string("pMemberVariableName = Show@Title")));
    EXPECT_EQ(log.lines[1], std::make_pair(LogLevel::Error, std::string("3 of 4")));
}

TEST(LogTest, OverlongLineIsCutNotOverflowed) {
    CapturedLog log;
    const std::string huge(10000, 'x');
    logDebug("%s", huge.c_str());
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_LT(log.lines[0].second.size(), huge.size());
    EXPECT_GT(log.lines[0].second.size(), 1000u);
}

}  // namespace
}  // namespace stage
