// Helpers shared by the settings tests: a scratch data directory, a file reader, a log capture
// and a watch on a store file's commits.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/base/log.h"
#include "engine/settings/sqlite_handle.h"
#include "tests/support/scratch_directory.h"

namespace stage {

// A scratch directory for one store; its database file is database().
struct ScratchDirectory : testing::ScratchDirectory {
    ScratchDirectory() : testing::ScratchDirectory("settings") {}
    std::filesystem::path database() const { return path / "settings.db"; }
};

// The whole content of a file; empty when it cannot be read.
inline std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Collects the error lines logged while it lives.
struct CapturedErrors {
    std::vector<std::string> lines;
    CapturedErrors() {
        setLogSink([this](LogLevel level, std::string_view line) {
            if (level == LogLevel::Error)
                lines.emplace_back(line);
        });
    }
    ~CapturedErrors() { setLogSink({}); }
};

// Tells whether anything was committed to a store file since the last look, through a
// connection of its own: SQLite changes that connection's data_version whenever another one
// commits to the file.
class CommitWatch {
  public:
    explicit CommitWatch(const std::filesystem::path& database) {
        int result = SQLITE_OK;
        m_connection = openSqliteConnection(database.string(), result);
        EXPECT_EQ(result, SQLITE_OK) << database;
        m_version = version();
    }
    // True when a commit reached the file since the watch began or since the last call.
    bool sawCommit() {
        const long long now = version();
        const bool changed = now != m_version;
        m_version = now;
        return changed;
    }

  private:
    long long version() {
        int result = SQLITE_OK;
        SqliteStatement query =
            prepareSqliteStatement(m_connection.get(), "PRAGMA data_version", false, result);
        EXPECT_TRUE(query && sqlite3_step(query.get()) == SQLITE_ROW) << result;
        return query ? sqlite3_column_int64(query.get(), 0) : -1;
    }

    SqliteConnection m_connection;
    long long m_version = 0;
};

}  // namespace stage
