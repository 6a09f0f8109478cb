// A store whose folder and file are read-only: the player's progress is read, nothing is
// written, one line says so at the start and one at the close.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "engine/settings/settings_store.h"
#include "tests/settings/settings_test_support.h"

namespace stage {
namespace {

namespace fs = std::filesystem;

// The user and group "nobody": the super-user ignores file modes, so a test run as root reads
// the folder as this user instead.
constexpr uid_t kNobody = 65534;

// What the reading process found, as one line the parent compares.
std::string readAsOrdinaryUser(const std::string& directory) {
    if (geteuid() == 0 && (setgid(kNobody) != 0 || setuid(kNobody) != 0))
        return "cannot drop the super-user's rights";
    CapturedErrors errors;
    SettingsStore store;
    const bool opened = store.open(directory);
    std::string found = std::string("opened ") + (opened ? "yes" : "no") + ", read-only " +
                        (store.access() == SettingsAccess::ReadOnly ? "yes" : "no") + ", best " +
                        std::to_string(store.getInt("m_BestScore")) + ", continues " +
                        std::to_string(store.getInt("GAME_REMAING"));
    store.setInt("GAME_REMAING", 8);
    found += std::string(", flush ") + (store.flush() ? "saved" : "refused");
    found += ", reads back " + std::to_string(store.getInt("GAME_REMAING"));
    found += std::string(", close ") + (store.close() ? "saved" : "lost");
    found += ", lines " + std::to_string(errors.lines.size());
    for (const std::string& line : errors.lines) {
        found +=
            line.find("read-only") != std::string::npos ? ", names read-only" : ", other: " + line;
    }
    return found;
}

TEST(SettingsReadOnlyTest, ReadOnlyProgressIsReadAndTheLossIsToldAtStartAndAtClose) {
    ScratchDirectory dir;
    {
        SettingsStore store;
        ASSERT_TRUE(store.open(dir.str()));
        store.setInt("m_BestScore", 77);
        store.setInt("GAME_REMAING", 9);
    }
    const std::string before = readFile(dir.database());
    const auto readOnly = fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
    const auto readOnlyFolder =
        readOnly | fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec;
    for (const auto& entry : fs::directory_iterator(dir.path))
        fs::permissions(entry.path(), readOnly);
    fs::permissions(dir.path, readOnlyFolder);

    int report[2];
    ASSERT_EQ(pipe(report), 0);
    const pid_t reader = fork();
    ASSERT_NE(reader, -1);
    if (reader == 0) {
        const std::string found = readAsOrdinaryUser(dir.str());
        _exit(write(report[1], found.data(), found.size()) == static_cast<ssize_t>(found.size())
                  ? 0
                  : 1);
    }
    close(report[1]);
    std::string found;
    char chunk[256];
    for (ssize_t got; (got = read(report[0], chunk, sizeof chunk)) > 0;)
        found.append(chunk, static_cast<std::size_t>(got));
    close(report[0]);
    int status = 0;
    ASSERT_EQ(waitpid(reader, &status, 0), reader);
    fs::permissions(dir.path, fs::perms::owner_all);

    EXPECT_EQ(found,
              "opened yes, read-only yes, best 77, continues 9, flush refused, reads back 8, "
              "close lost, lines 2, names read-only, names read-only");
    EXPECT_EQ(readFile(dir.database()), before) << "the file was not touched";
}

}  // namespace
}  // namespace stage
