/*
 * Exercises SettingsStore against real files. Where a test is about saving, values are read back
 * by a second object, or by the same one after it opens the directory again, so that the answer
 * comes from the file and not from memory. Values reach the file at flush(), at close and when
 * open() is called again, and the tests depend on which of these has happened. Failure tests first
 * spoil, copy or block files with the helpers below. CapturedErrors takes over the log sink, so it
 * is created just ahead of the steps whose messages are counted.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "engine/settings/settings_store.h"
#include "tests/settings/settings_test_support.h"
#include "tests/support/scoped_env.h"

namespace stage {
namespace {

namespace fs = std::filesystem;

// Replaces whatever the file held. Binary mode writes the bytes exactly as given, which the damage
// tests need when they put back a changed copy of a database.
void writeFile(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// Matches on the start of the name only, so a log set aside with its database ("...-wal") is found
// too. Directory iteration has no fixed order: a caller that expects more than one file must sort
// the result.
std::vector<fs::path> setAsideFiles(const fs::path& directory) {
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(directory)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("settings.db.corrupt-", 0) == 0)
            found.push_back(entry.path());
    }
    return found;
}

using stage::testing::ScopedEnv;

TEST(SettingsStoreTest, ValuesOfEveryTypeSurviveCloseAndReopen) {
    ScratchDirectory dir;
    // The quote and the SQL text would end or alter a statement that had the key pasted into it.
    // Reading the value back under this key shows that it is handled as plain data.
    const std::string hostileKey = "k'); DROP TABLE settings; --";
    // The explicit length carries the text past its NUL byte at index 28; built from the bare
    // literal, the string would stop there and the test would not cover embedded NULs.
    const std::string awkwardText =
        std::string("line\nquote' \"double\" \xe8\x84\x91 nul\0end", 30);
    {
        SettingsStore store;
        ASSERT_TRUE(store.open(dir.str()));
        store.setBool("SE_SWITCH", true);
        store.setBool("GAME_DATA_INITED", false);
        store.setInt("m_BestScore", 135);
        store.setInt("lowest", std::numeric_limits<int32_t>::min());
        store.setInt("highest", std::numeric_limits<int32_t>::max());
        store.setFloat("Verision", 1.0f);
        store.setFloat("tenth", 0.1f);
        store.setFloat("huge", -std::numeric_limits<float>::infinity());
        store.setFloat("negative_zero", -0.0f);
        store.setFloat("not_a_number", std::numeric_limits<float>::quiet_NaN());
        store.setString("device_id", "1");
        store.setString("empty", "");
        store.setString(hostileKey, awkwardText);
        ASSERT_TRUE(store.flush());
        // Written after the flush: closing must flush it too.
        store.setInt("GAME_REMAING", 3);
    }
    SettingsStore store;
    ASSERT_TRUE(store.open(dir.str()));
    // The defaults passed here and on the next line are the opposite of the stored values, so a
    // lost value cannot pass by luck.
    EXPECT_TRUE(store.getBool("SE_SWITCH", false));
    EXPECT_FALSE(store.getBool("GAME_DATA_INITED", true));
    EXPECT_EQ(store.getInt("m_BestScore"), 135);
    EXPECT_EQ(store.getInt("lowest"), std::numeric_limits<int32_t>::min());
    EXPECT_EQ(store.getInt("highest"), std::numeric_limits<int32_t>::max());
    EXPECT_EQ(store.getInt("GAME_REMAING"), 3);
    EXPECT_EQ(store.getFloat("Verision"), 1.0f);
    EXPECT_EQ(store.getFloat("tenth"), 0.1f);
    EXPECT_EQ(store.getFloat("huge"), -std::numeric_limits<float>::infinity());
    // -0.0f == 0.0f holds, so only the sign bit can tell whether the sign survived. The default
    // 1.0f has that bit clear, which makes a missing value fail.
    EXPECT_TRUE(std::signbit(store.getFloat("negative_zero", 1.0f)));
    // NaN compares unequal even to itself, so EXPECT_EQ could not be used here.
    EXPECT_TRUE(std::isnan(store.getFloat("not_a_number")));
    EXPECT_EQ(store.getString("device_id"), "1");
    // A stored empty string must stay distinct from an absent key, which would give "default".
    EXPECT_EQ(store.getString("empty", "default"), "");
    EXPECT_EQ(store.getString(hostileKey), awkwardText);
    EXPECT_EQ(store.getInt("absent", -7), -7);
    EXPECT_FALSE(store.legacyFileExists());
}

// The writer runs in a forked child because it has to die without any clean-up, while the parent
// lives on to inspect the file. The child reports through its exit code, as a gtest assertion
// failing there would not reach the parent's results.
TEST(SettingsStoreTest, UnflushedValuesAreReadAtOnceButAProcessKillLosesOnlyThem) {
    ScratchDirectory dir;
    const pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        SettingsStore store;
        // _exit skips the exit handlers and stream buffers inherited from the parent. Codes 2 to 4
        // each name the step that failed, and the parent prints the code.
        if (!store.open(dir.str()))
            _exit(2);
        store.setInt("m_BestScore", 42);
        if (!store.flush())
            _exit(3);
        store.setInt("m_BestScore", 43);
        store.setString("assess_url", "unflushed");
        if (store.getInt("m_BestScore") != 43 || store.getString("assess_url") != "unflushed")
            _exit(4);
        // SIGKILL cannot be caught, so the store's destructor does not run. A normal end of scope
        // would flush 43 and hide what the test is after.
        kill(getpid(), SIGKILL);
        _exit(5);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // Checks that the kill ended the child; after an early _exit the values below would say
    // nothing about lost writes.
    ASSERT_TRUE(WIFSIGNALED(status)) << "writer exited with " << WEXITSTATUS(status);

    SettingsStore store;
    ASSERT_TRUE(store.open(dir.str()));
    // 42 was flushed and 43 was not, so the file must still give the older value.
    EXPECT_EQ(store.getInt("m_BestScore"), 42);
    EXPECT_EQ(store.getString("assess_url", "absent"), "absent");
}

enum class Kind { Bool, Int, Float, String };
// Used for both the written and the requested type; a new Kind has to be added here as well as to
// both switches below.
constexpr Kind kKinds[] = {Kind::Bool, Kind::Int, Kind::Float, Kind::String};

// The values are picked so that a silent conversion shows up in readsStoredValue: 7 turned into
// text gives "7", the text "7" parsed as an int gives 7, and 7.5 cut to an int gives 7 as well.
void setAs(SettingsStore& store, Kind kind, const std::string& key) {
    switch (kind) {
        case Kind::Bool:
            store.setBool(key, true);
            break;
        case Kind::Int:
            store.setInt(key, 7);
            break;
        case Kind::Float:
            store.setFloat(key, 7.5f);
            break;
        case Kind::String:
            store.setString(key, "7");
            break;
    }
}

// Whether reading `key` as `kind` yields the stored value (true) or the default (false).
bool readsStoredValue(SettingsStore& store, Kind kind, const std::string& key) {
    // Each default differs from the value setAs writes for that type, so true can only come from a
    // stored value.
    switch (kind) {
        case Kind::Bool:
            return store.getBool(key, false);
        case Kind::Int:
            return store.getInt(key, -1) == 7;
        case Kind::Float:
            return store.getFloat(key, -1.0f) == 7.5f;
        case Kind::String:
            return store.getString(key, "default") == "7";
    }
    // Reached only for a value outside the four enumerators, since each case above returns.
    return false;
}

TEST(SettingsStoreTest, AValueReadAsAnotherTypeYieldsTheDefaultBeforeAndAfterReopening) {
    ScratchDirectory dir;
    SettingsStore store;
    ASSERT_TRUE(store.open(dir.str()));
    // One key per written type, "key0" to "key3", so that no write replaces another.
    auto keyFor = [](Kind written) { return "key" + std::to_string(static_cast<int>(written)); };
    for (Kind written : kKinds) setAs(store, written, keyFor(written));
    // Pass 0 reads the values just set, and the open() at its end makes pass 1 read them as they
    // come back from the file. Both passes must agree, or a setting would change its behaviour
    // after a restart.
    for (int pass = 0; pass < 2; ++pass) {
        for (Kind written : kKinds) {
            for (Kind asked : kKinds) {
                SCOPED_TRACE(::testing::Message()
                             << "pass " << pass << ", written as " << static_cast<int>(written)
                             << ", read as " << static_cast<int>(asked));
                // Of the 16 pairs, the four with equal types must yield the stored value and the
                // other twelve the default.
                EXPECT_EQ(readsStoredValue(store, asked, keyFor(written)), written == asked);
            }
        }
        ASSERT_TRUE(store.open(dir.str()));
    }
}

TEST(SettingsStoreTest, OpeningAnotherDirectoryFlushesTheFirstAndStartsFromItsOwnValues) {
    ScratchDirectory first;
    ScratchDirectory second;
    SettingsStore store;
    ASSERT_TRUE(store.open(first.str()));
    store.setInt("game_save_brain_count", 5);
    // There is no flush() before this on purpose: open() itself has to save the pending 5 to the
    // first directory, which the last line of the test confirms.
    ASSERT_TRUE(store.open(second.str()));
    EXPECT_EQ(store.getInt("game_save_brain_count"), 0);
    ASSERT_TRUE(store.open(first.str()));
    EXPECT_EQ(store.getInt("game_save_brain_count"), 5);
}

// Nothing here calls open(). The first set opens the store in the default directory, and the get
// after close() does so again. The variable must therefore be in place before the first access.
// The store is declared last, so it is destroyed before the variable's guard and the directory.
TEST(SettingsStoreTest, FirstUseOpensTheDefaultDirectoryAndUseAfterCloseReopensIt) {
    ScratchDirectory dataHome;
    ScopedEnv env("XDG_DATA_HOME", dataHome.str());
    const fs::path expected = dataHome.path / "wingbeat" / "settings.db";
    SettingsStore store;
    // The path stays empty until something is read or written, so construction alone opens no
    // file.
    EXPECT_EQ(store.path(), "");
    store.setInt("m_BestScore", 9);
    EXPECT_EQ(store.path(), expected.string());
    EXPECT_TRUE(store.flush());
    EXPECT_TRUE(fs::exists(expected));
    store.close();
    EXPECT_EQ(store.getInt("m_BestScore"), 9);
    EXPECT_EQ(store.path(), expected.string());
}

TEST(SettingsStoreTest, DefaultDirectoryFollowsXdgDataHomeThenHome) {
    // nullopt means the variable is unset, which is a different input from one set to an empty
    // string.
    struct Case {
        std::optional<std::string> dataHome;
        std::optional<std::string> home;
        std::string expected;
    };
    // A trailing slash must not be doubled: "/data/" gives "/data/wingbeat". An unset, empty or
    // relative XDG_DATA_HOME falls back to HOME plus "/.local/share/wingbeat", and with neither
    // variable the result is empty.
    const Case cases[] = {
        {"/data", "/home/player", "/data/wingbeat"},
        {"/data/", "/home/player", "/data/wingbeat"},
        {std::nullopt, "/home/player", "/home/player/.local/share/wingbeat"},
        {"", "/home/player", "/home/player/.local/share/wingbeat"},
        {"relative/data", "/home/player", "/home/player/.local/share/wingbeat"},
        {std::nullopt, std::nullopt, ""},
    };
    for (const Case& c : cases) {
        ScopedEnv dataHome("XDG_DATA_HOME", c.dataHome);
        ScopedEnv home("HOME", c.home);
        EXPECT_EQ(SettingsStore::defaultDirectory(), c.expected)
            << "XDG_DATA_HOME=" << c.dataHome.value_or("(unset)")
            << " HOME=" << c.home.value_or("(unset)");
    }
}

// Spoils a closed store file in place.
using Damage = void (*)(const fs::path& database);

// Keeps the first `offset` bytes and the file's length: offset 4096 leaves the header page intact
// and fills the rest. The file must be longer than `offset`. The assertion returns from this
// helper only, so the calling test runs on with a recorded failure.
void overwriteFrom(const fs::path& database, std::size_t offset, char byte) {
    std::string bytes = readFile(database);
    ASSERT_GT(bytes.size(), offset);
    std::fill(bytes.begin() + static_cast<std::ptrdiff_t>(offset), bytes.end(), byte);
    writeFile(database, bytes);
}

TEST(SettingsStoreTest, DamagedFileIsSetAsideLoggedAndReplacedByAFreshStore) {
    // The cases spoil the file at different depths: no database at all, an unreadable header, and
    // a good header before bad pages. Offset 4096 + 3 leaves the first three bytes of the second
    // page alone, so its page type still looks right and only the fields after it are wrong.
    struct Case {
        const char* name;
        Damage damage;
    };
    // A store file is a header page followed by the settings table's pages (4096 bytes each).
    const Case cases[] = {
        {"text file",
         [](const fs::path& db) { writeFile(db, "SE_SWITCH=true\nm_BestScore=12\n"); }},
        {"header wiped", [](const fs::path& db) { overwriteFrom(db, 0, '\0'); }},
        {"table pages overwritten", [](const fs::path& db) { overwriteFrom(db, 4096, '\xa5'); }},
        {"b-tree header scrambled",
         [](const fs::path& db) { overwriteFrom(db, 4096 + 3, '\x7f'); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchDirectory dir;
        {
            SettingsStore store;
            ASSERT_TRUE(store.open(dir.str()));
            // 50 values of 100 bytes come to 5000 bytes, more than one 4096-byte page holds, so
            // the table spreads over several pages. The block then closes the store before the
            // file is touched.
            for (int i = 0; i < 50; ++i)
                store.setString("filler" + std::to_string(i), std::string(100, 'x'));
            store.setInt("m_BestScore", 12);
        }
        c.damage(dir.database());
        // Read before open(), which moves the file away; the copy set aside must match it byte for
        // byte.
        const std::string damagedBytes = readFile(dir.database());

        CapturedErrors errors;
        SettingsStore store;
        ASSERT_TRUE(store.open(dir.str()));
        const std::vector<fs::path> aside = setAsideFiles(dir.path);
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_EQ(readFile(aside[0]), damagedBytes);
        ASSERT_EQ(errors.lines.size(), 1u);
        // The one line has to name both the original path and the new one, so that a user can find
        // the old data.
        EXPECT_NE(errors.lines[0].find(dir.database().string()), std::string::npos)
            << errors.lines[0];
        EXPECT_NE(errors.lines[0].find(aside[0].string()), std::string::npos) << errors.lines[0];

        EXPECT_EQ(store.getInt("m_BestScore", -1), -1);
        store.setInt("m_BestScore", 13);
        EXPECT_TRUE(store.flush());
        ASSERT_TRUE(store.open(dir.str()));
        EXPECT_EQ(store.getInt("m_BestScore"), 13);
        // Still one line: the replacement store opened again without a complaint.
        EXPECT_EQ(errors.lines.size(), 1u);
    }
}

TEST(SettingsStoreTest, DamagedFileTakesItsWriteAheadLogAsideWithIt) {
    ScratchDirectory source;
    ScratchDirectory dir;
    {
        SettingsStore writer;
        ASSERT_TRUE(writer.open(source.str()));
        // About 20000 bytes over several pages. The single value written next touches few of them,
        // which leaves pages in the file that the log cannot mask once they are spoilt.
        for (int i = 0; i < 200; ++i)
            writer.setString("filler" + std::to_string(i), std::string(100, 'x'));
    }
    {
        SettingsStore writer;
        ASSERT_TRUE(writer.open(source.str()));
        writer.setString("more_url", "from the damaged store");
        ASSERT_TRUE(writer.flush());
        // Copied while the writer is open: the last value sits in the write-ahead log only.
        fs::copy_file(source.database(), dir.database());
        fs::copy_file(source.path / "settings.db-wal", dir.path / "settings.db-wal");
    }
    // Pages the log does not cover are spoilt, so the damage shows through it.
    overwriteFrom(dir.database(), 4096, '\xa5');
    const std::string logBytes = readFile(dir.path / "settings.db-wal");

    CapturedErrors errors;
    SettingsStore store;
    ASSERT_TRUE(store.open(dir.str()));
    ASSERT_EQ(errors.lines.size(), 1u);
    std::vector<fs::path> aside = setAsideFiles(dir.path);
    // "x" sorts ahead of "x-wal", so the database comes first and its log second.
    std::sort(aside.begin(), aside.end());
    ASSERT_EQ(aside.size(), 2u);
    // SQLite finds a log by adding "-wal" to the database's name, so the two must keep a matching
    // name to remain usable together.
    EXPECT_EQ(aside[1].string(), aside[0].string() + "-wal");
    EXPECT_EQ(readFile(aside[1]), logBytes);
    // One value lived in the log and the other in the file; the fresh store must pick up neither.
    EXPECT_EQ(store.getString("more_url", "absent"), "absent");
    EXPECT_EQ(store.getString("filler0", "absent"), "absent");
}

// Whatever the first, unused store leaves on disk must not be taken for damage or for a read-only
// store, and a flush with nothing to write counts as a success.
TEST(SettingsStoreTest, AStoreThatNeverSavedOpensAgainEmptyAndSaves) {
    ScratchDirectory dir;
    {
        SettingsStore store;
        ASSERT_TRUE(store.open(dir.str()));
        EXPECT_TRUE(store.flush());
    }
    SettingsStore store;
    ASSERT_TRUE(store.open(dir.str()));
    EXPECT_EQ(store.access(), SettingsAccess::ReadWrite);
    EXPECT_EQ(store.getInt("m_BestScore", -1), -1);
    store.setInt("m_BestScore", 4);
    ASSERT_TRUE(store.flush());
    ASSERT_TRUE(store.open(dir.str()));
    EXPECT_EQ(store.getInt("m_BestScore"), 4);
}

TEST(SettingsStoreTest, ANewStoreFileTakesNothingFromTheWriteAheadLogOfADeletedOne) {
    ScratchDirectory source;
    ScratchDirectory dir;
    {
        SettingsStore writer;
        ASSERT_TRUE(writer.open(source.str()));
        writer.setInt("m_BestScore", 80);
        ASSERT_TRUE(writer.flush());
        // Copied while the writer is open: the value sits in the write-ahead log only.
        fs::copy_file(source.path / "settings.db-wal", dir.path / "settings.db-wal");
    }

    CapturedErrors errors;
    {
        SettingsStore store;
        ASSERT_TRUE(store.open(dir.str()));
        EXPECT_EQ(store.getInt("m_BestScore", -1), -1);
        store.setInt("GAME_REMAING", 3);
    }
    SettingsStore store;
    ASSERT_TRUE(store.open(dir.str()));
    // Asked again after a write, a close and a reopen, in case the stale log is only applied at a
    // later open.
    EXPECT_EQ(store.getInt("m_BestScore", -1), -1);
    EXPECT_EQ(store.getInt("GAME_REMAING"), 3);
    // gtest evaluates the streamed part only on failure, so front() is not called on an empty
    // vector.
    EXPECT_TRUE(errors.lines.empty()) << errors.lines.front();
}

TEST(SettingsStoreTest, UnwritableDirectoryKeepsValuesInMemoryAndEveryFlushReportsFalse) {
    ScratchDirectory dir;
    // A regular file in the middle of the path stops directory creation even for root, whom
    // permission bits would not hold back.
    writeFile(dir.path / "plain-file", "a file, so nothing can be created beneath it");
    CapturedErrors errors;
    SettingsStore store;
    EXPECT_FALSE(store.open((dir.path / "plain-file" / "wingbeat").string()));
    store.setInt("GAME_REMAING", 2);
    store.setString("device_id", "1");
    EXPECT_FALSE(store.flush());
    // The second call guards against a failed flush that drops its pending state and then reports
    // success.
    EXPECT_FALSE(store.flush());
    EXPECT_EQ(store.getInt("GAME_REMAING"), 2);
    EXPECT_EQ(store.getString("device_id"), "1");
    // One line covers the failed open and both failed flushes, so a game that saves often does not
    // flood its log.
    ASSERT_EQ(errors.lines.size(), 1u);
    EXPECT_NE(errors.lines[0].find("plain-file"), std::string::npos) << errors.lines[0];
}

TEST(SettingsStoreTest, TheWriteAheadLogOfASmallStoreStaysSmallOverThousandsOfFlushes) {
    // SQLite's default lets the log reach a thousand pages (4 MiB) and never gives them back.
    constexpr std::uintmax_t kLogBytesAtMost = 256 * 1024;
    ScratchDirectory dir;
    SettingsStore store;
    ASSERT_TRUE(store.open(dir.str()));
    std::uintmax_t largest = 0;
    for (int flush = 0; flush < 2000; ++flush) {
        // Both values change on each turn, so each flush has something to write.
        store.setInt("GAME_REMAING", flush);
        store.setString("assess_url", "https://example.org/share/" + std::to_string(flush));
        ASSERT_TRUE(store.flush());
        // Samples the log after flushes 100, 200 and so on up to 2000, while the store is open and
        // the log exists. The limit of 256 KiB equals 64 pages of 4096 bytes.
        if (flush % 100 == 99)
            largest = std::max(largest, fs::file_size(dir.path / "settings.db-wal"));
    }
    EXPECT_LE(largest, kLogBytesAtMost);
    EXPECT_LE(fs::file_size(dir.database()), kLogBytesAtMost);
}

}  // namespace
}  // namespace stage
