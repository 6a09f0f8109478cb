/*
 * Drives the log through real files in scratch folders: which lines reach a file, how a full file
 * is set aside, and where the file goes by default. The shown level, the file and the sink are
 * shared by the whole process, so a test that changes them puts them back before it ends. Inner
 * blocks let go of a log file before the test reads or measures it.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/log.h"
#include "engine/base/log_file.h"
#include "tests/support/scoped_env.h"
#include "tests/support/scratch_directory.h"

namespace stage {
namespace {

namespace fs = std::filesystem;
using testing::ScopedEnv;
using testing::ScratchDirectory;

// Lines come without their newline. A file that cannot be opened gives an empty list, so callers
// check the size before they index.
std::vector<std::string> linesOf(const fs::path& path) {
    std::vector<std::string> lines;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The line's text after "YYYY-MM-DD HH:MM:SS ".
std::string withoutTime(const std::string& line) {
    // The date takes 10 characters, the time 8, and a space follows each: 20 in all. A shorter
    // line is returned whole, since substr would throw for a start past its end.
    return line.size() > 20 ? line.substr(20) : line;
}

// The log's default destination with a file, restored to the quiet default afterwards.
struct DefaultDestination {
    explicit DefaultDestination(const fs::path& file, LogLevel shown) {
        setShownLogLevel(shown);
        setLogFile(LogFile::open(file.string()));
    }
    ~DefaultDestination() {
        setLogFile(nullptr);
        setShownLogLevel(LogLevel::Warning);
    }
};

TEST(LogFileTest, ShownLinesReachTheFileWithTimeAndLevelAndDebugOnlyWhenAsked) {
    ScratchDirectory dir("log");
    // The test does not make the two folders below the scratch directory; opening the log has to.
    const fs::path file = dir.path / "state" / "wingbeat" / "wingbeat.log";
    {
        DefaultDestination destination(file, LogLevel::Warning);
        logDebug("pMemberVariableName = %s", "BirdFly");
        logWarning("renderer: %s", "software instead");
        logError("%s function:%s line:%d", "Bird.cpp", "init", 26);
    }
    {
        // Opens the same file again. The three lines expected below show that it is added to and
        // not emptied.
        DefaultDestination destination(file, LogLevel::Debug);
        logDebug("anime start");
    }
    const std::vector<std::string> lines = linesOf(file);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(withoutTime(lines[0]), "warning: renderer: software instead");
    EXPECT_EQ(withoutTime(lines[1]), "error: Bird.cpp function:init line:26");
    EXPECT_EQ(withoutTime(lines[2]), "debug: anime start");
    // Counting from 0, position 4 is the dash after the year and 13 the colon after the hour, so
    // the time is checked for shape and not for value.
    EXPECT_EQ(lines[0][4], '-');
    EXPECT_EQ(lines[0][13], ':');
}

TEST(LogFileTest, ASinkStillGetsEveryLevelWhateverIsShown) {
    std::vector<LogLevel> levels;
    setLogSink([&](LogLevel level, std::string_view) { levels.push_back(level); });
    setShownLogLevel(LogLevel::Error);
    logDebug("a");
    logWarning("b");
    logError("c");
    setShownLogLevel(LogLevel::Warning);
    // The sink holds a reference to `levels`, so it has to be removed before that vector goes
    // away.
    setLogSink({});
    EXPECT_EQ(levels, (std::vector<LogLevel>{LogLevel::Debug, LogLevel::Warning, LogLevel::Error}));
}

TEST(LogFileTest, AFullFileBecomesTheOlderOneAndTheLogStaysUnderTwiceTheCap) {
    ScratchDirectory dir("log");
    const fs::path file = dir.path / "wingbeat.log";
    constexpr std::size_t kCapBytes = 1000;
    {
        std::unique_ptr<LogFile> log = LogFile::open(file.string(), kCapBytes);
        ASSERT_NE(log, nullptr);
        // A line takes 34 to 36 bytes: 20 for the time, 13 to 15 for "error: line N", and the
        // newline. All 200 come to 7090 bytes, so the file fills up several times.
        for (int i = 0; i < 200; ++i) log->write(LogLevel::Error, "line " + std::to_string(i));
    }
    EXPECT_LE(fs::file_size(file), kCapBytes);
    EXPECT_LE(fs::file_size(file.string() + ".1"), kCapBytes);
    // Each change of file replaces the older one, so just two files are ever kept.
    EXPECT_FALSE(fs::exists(file.string() + ".2"));
    // Nothing between the older file's last line and the current file's first is lost.
    const auto older = linesOf(file.string() + ".1");
    const auto current = linesOf(file);
    ASSERT_FALSE(older.empty());
    ASSERT_FALSE(current.empty());
    EXPECT_EQ(withoutTime(current.back()), "error: line 199");
    // "error: line " is 12 characters long, and the number follows it.
    const int lastOlder = std::stoi(withoutTime(older.back()).substr(12));
    EXPECT_EQ(withoutTime(current.front()), "error: line " + std::to_string(lastOlder + 1));
}

TEST(LogFileTest, AFileAlreadyPastTheCapIsSetAsideWhenOpened) {
    ScratchDirectory dir("log");
    const fs::path file = dir.path / "wingbeat.log";
    // The unnamed stream closes at the end of this statement, so all 2001 bytes are in the file
    // before the log opens it.
    std::ofstream(file) << std::string(2000, 'x') << '\n';
    {
        std::unique_ptr<LogFile> log = LogFile::open(file.string(), 1000);
        ASSERT_NE(log, nullptr);
        log->write(LogLevel::Warning, "fresh");
    }
    // The old content moves over whole, newline included, and the new file holds only the line
    // written after that.
    EXPECT_EQ(linesOf(file).size(), 1u);
    EXPECT_EQ(fs::file_size(file.string() + ".1"), 2001u);
}

TEST(LogFileTest, AFileThatCannotBeMadeGivesNoLog) {
    ScratchDirectory dir("log");
    // A plain file stands where the log's folder should be, so the folder cannot be made. The
    // answer is null, not an exception.
    std::ofstream(dir.path / "plain") << "a file, not a folder";
    EXPECT_EQ(LogFile::open((dir.path / "plain" / "wingbeat.log").string()), nullptr);
}

TEST(LogFileTest, DefaultPathFollowsTheStateFolderRules) {
    struct Case {
        std::optional<std::string> stateHome;
        std::optional<std::string> home;
        std::string expected;
    };
    // A relative XDG_STATE_HOME is passed over as if it were unset, and HOME is used. With neither
    // variable the path is empty.
    const Case cases[] = {
        {"/x/state", "/home/a", "/x/state/wingbeat/wingbeat.log"},
        {"relative/state", "/home/a", "/home/a/.local/state/wingbeat/wingbeat.log"},
        {std::nullopt, "/home/a", "/home/a/.local/state/wingbeat/wingbeat.log"},
        {std::nullopt, std::nullopt, ""},
    };
    for (const Case& c : cases) {
        ScopedEnv stateHome("XDG_STATE_HOME", c.stateHome);
        ScopedEnv home("HOME", c.home);
        EXPECT_EQ(LogFile::defaultPath(), c.expected) << c.stateHome.value_or("(unset)");
    }
}

TEST(LogFileTest, LevelNames) {
    EXPECT_EQ(parseLogLevel("debug"), LogLevel::Debug);
    EXPECT_EQ(parseLogLevel("warning"), LogLevel::Warning);
    EXPECT_EQ(parseLogLevel("error"), LogLevel::Error);
    // Names match in lower case only, and an unknown one gives no level instead of a default.
    EXPECT_EQ(parseLogLevel("DEBUG"), std::nullopt);
    EXPECT_EQ(parseLogLevel(""), std::nullopt);
}

}  // namespace
}  // namespace stage
