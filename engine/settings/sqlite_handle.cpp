#include "engine/settings/sqlite_handle.h"

namespace stage {

SqliteConnection openSqliteConnection(const std::string& path, int& result) {
    sqlite3* raw = nullptr;
    // The store is used from the main thread only, so SQLite's own connection mutex is not
    // needed; extended codes let the caller tell a damaged file from an unreachable one.
    const int flags =
        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_EXRESCODE;
    result = sqlite3_open_v2(path.c_str(), &raw, flags, nullptr);
    return SqliteConnection(raw);
}

SqliteStatement prepareSqliteStatement(sqlite3* connection, const char* sql, bool persistent,
                                       int& result) {
    sqlite3_stmt* raw = nullptr;
    const unsigned int flags = persistent ? SQLITE_PREPARE_PERSISTENT : 0;
    result = sqlite3_prepare_v3(connection, sql, -1, flags, &raw, nullptr);
    if (result != SQLITE_OK) {
        sqlite3_finalize(raw);
        return nullptr;
    }
    return SqliteStatement(raw);
}

int executeSqlite(sqlite3* connection, const char* sql) {
    int result = SQLITE_OK;
    SqliteStatement statement = prepareSqliteStatement(connection, sql, false, result);
    if (!statement)
        return result;
    do {
        result = sqlite3_step(statement.get());
    } while (result == SQLITE_ROW);
    return result == SQLITE_DONE ? SQLITE_OK : result;
}

bool isSqliteContentDamaged(int result) {
    const int primary = result & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

}  // namespace stage
