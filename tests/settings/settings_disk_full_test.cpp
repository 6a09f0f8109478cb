// A disk that fills up under the store: the flush fails as "disk full", whichever way the
// system reports it, keeps its values, and saves them once there is room again.
#include <gtest/gtest.h>

#include <string>

#include "engine/settings/settings_store.h"
#include "tests/settings/disk_full_vfs.h"
#include "tests/settings/settings_test_support.h"

namespace stage {
namespace {

using testing::DiskFullVfs;

// The same steps run for both ways a full disk shows itself, and both must end as DiskFull with
// one log line, though SQLite reports a failed sync as an I/O error.
TEST(SettingsDiskFullTest, AFullDiskIsNamedAndWhatItRefusedIsSavedOnceThereIsRoom) {
    const struct {
        const char* name;
        DiskFullVfs::Failure failure;
    } cases[] = {{"the write is refused", DiskFullVfs::Failure::Write},
                 {"the sync fails", DiskFullVfs::Failure::Sync}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchDirectory dir;
        // Registered before any store opens, so their connections go through it, and declared
        // before them, so it is destroyed after they have closed.
        DiskFullVfs disk;
        {
            SettingsStore store;
            ASSERT_TRUE(store.open(dir.str()));
            store.setInt("m_BestScore", 12);
            // Saved while there is room, so the failing flush has an older value, 12, to replace.
            ASSERT_TRUE(store.flush());

            CapturedErrors errors;
            disk.fill(c.failure);
            store.setInt("m_BestScore", 77);
            // Far more than SQLite's default page of 4096 bytes, so the flush has several pages to
            // write.
            store.setString("assess_url", std::string(20000, 'x'));
            EXPECT_FALSE(store.flush());
            EXPECT_EQ(store.problem(), SettingsProblem::DiskFull);
            ASSERT_EQ(errors.lines.size(), 1u);
            EXPECT_NE(errors.lines[0].find("the disk is full"), std::string::npos)
                << errors.lines[0];
            // The refused value still reads from memory.
            EXPECT_EQ(store.getInt("m_BestScore"), 77);

            disk.free();
            EXPECT_TRUE(store.flush());
        }
        // A new store shows that the values reached the file.
        SettingsStore store;
        ASSERT_TRUE(store.open(dir.str()));
        EXPECT_EQ(store.getInt("m_BestScore"), 77);
        EXPECT_EQ(store.getString("assess_url").size(), 20000u);
    }
}

TEST(SettingsDiskFullTest, AFinalFlushOnAFullDiskSaysSoInItsOneLine) {
    ScratchDirectory dir;
    DiskFullVfs disk;
    SettingsStore store;
    ASSERT_TRUE(store.open(dir.str()));
    store.setInt("GAME_REMAING", 3);
    disk.fill(DiskFullVfs::Failure::Write);
    CapturedErrors errors;
    // The close makes the first attempt to write this value, so no earlier failure has logged a
    // line.
    EXPECT_FALSE(store.close());
    ASSERT_EQ(errors.lines.size(), 1u);
    EXPECT_NE(errors.lines[0].find("the disk is full"), std::string::npos) << errors.lines[0];
    disk.free();
}

}  // namespace
}  // namespace stage
