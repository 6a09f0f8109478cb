// Owners for SQLite connections and prepared statements, so that no handle outlives its use
// and none leaks on an early return.
//
// Internal to the settings module; only its sources and tests include it.
#pragma once

#include <sqlite3.h>

#include <memory>
#include <string>

namespace stage {

struct SqliteConnectionCloser {
    void operator()(sqlite3* connection) const { sqlite3_close_v2(connection); }
};
struct SqliteStatementFinalizer {
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};

// One open database connection, closed with sqlite3_close_v2 (which waits for statements still
// alive to be finalized, so owners may drop the two in either order).
using SqliteConnection = std::unique_ptr<sqlite3, SqliteConnectionCloser>;
// One prepared statement, finalized when dropped.
using SqliteStatement = std::unique_ptr<sqlite3_stmt, SqliteStatementFinalizer>;

// How a connection opens its file.
enum class SqliteOpenMode {
    ReadWrite,  // created when missing
    ReadOnly,   // reads the file and its write-ahead log; needs the log's index or room for it
    Immutable,  // reads the file alone, promising SQLite that nothing changes it
};

// Opens the database file at `path`. `result` receives SQLite's extended result code. A
// connection object can come back even on failure, carrying the error message; it is null
// only when SQLite could not allocate one.
SqliteConnection openSqliteConnection(const std::string& path, int& result,
                                      SqliteOpenMode mode = SqliteOpenMode::ReadWrite);

// Prepares one SQL statement; `persistent` tells SQLite it will be reused for the life of the
// connection. Null on failure, with the code in `result`.
SqliteStatement prepareSqliteStatement(sqlite3* connection, const char* sql, bool persistent,
                                       int& result);

// Runs one statement that returns no rows the caller needs. Returns SQLite's result code
// (SQLITE_OK on success).
int executeSqlite(sqlite3* connection, const char* sql);

// Resets a cached statement and clears its bindings when the scope ends, so the next use
// starts clean and no read transaction stays open behind a half-stepped statement.
class SqliteStatementUse {
  public:
    explicit SqliteStatementUse(sqlite3_stmt* statement) : m_statement(statement) {}
    SqliteStatementUse(const SqliteStatementUse&) = delete;
    SqliteStatementUse& operator=(const SqliteStatementUse&) = delete;
    ~SqliteStatementUse() {
        sqlite3_reset(m_statement);
        sqlite3_clear_bindings(m_statement);
    }

  private:
    sqlite3_stmt* m_statement;
};

// True for the result codes that mean the file's content is unusable (damaged pages or not a
// database at all), as opposed to a file that cannot be reached or written.
bool isSqliteContentDamaged(int result);

}  // namespace stage
