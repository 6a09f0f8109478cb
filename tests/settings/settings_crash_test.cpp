// A writer process killed at random moments, round after round: the file must stay intact and
// keep every value of every flush the writer saw complete.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <thread>

#include "engine/settings/settings_store.h"
#include "engine/settings/sqlite_handle.h"
#include "tests/settings/settings_test_support.h"

namespace stage {
namespace {

constexpr int kRounds = 30;
constexpr int kKeysPerBurst = 40;
// Long enough for a burst to span several database pages, so a torn commit would show.
constexpr std::size_t kTextBytes = 300;
// Each round kills the writer at a uniformly random moment in this window after it started;
// a flush takes about a millisecond, so most kills land mid-burst or mid-commit. The window
// leaves room for the open (claiming the folder, checking the file), which takes several
// milliseconds in a sanitizer build on a busy machine.
constexpr int kMaxLifeMicroseconds = 60000;

const char* const kSequenceKey = "burst_sequence";

// What burst number `sequence` writes under key number `index`, one value of each type.
int32_t burstInt(int sequence, int index) {
    return sequence * 1000 + index;
}
float burstFloat(int sequence, int index) {
    return static_cast<float>(sequence) + static_cast<float>(index) / 64.0f;
}
bool burstBool(int sequence, int index) {
    return (sequence + index) % 2 == 1;
}
std::string burstText(int sequence, int index) {
    return std::string(kTextBytes, static_cast<char>('a' + index % 26)) + std::to_string(sequence);
}
std::string keyFor(const char* kind, int index) {
    return std::string(kind) + std::to_string(index);
}

// The child: writes and flushes bursts until it is killed, reporting each completed flush's
// sequence number on `reportFd`. Never returns.
[[noreturn]] void writeBurstsUntilKilled(const std::string& directory, int reportFd) {
    SettingsStore store;
    if (!store.open(directory))
        _exit(2);
    for (int sequence = store.getInt(kSequenceKey) + 1;; ++sequence) {
        for (int index = 0; index < kKeysPerBurst; ++index) {
            store.setInt(keyFor("int", index), burstInt(sequence, index));
            store.setFloat(keyFor("float", index), burstFloat(sequence, index));
            store.setBool(keyFor("bool", index), burstBool(sequence, index));
            store.setString(keyFor("text", index), burstText(sequence, index));
        }
        store.setInt(kSequenceKey, sequence);
        if (!store.flush())
            _exit(3);
        if (write(reportFd, &sequence, sizeof sequence) != static_cast<ssize_t>(sizeof sequence))
            _exit(4);
    }
}

// The highest sequence number the killed child reported; the pipe ends when the child is gone.
int lastReportedFlush(int readFd) {
    int last = 0;
    int sequence = 0;
    while (read(readFd, &sequence, sizeof sequence) == static_cast<ssize_t>(sizeof sequence))
        last = sequence;
    return last;
}

std::string integrityCheck(const std::string& path) {
    int result = SQLITE_OK;
    SqliteConnection connection = openSqliteConnection(path, result);
    if (result != SQLITE_OK)
        return "cannot open: " + std::to_string(result);
    SqliteStatement check =
        prepareSqliteStatement(connection.get(), "PRAGMA integrity_check", false, result);
    if (!check || sqlite3_step(check.get()) != SQLITE_ROW)
        return "cannot check: " + std::to_string(result);
    return reinterpret_cast<const char*>(sqlite3_column_text(check.get(), 0));
}

// A writer child, killed: the read end of the pipe it reported on, and how it ended.
struct KilledWriter {
    int reportFd = -1;
    int status = 0;
};

// Forks a child that runs `writer(reportFd)`, lets it run for `life`, kills it and reaps it.
// The caller reads the report and closes `killed.reportFd`.
void runWriterAndKill(const std::function<void(int)>& writer, std::chrono::microseconds life,
                      KilledWriter& killed) {
    int pipeFds[2];
    ASSERT_EQ(pipe(pipeFds), 0);
    const pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        close(pipeFds[0]);
        writer(pipeFds[1]);
        _exit(0);
    }
    close(pipeFds[1]);
    std::this_thread::sleep_for(life);
    kill(child, SIGKILL);
    ASSERT_EQ(waitpid(child, &killed.status, 0), child);
    killed.reportFd = pipeFds[0];
}

TEST(SettingsCrashTest, WriterKilledAtRandomMomentsNeverCorruptsTheFileOrLosesAFlushedBurst) {
    ScratchDirectory dir;
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE(::testing::Message() << "seed " << seed);
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> lifeMicroseconds(0, kMaxLifeMicroseconds);
    int flushesSeen = 0;

    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE(::testing::Message() << "round " << round);
        KilledWriter killed;
        ASSERT_NO_FATAL_FAILURE(
            runWriterAndKill([&dir](int reportFd) { writeBurstsUntilKilled(dir.str(), reportFd); },
                             std::chrono::microseconds(lifeMicroseconds(random)), killed));
        ASSERT_TRUE(WIFSIGNALED(killed.status))
            << "writer exited by itself with " << WEXITSTATUS(killed.status);
        // A writer killed before its first report may still have completed one flush.
        const int completed = std::max(lastReportedFlush(killed.reportFd), flushesSeen);
        close(killed.reportFd);

        CapturedErrors errors;
        {
            SettingsStore store;
            ASSERT_TRUE(store.open(dir.str()));
            // The writer may have been killed between a flush and its report, never before.
            const int stored = store.getInt(kSequenceKey);
            ASSERT_GE(stored, completed);
            ASSERT_LE(stored, completed + 1);
            flushesSeen = stored;
            for (int index = 0; stored > 0 && index < kKeysPerBurst; ++index) {
                ASSERT_EQ(store.getInt(keyFor("int", index)), burstInt(stored, index)) << index;
                ASSERT_EQ(store.getFloat(keyFor("float", index)), burstFloat(stored, index))
                    << index;
                ASSERT_EQ(store.getBool(keyFor("bool", index)), burstBool(stored, index)) << index;
                ASSERT_EQ(store.getString(keyFor("text", index)), burstText(stored, index))
                    << index;
            }
        }
        EXPECT_TRUE(errors.lines.empty()) << errors.lines.front();
        ASSERT_EQ(integrityCheck(dir.database().string()), "ok");
    }
    EXPECT_GT(flushesSeen, kRounds) << "the writer hardly ran; the kills proved nothing";
}

