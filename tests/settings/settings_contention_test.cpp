// Another writer on the store's file, and a second copy of the game on its folder: flushes never
// wait for the other's lock, keep what they could not write for the next flush and the close
// (which waits a bounded time), and a second store on a folder in use is refused at once.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "engine/settings/settings_store.h"
#include "engine/settings/sqlite_handle.h"
#include "tests/settings/settings_test_support.h"

namespace stage {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// A busy timeout: the other writer retries for up to this long when a flush has the lock, instead
// of failing at its first try.
constexpr int kOtherWriterWaitMs = 2000;

// A second connection to the store's file, as another program would have: it can take the
// write lock and keep it.
class OtherWriter {
  public:
    // Uses EXPECT because gtest's ASSERT macros return from the function, which a constructor does
    // not allow.
    explicit OtherWriter(const std::string& path) {
        int result = SQLITE_OK;
        m_connection = openSqliteConnection(path, result);
        EXPECT_EQ(result, SQLITE_OK);
        // It waits for the store as the store waits for it.
        sqlite3_busy_timeout(m_connection.get(), kOtherWriterWaitMs);
    }
    // IMMEDIATE takes the write lock at once; a plain BEGIN would take none until the first write.
    // SQLite has no nested BEGIN, so every lock() needs its unlock() before the next.
    void lock() { ASSERT_EQ(executeSqlite(m_connection.get(), "BEGIN IMMEDIATE"), SQLITE_OK); }
    void unlock() { ASSERT_EQ(executeSqlite(m_connection.get(), "COMMIT"), SQLITE_OK); }

  private:
    SqliteConnection m_connection;
};

// Keeps the store locked for `heldMs` of every `periodMs` until stopped.
class IntermittentWriter {
  public:
    // `heldMs` must not exceed `periodMs`, since the rest of the period is slept with the lock
    // free. The connection is opened, used and closed on the thread itself.
    IntermittentWriter(const std::string& path, int heldMs, int periodMs)
        : m_thread([this, path, heldMs, periodMs] {
              OtherWriter writer(path);
              while (!m_stop) {
                  writer.lock();
                  std::this_thread::sleep_for(milliseconds(heldMs));
                  writer.unlock();
                  ++m_locks;
                  std::this_thread::sleep_for(milliseconds(periodMs - heldMs));
              }
          }) {}
    ~IntermittentWriter() {
        // The loop looks at the flag once a period, so the join can take a whole period, and
        // longer if the writer is waiting for the lock.
        m_stop = true;
        m_thread.join();
    }
    int locks() const { return m_locks; }

