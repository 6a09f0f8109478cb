#include "engine/settings/sqlite_handle.h"

namespace stage {

namespace {

// `path` as a "file:" URI: the characters a URI gives a meaning of its own are escaped.
std::string fileUri(const std::string& path, const char* query) {
    std::string uri = "file:";
    for (const char c : path) {
        if (c == '%' || c == '?' || c == '#') {
            static const char kHex[] = "0123456789ABCDEF";
            uri += '%';
            uri += kHex[static_cast<unsigned char>(c) >> 4];
            uri += kHex[static_cast<unsigned char>(c) & 0xF];
        } else {
            uri += c;
        }
    }
    return uri + query;
}

}  // namespace

SqliteConnection openSqliteConnection(const std::string& path, int& result, SqliteOpenMode mode) {
    sqlite3* raw = nullptr;
    // The store is used from the main thread only, so SQLite's own connection mutex is not
    // needed; extended codes let the caller tell a damaged file from an unreachable one.
    const int common = SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_EXRESCODE;
    switch (mode) {
        case SqliteOpenMode::ReadWrite:
            result = sqlite3_open_v2(path.c_str(), &raw,
                                     common | SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
            break;
        case SqliteOpenMode::ReadOnly:
            result = sqlite3_open_v2(path.c_str(), &raw, common | SQLITE_OPEN_READONLY, nullptr);
            break;
        case SqliteOpenMode::Immutable:
            result = sqlite3_open_v2(fileUri(path, "?immutable=1").c_str(), &raw,
                                     common | SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
            break;
    }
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