// Each round a writer makes a new store in an empty folder and saves one value, killed at a
// random moment of it: the next open finds no store, an empty one or the value, never a file to
// set aside.
TEST(SettingsCrashTest, WriterKilledWhileMakingANewStoreLeavesNoFileOrAWholeOne) {
    constexpr int kMaxMakingMicroseconds = 30000;
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE(::testing::Message() << "seed " << seed);
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> lifeMicroseconds(0, kMaxMakingMicroseconds);

    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE(::testing::Message() << "round " << round);
        ScratchDirectory dir;
        KilledWriter killed;
        ASSERT_NO_FATAL_FAILURE(runWriterAndKill(
            [&dir](int reportFd) {
                SettingsStore store;
                const bool opened = store.open(dir.str());
                store.setInt(kSequenceKey, 1);
                const char saved = opened && store.flush();
                _exit(write(reportFd, &saved, 1) == 1 ? 0 : 4);
            },
            std::chrono::microseconds(lifeMicroseconds(random)), killed));
        char saved = 0;
        const bool reported = read(killed.reportFd, &saved, 1) == 1;
        close(killed.reportFd);
        ASSERT_TRUE(!reported || saved) << "the writer could not save";

        CapturedErrors errors;
        {
            SettingsStore store;
            ASSERT_TRUE(store.open(dir.str()));
            if (reported) {
                EXPECT_EQ(store.getInt(kSequenceKey), 1);
            }
        }
        EXPECT_TRUE(errors.lines.empty()) << errors.lines.front();
        ASSERT_EQ(integrityCheck(dir.database().string()), "ok");
    }
}

}  // namespace
}  // namespace stage