  private:
    // Atomic because the test's thread and the writer's thread both touch these without a mutex.
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_locks{0};
    // Declared last: members are initialised in order, and the thread reads the flag and the
    // counter as soon as it starts.
    std::thread m_thread;
};

// A key of its own for every round, so a value lost in one flush is not covered up by a later one.
std::string keyFor(int round) {
    return "round" + std::to_string(round);
}

// A flush runs inside a frame: it must never wait for a lock. The bound is the frame budget's
// ceiling of 20 ms times five, generous for a loaded machine; the lock wait this replaces took
// 300 ms.
constexpr auto kStalledFlush = milliseconds(100);

TEST(SettingsContentionTest, AWriterHoldingTheLockHalfTheTimeNeverStallsAFlushAndLosesNothing) {
    ScratchDirectory dir;
    constexpr int kRounds = 40;
    {
        SettingsStore store;
        ASSERT_TRUE(store.open(dir.str()));
        CapturedErrors errors;
        int refused = 0;
        int stalled = 0;
        {
            IntermittentWriter other(dir.database().string(), 50, 100);
            for (int round = 0; round < kRounds; ++round) {
                store.setInt(keyFor(round), round);
                const auto before = Clock::now();
                refused += store.flush() ? 0 : 1;
                stalled += Clock::now() - before > kStalledFlush ? 1 : 0;
                // Forty rounds span about ten of the other writer's periods.
                std::this_thread::sleep_for(milliseconds(25));
            }
            EXPECT_GT(other.locks(), 5) << "the other writer hardly ran; nothing was contended";
        }
        EXPECT_EQ(stalled, 0) << "flushes that waited for the lock";
        EXPECT_GT(refused, 0) << "no flush met the lock";
        EXPECT_TRUE(store.flush()) << "the lock is gone: what was kept goes now";
        EXPECT_FALSE(store.hasUnsavedValues());
        for (const std::string& line : errors.lines)
            EXPECT_NE(line.find("locked"), std::string::npos) << line;
    }
    SettingsStore store;
    ASSERT_TRUE(store.open(dir.str()));
    for (int round = 0; round < kRounds; ++round)
        EXPECT_EQ(store.getInt(keyFor(round), -1), round) << round;
}

TEST(SettingsContentionTest, AFlushThatMeetsTheLockReturnsAtOnceAndKeepsItsValues) {
    ScratchDirectory dir;
    SettingsStore store;
    ASSERT_TRUE(store.open(dir.str()));
    OtherWriter other(dir.database().string());
    CapturedErrors errors;
    other.lock();
    store.setInt("GAME_REMAING", 9);
    const auto before = Clock::now();
    EXPECT_FALSE(store.flush());
    EXPECT_LT(Clock::now() - before, kStalledFlush) << "the flush waited for the lock";
    EXPECT_EQ(store.problem(), SettingsProblem::Locked);
    EXPECT_TRUE(store.hasUnsavedValues());
    store.setInt("m_BestScore", 77);
    EXPECT_FALSE(store.flush());
    ASSERT_EQ(errors.lines.size(), 1u) << "a run of failures logs once";
    EXPECT_NE(errors.lines[0].find("locked"), std::string::npos) << errors.lines[0];

    other.unlock();
    EXPECT_TRUE(store.flush());
    EXPECT_EQ(store.problem(), SettingsProblem::None);
    EXPECT_FALSE(store.hasUnsavedValues());
    SettingsStore reader;
    store.close();
    ASSERT_TRUE(reader.open(dir.str()));
    EXPECT_EQ(reader.getInt("GAME_REMAING"), 9);
    EXPECT_EQ(reader.getInt("m_BestScore"), 77);
}

TEST(SettingsContentionTest, CloseWaitsLongerAndSavesWhatAFailedFlushLeftPending) {
    ScratchDirectory dir;
    SettingsStore store;
    ASSERT_TRUE(store.open(dir.str()));
    OtherWriter other(dir.database().string());
    other.lock();
    store.setInt("GAME_REMAING", 4);
    EXPECT_FALSE(store.flush());
    std::thread release([&] {
        std::this_thread::sleep_for(milliseconds(SettingsStore::kFinalFlushWaitMs / 4));
        other.unlock();
    });
    EXPECT_TRUE(store.close());
    release.join();
    ASSERT_TRUE(store.open(dir.str()));
    EXPECT_EQ(store.getInt("GAME_REMAING"), 4);
}

TEST(SettingsContentionTest, AFinalFlushThatFailsReportsItAndLogsOneLineNamingTheCause) {
    ScratchDirectory dir;
    SettingsStore store;
    ASSERT_TRUE(store.open(dir.str()));
    OtherWriter other(dir.database().string());
    other.lock();
    store.setInt("GAME_REMAING", 4);
    EXPECT_FALSE(store.flush());
    // Capturing starts after the failed flush, so the one line counted below comes from the close.
    CapturedErrors errors;
    EXPECT_FALSE(store.close());
    ASSERT_EQ(errors.lines.size(), 1u);
    EXPECT_NE(errors.lines[0].find("another process holds the database locked"), std::string::npos)
        << errors.lines[0];
    EXPECT_NE(errors.lines[0].find(dir.database().string()), std::string::npos) << errors.lines[0];
    other.unlock();
}

TEST(SettingsContentionTest, ASecondCopyOnTheSameFolderIsToldWhoHoldsItAndTouchesNothing) {
    ScratchDirectory dir;
    int ready[2];
    int done[2];
    ASSERT_EQ(pipe(ready), 0);
    ASSERT_EQ(pipe(done), 0);
    const pid_t first = fork();
    ASSERT_NE(first, -1);
    if (first == 0) {
        SettingsStore store;
        if (!store.open(dir.str()))
            _exit(2);
        store.setInt("m_BestScore", 77);
        store.flush();
        char signal = 'r';
        if (write(ready[1], &signal, 1) != 1)
            _exit(3);
        // Open until the parent has tried; then a clean exit.
        read(done[0], &signal, 1) == 1 ? _exit(0) : _exit(4);
    }
    char signal = 0;
    ASSERT_EQ(read(ready[0], &signal, 1), 1);

    {
        CapturedErrors errors;
        SettingsStore second;
        EXPECT_FALSE(second.open(dir.str()));
        EXPECT_EQ(second.access(), SettingsAccess::InUse);
        EXPECT_EQ(second.holderProcess(), std::to_string(first));
        EXPECT_TRUE(errors.lines.empty())
            << "the caller says whether it stops or goes on: " << errors.lines.front();
        EXPECT_EQ(second.getInt("m_BestScore"), 0) << "the first copy's file is not read";
        second.setInt("m_BestScore", 3);
        EXPECT_FALSE(second.flush());
    }

    ASSERT_EQ(write(done[1], &signal, 1), 1);
    int status = 0;
    ASSERT_EQ(waitpid(first, &status, 0), first);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    for (int fd : {ready[0], ready[1], done[0], done[1]}) close(fd);

    SettingsStore after;
    ASSERT_TRUE(after.open(dir.str())) << "the folder is free once the first copy is gone";
    EXPECT_EQ(after.access(), SettingsAccess::ReadWrite);
    EXPECT_EQ(after.getInt("m_BestScore"), 77) << "the refused copy wrote nothing";
}

}  // namespace
}  // namespace stage
