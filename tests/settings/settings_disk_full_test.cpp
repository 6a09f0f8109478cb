// A disk that fills up under the store: the flush fails as "disk full", whichever way the
// system reports it, keeps its values, and saves them once there is room again. On a real disk
// that is full before the game starts, a returning player plays with the stored progress and a
// new one in memory, each warned once, and no empty file is left for later launches.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/settings/settings_store.h"
#include "tests/settings/disk_full_vfs.h"
#include "tests/settings/settings_test_support.h"
#include "tests/support/small_disk.h"

namespace stage {
namespace {

using testing::DiskFullVfs;
using testing::SmallDisk;

// Room for a store and its companions (its log's index alone takes 32 KiB), not much more.
constexpr std::size_t kSmallDiskBytes = 512 * 1024;

// Runs one scenario per failure kind: a flush that succeeds, one the full disk refuses, one after
// room returns, then a reopen that reads the file. Both kinds must end in the same problem and the
// same log text.
TEST(SettingsDiskFullTest, AFullDiskIsNamedAndWhatItRefusedIsSavedOnceThereIsRoom) {
    const struct {
        const char* name;
        DiskFullVfs::Failure failure;
    } cases[] = {{"the write is refused", DiskFullVfs::Failure::Write},
                 {"the sync fails", DiskFullVfs::Failure::Sync}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchDirectory dir;
        // Registered before the store opens, because only connections made while it is registered
        // go through it. Both stores below are declared later or in an inner scope, so they are
        // destroyed before it unregisters.
        DiskFullVfs disk;
        {
            SettingsStore store;
            ASSERT_TRUE(store.open(dir.str()));
            store.setInt("m_BestScore", 12);
            // Puts 12 in the file first, so a lost retry would show as 12 after the reopen, not as
            // a missing value.
            ASSERT_TRUE(store.flush());

            CapturedErrors errors;
            disk.fill(c.failure);
            store.setInt("m_BestScore", 77);
            // At SQLite's default page size of 4096 bytes this text needs about five pages, so the
            // refused flush is more than a one-page change.
            store.setString("assess_url", std::string(20000, 'x'));
            EXPECT_FALSE(store.flush());
            EXPECT_EQ(store.problem(), SettingsProblem::DiskFull);
            ASSERT_EQ(errors.lines.size(), 1u);
            EXPECT_NE(errors.lines[0].find("the disk is full"), std::string::npos)
                << errors.lines[0];
            // The refused value still answers reads, although the last completed flush wrote 12.
            EXPECT_EQ(store.getInt("m_BestScore"), 77);

            disk.free();
            // Nothing is set between the refused flush and this one, so what it saves can only be
            // what the store kept.
            EXPECT_TRUE(store.flush());
        }
        SettingsStore store;
        ASSERT_TRUE(store.open(dir.str()));
        EXPECT_EQ(store.getInt("m_BestScore"), 77);
        EXPECT_EQ(store.getString("assess_url").size(), 20000u);
    }
}

// No flush comes before the close, so the single line must come from the close's own attempt to
// write. The disk fills only after the open, as a new store opened on a full disk would end up in
// memory instead.
TEST(SettingsDiskFullTest, AFinalFlushOnAFullDiskSaysSoInItsOneLine) {
    ScratchDirectory dir;
    DiskFullVfs disk;
    SettingsStore store;
    ASSERT_TRUE(store.open(dir.str()));
    store.setInt("GAME_REMAING", 3);
    disk.fill(DiskFullVfs::Failure::Write);
    CapturedErrors errors;
    EXPECT_FALSE(store.close());
    ASSERT_EQ(errors.lines.size(), 1u);
    EXPECT_NE(errors.lines[0].find("the disk is full"), std::string::npos) << errors.lines[0];
    disk.free();
}

TEST(SettingsDiskFullTest, AReturningPlayerOnAFullDiskPlaysWithTheStoredProgress) {
    SmallDisk disk(kSmallDiskBytes);
    if (!disk.mounted())
        GTEST_SKIP() << disk.whyNot();
    const std::string data = (disk.root() / "data").string();
    {
        SettingsStore store;
        ASSERT_TRUE(store.open(data));
        store.setInt("m_BestScore", 77);
        // The close is checked so that 77 is known to be saved before the disk fills; no store is
        // open while it does.
        ASSERT_TRUE(store.close());
    }
    disk.fill();
    {
        CapturedErrors errors;
        SettingsStore store;
        // Opening succeeds here because the stored values can be read; `access()` and `problem()`
        // tell the caller that saving is impossible. With no stored file, the next test expects
        // false.
        EXPECT_TRUE(store.open(data));
        EXPECT_EQ(store.access(), SettingsAccess::ReadOnly);
        EXPECT_EQ(store.problem(), SettingsProblem::DiskFull);
        EXPECT_EQ(store.getInt("m_BestScore"), 77);
        ASSERT_EQ(errors.lines.size(), 1u) << "warned once, at the start";
        EXPECT_NE(errors.lines[0].find("is full"), std::string::npos) << errors.lines[0];
        EXPECT_NE(errors.lines[0].find("nothing will be saved"), std::string::npos)
            << errors.lines[0];

        // From here 80 lives only in memory: the flush refuses it without a new line, the close
        // adds the second, and the reopened store reads 77 again.
        store.setInt("m_BestScore", 80);
        EXPECT_EQ(store.getInt("m_BestScore"), 80);
        EXPECT_FALSE(store.flush());
        EXPECT_EQ(errors.lines.size(), 1u) << "no line per flush";
        EXPECT_FALSE(store.close());
        ASSERT_EQ(errors.lines.size(), 2u);
        EXPECT_NE(errors.lines[1].find("the disk is full"), std::string::npos) << errors.lines[1];
    }
    disk.free();
    SettingsStore store;
    ASSERT_TRUE(store.open(data));
    EXPECT_EQ(store.access(), SettingsAccess::ReadWrite);
    EXPECT_EQ(store.getInt("m_BestScore"), 77) << "the stored progress is as it was";
}

TEST(SettingsDiskFullTest, AFreshStoreWhoseFirstWriteFindsTheDiskFullLeavesNoFileBehind) {
    SmallDisk disk(kSmallDiskBytes);
    if (!disk.mounted())
        GTEST_SKIP() << disk.whyNot();
    const std::filesystem::path data = disk.root() / "data";
    // Made while there is still room, so that the full disk is met by the store's own files and
    // not by the creation of their folder.
    std::filesystem::create_directories(data);
    disk.fill();
    {
        CapturedErrors errors;
        SettingsStore store;
        EXPECT_FALSE(store.open(data.string()));
        EXPECT_EQ(store.access(), SettingsAccess::InMemory);
        EXPECT_EQ(store.problem(), SettingsProblem::DiskFull);
        ASSERT_EQ(errors.lines.size(), 1u);
        EXPECT_NE(errors.lines[0].find("is full"), std::string::npos) << errors.lines[0];
        // Neither the database nor the `.new` file may remain, even while the store is still open
        // in memory.
        EXPECT_FALSE(std::filesystem::exists(data / "settings.db"));
        EXPECT_FALSE(std::filesystem::exists(data / "settings.db.new"));
        store.setInt("GAME_REMAING", 3);
        EXPECT_EQ(store.getInt("GAME_REMAING"), 3);
        EXPECT_FALSE(store.close());
        ASSERT_EQ(errors.lines.size(), 2u);
        EXPECT_NE(errors.lines[1].find("the disk is full"), std::string::npos) << errors.lines[1];
    }
    // Checked again after the close, which had a pending value and so one more occasion to create
    // the file.
    EXPECT_FALSE(std::filesystem::exists(data / "settings.db"));
    disk.free();
    SettingsStore store;
    ASSERT_TRUE(store.open(data.string()));
    EXPECT_EQ(store.access(), SettingsAccess::ReadWrite) << "a later launch starts afresh";
}

}  // namespace
}  // namespace stage
