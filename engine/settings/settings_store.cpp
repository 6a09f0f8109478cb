#include "engine/settings/settings_store.h"

#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <system_error>

#include "engine/base/log.h"
#include "engine/base/main_thread.h"
#include "engine/settings/instance_lock.h"
#include "engine/settings/sqlite_handle.h"

namespace stage {
namespace {

namespace fs = std::filesystem;

constexpr const char* kFileName = "settings.db";
constexpr const char* kDamagedInfix = ".corrupt-";
// Ends every log line that leaves the store working in memory.
constexpr const char* kInMemory = "settings stay in memory and are not saved";
// SQLite keeps a file's write-ahead log and its shared-memory index next to it under these
// suffixes.
constexpr const char* kLogSuffix = "-wal";
constexpr const char* kIndexSuffix = "-shm";
// SQLite's rollback journal, which a store in WAL mode never writes; one can only be left by a
// file that was deleted.
constexpr const char* kJournalSuffix = "-journal";
// A new store file is made under this name and renamed into place once it is whole.
constexpr const char* kDraftSuffix = ".new";

// One row per key. The kind column names the value's type, so a read can refuse a value of
// another type; WITHOUT ROWID keeps the rows in the key's own b-tree. The first flush of each
// open makes the table when it is missing, inside the flush's transaction: a new store's table
// and its first values are one synced commit, and a store that never saved holds no table.
constexpr const char* kCreateTableSql =
    "CREATE TABLE IF NOT EXISTS settings ("
    "key TEXT PRIMARY KEY NOT NULL, kind TEXT NOT NULL, value) WITHOUT ROWID";
constexpr const char* kTableExistsSql =
    "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = 'settings'";
constexpr const char* kLoadSql = "SELECT key, kind, value FROM settings";
constexpr const char* kUpsertSql =
    "INSERT OR REPLACE INTO settings (key, kind, value) VALUES (?1, ?2, ?3)";

constexpr const char* kKindNames[] = {"bool", "int", "float", "string"};

// The write-ahead log is folded back into the file once it holds this many pages (4 KiB each),
// and cut back to this many bytes when it starts over: a store of a few kilobytes keeps a log
// of about a hundred kilobytes, instead of SQLite's default of a thousand pages that are never
// given back.
constexpr const char* kCheckpointPagesSql = "PRAGMA wal_autocheckpoint=32";
constexpr const char* kLogSizeLimitSql = "PRAGMA journal_size_limit=131072";

// DiskFull: the file could not be opened for writing because its disk is full; it is read then.
enum class OpenOutcome { Opened, Damaged, DiskFull, Failed };
// Why a read-write open gives way to a read-only one.
constexpr const char* kReadOnlyFile = "the file is read-only";

// Runs a statement whose first result row carries one text (a pragma's answer).
int queryText(sqlite3* connection, const char* sql, std::string& answer) {
    int result = SQLITE_OK;
    SqliteStatement statement = prepareSqliteStatement(connection, sql, false, result);
    if (!statement)
        return result;
    result = sqlite3_step(statement.get());
    if (result == SQLITE_ROW) {
        const unsigned char* text = sqlite3_column_text(statement.get(), 0);
        answer = text ? reinterpret_cast<const char*>(text) : "";
        return SQLITE_OK;
    }
    return result == SQLITE_DONE ? SQLITE_OK : result;
}

std::string sqliteMessage(sqlite3* connection, int result) {
    const char* message = connection ? sqlite3_errmsg(connection) : sqlite3_errstr(result);
    return std::string(message) + ", code " + std::to_string(result);
}

// The system's error number behind SQLite's last I/O error, or 0. SQLite keeps it for the
// failing statement only when the error arose while the statement ran; one that arose while
// the commit wrote or synced the write-ahead log stays with the file that failed.
int systemError(sqlite3* connection) {
    if (const int error = sqlite3_system_errno(connection))
        return error;
    int error = 0;
    if (sqlite3_file_control(connection, "main", SQLITE_FCNTL_LAST_ERRNO, &error) == SQLITE_OK &&
        error != 0) {
        return error;
    }
    sqlite3_file* log = nullptr;
    if (sqlite3_file_control(connection, "main", SQLITE_FCNTL_JOURNAL_POINTER, &log) != SQLITE_OK ||
        !log || !log->pMethods) {
        return 0;
    }
    error = 0;
    return log->pMethods->xFileControl(log, SQLITE_FCNTL_LAST_ERRNO, &error) == SQLITE_OK ? error
                                                                                          : 0;
}

// What a failed step means for the player. SQLite reports some full disks and read-only files
// only as an I/O error; the system's error number tells them apart.
SettingsProblem classify(sqlite3* connection, int result) {
    const int primary = result & 0xff;
    if (primary == SQLITE_BUSY || primary == SQLITE_LOCKED)
        return SettingsProblem::Locked;
    // Growing the log's index (a file of 32 KiB a store opens in WAL mode) fails only when the
    // disk cannot hold it.
    if (primary == SQLITE_FULL || result == SQLITE_IOERR_SHMSIZE)
        return SettingsProblem::DiskFull;
    if (primary == SQLITE_READONLY)
        return SettingsProblem::ReadOnly;
    if ((primary == SQLITE_IOERR || primary == SQLITE_CANTOPEN) && connection) {
        const int error = systemError(connection);
        if (error == ENOSPC || error == EDQUOT)
            return SettingsProblem::DiskFull;
        if (error == EROFS || error == EACCES || error == EPERM)
            return SettingsProblem::ReadOnly;
    }
    return SettingsProblem::Other;
}

// "the disk is full (database or disk is full, code 13)".
std::string explain(sqlite3* connection, int result, SettingsProblem& problem) {
    problem = classify(connection, result);
    return std::string(SettingsStore::describe(problem)) + " (" +
           sqliteMessage(connection, result) + ")";
}

bool isWritable(const std::string& path) {
    return ::access(path.c_str(), W_OK) == 0;
}

// Picks a name for a damaged file that no earlier damaged file took.
std::string damagedName(const std::string& path) {
    const long long unixSeconds = static_cast<long long>(std::time(nullptr));
    const std::string base = path + kDamagedInfix + std::to_string(unixSeconds);
    std::string name = base;
    std::error_code ignored;
    for (int attempt = 2; fs::exists(name, ignored); ++attempt) {
        name = base + "-" + std::to_string(attempt);
    }
    return name;
}

// Moves the damaged file aside together with its write-ahead log, so the damaged content can
// still be examined as it was. The shared-memory index is only derived from the log and an
// empty log holds nothing, so those are deleted instead. Any step failing fails the whole.
bool setAside(const std::string& path, const std::string& newName, std::string& problem) {
    std::error_code error;
    fs::rename(path, newName, error);
    const std::string log = path + kLogSuffix;
    if (!error && fs::exists(log, error)) {
        if (fs::file_size(log, error) > 0) {
            fs::rename(log, newName + kLogSuffix, error);
        } else if (!error) {
            fs::remove(log, error);
        }
    }
    if (!error)
        fs::remove(path + kIndexSuffix, error);
    if (error)
        problem = error.message();
    return !error;
}

// Whether the file at `path` begins with SQLite's 16-byte header string.
bool holdsDatabaseHeader(const std::string& path) {
    static constexpr char kHeader[] = "SQLite format 3";  // with its NUL: the 16 bytes
    char start[sizeof kHeader] = {};
    std::ifstream file(path, std::ios::binary);
    return file.read(start, sizeof start) && std::memcmp(start, kHeader, sizeof kHeader) == 0;
}

// Makes an empty WAL database at `path`, where no file is. Turning a new file into a WAL
// database writes its header page; through SQLite's rollback journal that costs four syncs
// (the journal twice, its folder, the file). Written without a journal it costs one, and it is
// still all or nothing: the page is written under a draft name and renamed into place once it
// is on disk, so a crash leaves either no store file or a whole one. The folder itself is
// synced by the first commit, which creates the write-ahead log beside the file.
//
// On a full disk SQLite can answer that the file is in WAL mode although its page never reached
// the file; a draft without its header is therefore a failed creation, never renamed into place
// (an empty "settings.db" would be taken for a store by every later launch).
OpenOutcome createEmptyDatabase(const std::string& path, std::string& problem) {
    const std::string draft = path + kDraftSuffix;
    std::error_code error;
    fs::remove(draft, error);  // left by a crash during an earlier creation
    {
        int result = SQLITE_OK;
        SqliteConnection connection = openSqliteConnection(draft, result);
        std::string answer;
        const char* const steps[] = {"PRAGMA synchronous=FULL", "PRAGMA journal_mode=OFF"};
        for (const char* step : steps) {
            if (result == SQLITE_OK)
                result = executeSqlite(connection.get(), step);
        }
        if (result == SQLITE_OK)
            result = queryText(connection.get(), "PRAGMA journal_mode=WAL", answer);
        if (result != SQLITE_OK || answer != "wal") {
            problem = result != SQLITE_OK ? sqliteMessage(connection.get(), result)
                                          : "journal mode stays '" + answer + "'";
            const bool full = classify(connection.get(), result) == SettingsProblem::DiskFull;
            fs::remove(draft, error);
            return full ? OpenOutcome::DiskFull : OpenOutcome::Failed;
        }
    }
    if (!holdsDatabaseHeader(draft)) {
        problem = "the new file's first page could not be written";
        fs::remove(draft, error);
        return OpenOutcome::DiskFull;
    }
    // Companions of a file that was deleted: SQLite would read an old log into the new file.
    for (const char* suffix : {kLogSuffix, kIndexSuffix, kJournalSuffix}) {
        if (!error)
            fs::remove(path + suffix, error);
    }
    if (!error)
        fs::rename(draft, path, error);
    if (error) {
        problem = error.message();
        fs::remove(draft, error);
        return OpenOutcome::Failed;
    }
    return OpenOutcome::Opened;
}

}  // namespace

struct SettingsDatabase {
    // Declared first so that it is destroyed last: with the statements finalized first, the
    // connection closes at once instead of lingering until they are.
    SqliteConnection connection;
    SqliteStatement begin;
    SqliteStatement commit;
    SqliteStatement rollback;
    // Prepared by the first flush, once it has made the table when it was missing.
    SqliteStatement upsert;
};

namespace {

// The member types of SettingsStore, spelled out for the helpers here; passing the members to
// them checks that the two agree.
using Value = std::variant<bool, int32_t, float, std::string>;
using ValueMap = std::unordered_map<std::string, Value>;
using KeySet = std::unordered_set<std::string>;
// The kind column's names follow the order of the value's alternatives.
static_assert(std::size(kKindNames) == std::variant_size_v<Value>);

// Reads one row into `values`; rows of an unknown kind or with an out-of-range number are
// skipped, so a hand-edited file cannot smuggle a wrong type past a typed read. A row whose
// value is not in the form a set stores (a REAL that no float equals, a bool stored as 2, text
// under 'int') goes into `storedOtherwise`, so that setting the value it reads as rewrites it.
void loadRow(sqlite3_stmt* row, ValueMap& values, KeySet& storedOtherwise) {
    const auto* keyText = reinterpret_cast<const char*>(sqlite3_column_text(row, 0));
    const auto* kindText = reinterpret_cast<const char*>(sqlite3_column_text(row, 1));
    if (!keyText || !kindText)
        return;
    std::string key(keyText, static_cast<std::size_t>(sqlite3_column_bytes(row, 0)));
    const std::string kind = kindText;
    // Asked before any conversion below changes what it answers.
    const int type = sqlite3_column_type(row, 2);
    bool asStored = true;
    if (kind == kKindNames[0]) {
        const sqlite3_int64 number = sqlite3_column_int64(row, 2);
        asStored = type == SQLITE_INTEGER && (number == 0 || number == 1);
        values[key] = number != 0;
    } else if (kind == kKindNames[1]) {
        const sqlite3_int64 number = sqlite3_column_int64(row, 2);
        using Limits = std::numeric_limits<int32_t>;
        if (number < Limits::min() || number > Limits::max())
            return;
        asStored = type == SQLITE_INTEGER;
        values[key] = static_cast<int32_t>(number);
    } else if (kind == kKindNames[2]) {
        // SQLite has no NaN: binding one stores NULL, which therefore reads back as NaN.
        if (type == SQLITE_NULL) {
            values[key] = std::numeric_limits<float>::quiet_NaN();
        } else {
            const double real = sqlite3_column_double(row, 2);
            const float narrowed = static_cast<float>(real);
            asStored = type == SQLITE_FLOAT && static_cast<double>(narrowed) == real;
            values[key] = narrowed;
        }
    } else if (kind == kKindNames[3]) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(row, 2));
        asStored = type == SQLITE_TEXT;
        values[key] =
            std::string(text ? text : "", static_cast<std::size_t>(sqlite3_column_bytes(row, 2)));
    } else {
        return;
    }
    if (!asStored)
        storedOtherwise.insert(std::move(key));
}

// Whether setting `next` over `current` would leave the stored row as it is: the same kind and
// the same bound value. Every NaN is stored as NULL; -0.0 is stored with its sign.
bool storesTheSame(const Value& current, const Value& next) {
    if (current.index() != next.index())
        return false;
    if (const float* before = std::get_if<float>(&current)) {
        const float after = std::get<float>(next);
        if (std::isnan(*before) || std::isnan(after))
            return std::isnan(*before) && std::isnan(after);
        return *before == after && std::signbit(*before) == std::signbit(after);
    }
    return current == next;
}

OpenOutcome damaged(sqlite3* connection) {
    // Closing would otherwise copy the write-ahead log into the damaged file and delete it,
    // changing what is about to be set aside for examination.
    sqlite3_db_config(connection, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    return OpenOutcome::Damaged;
}

OpenOutcome fail(sqlite3* connection, int result, std::string& problem) {
    problem = sqliteMessage(connection, result);
    if (isSqliteContentDamaged(result))
        return damaged(connection);
    return classify(connection, result) == SettingsProblem::DiskFull ? OpenOutcome::DiskFull
                                                                     : OpenOutcome::Failed;
}

// Whether the settings table exists; a store that never saved has none.
int findTable(sqlite3* connection, bool& exists) {
    std::string count;
    const int result = queryText(connection, kTableExistsSql, count);
    exists = count == "1";
    return result;
}

// Opens the file (making it when absent, unless it is read-only), checks it, loads every value
// and, unless it is read-only, makes it a WAL database and prepares the statements a flush uses.
OpenOutcome openDatabase(const std::string& path, SqliteOpenMode mode,
                         std::unique_ptr<SettingsDatabase>& database, ValueMap& values,
                         KeySet& storedOtherwise, std::string& problem) {
    const bool writing = mode == SqliteOpenMode::ReadWrite;
    std::error_code error;
    if (writing && !fs::exists(path, error)) {
        const OpenOutcome created = createEmptyDatabase(path, problem);
        if (created != OpenOutcome::Opened)
            return created;
    }
    auto opened = std::make_unique<SettingsDatabase>();
    int result = SQLITE_OK;
    opened->connection = openSqliteConnection(path, result, mode);
    sqlite3* connection = opened->connection.get();
    if (result != SQLITE_OK)
        return fail(connection, result, problem);
    // A file SQLite could only open for reading is reported like a failed open, so the caller
    // opens it read-only on purpose.
    if (writing && sqlite3_db_readonly(connection, "main") == 1) {
        problem = kReadOnlyFile;
        return OpenOutcome::Failed;
    }

    // A file that is not a database fails at the first statement, which reads the header. The
    // synchronous mode comes first so that nothing this connection commits goes unsynced.
    result = writing ? executeSqlite(connection, "PRAGMA synchronous=FULL") : SQLITE_OK;
    if (result != SQLITE_OK)
        return fail(connection, result, problem);
    std::string answer;
    result =
        queryText(connection, writing ? "PRAGMA journal_mode=WAL" : "PRAGMA journal_mode", answer);
    if (result != SQLITE_OK)
        return fail(connection, result, problem);
    if (writing && answer != "wal") {
        problem = "journal mode stays '" + answer + "'";
        return OpenOutcome::Failed;
    }
    const char* const writingPragmas[] = {kCheckpointPagesSql, kLogSizeLimitSql};
    for (const char* pragma : writingPragmas) {
        result = writing ? executeSqlite(connection, pragma) : SQLITE_OK;
        if (result != SQLITE_OK)
            return fail(connection, result, problem);
    }
    result = queryText(connection, "PRAGMA quick_check", answer);
    if (result != SQLITE_OK)
        return fail(connection, result, problem);
    if (answer != "ok") {
        problem = "integrity check: " + answer;
        return damaged(connection);
    }

    ValueMap loaded;
    KeySet loadedOtherwise;
    bool tableExists = false;
    result = findTable(connection, tableExists);
    if (result != SQLITE_OK)
        return fail(connection, result, problem);
    if (tableExists) {
        SqliteStatement rows = prepareSqliteStatement(connection, kLoadSql, false, result);
        if (!rows)
            return fail(connection, result, problem);
        while ((result = sqlite3_step(rows.get())) == SQLITE_ROW)
            loadRow(rows.get(), loaded, loadedOtherwise);
        if (result != SQLITE_DONE)
            return fail(connection, result, problem);
    }

    const std::pair<SqliteStatement*, const char*> statements[] = {
        {&opened->begin, "BEGIN IMMEDIATE"},
        {&opened->commit, "COMMIT"},
        {&opened->rollback, "ROLLBACK"},
    };
    for (const auto& [statement, sql] : statements) {
        if (!writing)
            break;
        *statement = prepareSqliteStatement(connection, sql, true, result);
        if (!*statement)
            return fail(connection, result, problem);
    }

    database = std::move(opened);
    values = std::move(loaded);
    storedOtherwise = std::move(loadedOtherwise);
    return OpenOutcome::Opened;
}

int stepOnce(sqlite3_stmt* statement) {
    SqliteStatementUse use(statement);
    const int result = sqlite3_step(statement);
    return result == SQLITE_DONE ? SQLITE_OK : result;
}

int bindValue(sqlite3_stmt* statement, const Value& value) {
    int result = sqlite3_bind_text(statement, 2, kKindNames[value.index()], -1, SQLITE_STATIC);
    if (result != SQLITE_OK)
        return result;
    if (const bool* flag = std::get_if<bool>(&value))
        return sqlite3_bind_int(statement, 3, *flag ? 1 : 0);
    if (const int32_t* number = std::get_if<int32_t>(&value))
        return sqlite3_bind_int(statement, 3, *number);
    if (const float* real = std::get_if<float>(&value))
        return sqlite3_bind_double(statement, 3, *real);
    const std::string& text = std::get<std::string>(value);
    return sqlite3_bind_text64(statement, 3, text.data(), text.size(), SQLITE_STATIC, SQLITE_UTF8);
}

}  // namespace

SettingsStore& SettingsStore::shared() {
    requireMainThread("SettingsStore::shared");
    // Never destroyed: objects torn down at process exit may still read or write settings.
    static SettingsStore* const store = new SettingsStore;
    return *store;
}

SettingsStore::SettingsStore() = default;

SettingsStore::~SettingsStore() {
    close();
}

std::string SettingsStore::dataHome() {
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    // A relative XDG_DATA_HOME is invalid by the base-directory rules and is ignored.
    if (dataHome && dataHome[0] == '/')
        return dataHome;
    const char* home = std::getenv("HOME");
    if (home && home[0] != '\0')
        return (fs::path(home) / ".local" / "share").string();
    return {};
}

std::string SettingsStore::defaultDirectory() {
    const std::string home = dataHome();
    return home.empty() ? home : (fs::path(home) / "wingbeat").string();
}

const char* SettingsStore::describe(SettingsProblem problem) {
    switch (problem) {
        case SettingsProblem::None:
            return "no problem";
        case SettingsProblem::Locked:
            return "another process holds the database locked";
        case SettingsProblem::ReadOnly:
            return "the folder or the file is read-only";
        case SettingsProblem::DiskFull:
            return "the disk is full";
        case SettingsProblem::InUse:
            return "another running copy of the game uses this folder";
        case SettingsProblem::Unusable:
            return "the folder cannot be used";
        case SettingsProblem::Other:
            break;
    }
    return "the database reported an error";
}

bool SettingsStore::open(const std::string& directory) {
    requireMainThread("SettingsStore::open");
    close();
    m_opened = true;
    m_directory = directory;
    m_holder.clear();
    m_access = SettingsAccess::InMemory;
    m_problem = SettingsProblem::Unusable;
    if (directory.empty()) {
        m_path.clear();
        logError("settings: no data directory (XDG_DATA_HOME and HOME unset); %s", kInMemory);
        return false;
    }
    m_path = (fs::path(directory) / kFileName).string();

    std::error_code error;
    fs::create_directories(directory, error);
    if (error) {
        logError("settings: cannot create %s (%s); %s", directory.c_str(), error.message().c_str(),
                 kInMemory);
        return false;
    }

    SettingsInstanceLock::Outcome claim = SettingsInstanceLock::Outcome::Unlockable;
    std::string owner;
    m_lock = std::make_unique<SettingsInstanceLock>(directory, claim, owner);
    if (claim == SettingsInstanceLock::Outcome::HeldElsewhere) {
        // Not logged: the caller decides between refusing to start (the game's hosts) and going
        // on in memory, and says which in its own one line.
        m_lock.reset();
        m_access = SettingsAccess::InUse;
        m_problem = SettingsProblem::InUse;
        m_holder = owner;
        return false;
    }

    const bool fileExists = fs::exists(m_path, error);
    if (!isWritable(directory) || (fileExists && !isWritable(m_path)))
        return openReadOnly(SettingsProblem::ReadOnly);

    std::string problem;
    OpenOutcome outcome = openDatabase(m_path, SqliteOpenMode::ReadWrite, m_database, m_values,
                                       m_keysStoredOtherwise, problem);
    if (outcome == OpenOutcome::Damaged) {
        const std::string newName = damagedName(m_path);
        std::string moveProblem;
        if (!setAside(m_path, newName, moveProblem)) {
            logError("settings: %s is damaged (%s) and cannot be set aside (%s); %s",
                     m_path.c_str(), problem.c_str(), moveProblem.c_str(), kInMemory);
            return false;
        }
        logError("settings: %s is damaged (%s); set aside as %s, starting a fresh store",
                 m_path.c_str(), problem.c_str(), newName.c_str());
        outcome = openDatabase(m_path, SqliteOpenMode::ReadWrite, m_database, m_values,
                               m_keysStoredOtherwise, problem);
    }
    if (outcome != OpenOutcome::Opened && problem == kReadOnlyFile) {
        // A file that cannot be written still holds the player's progress.
        m_database.reset();
        return openReadOnly(SettingsProblem::ReadOnly);
    }
    if (outcome == OpenOutcome::DiskFull) {
        // So does a file on a full disk: the player plays on, warned that nothing is saved.
        m_database.reset();
        return openReadOnly(SettingsProblem::DiskFull);
    }
    if (outcome != OpenOutcome::Opened) {
        logError("settings: cannot use %s (%s); %s", m_path.c_str(), problem.c_str(), kInMemory);
        return false;
    }
    m_access = SettingsAccess::ReadWrite;
    m_problem = SettingsProblem::None;
    return true;
}

bool SettingsStore::openReadOnly(SettingsProblem why) {
    m_problem = why;
    const bool diskFull = why == SettingsProblem::DiskFull;
    std::error_code error;
    if (!fs::exists(m_path, error)) {
        logError(diskFull ? "settings: the disk that holds %s is full, and it holds no settings "
                            "yet; %s"
                          : "settings: %s is read-only and holds no settings yet; %s",
                 m_directory.c_str(), kInMemory);
        return false;
    }
    std::string problem;
    // The log's index cannot be made in a read-only folder; the file alone is read then.
    OpenOutcome outcome = openDatabase(m_path, SqliteOpenMode::ReadOnly, m_database, m_values,
                                       m_keysStoredOtherwise, problem);
    if (outcome != OpenOutcome::Opened) {
        outcome = openDatabase(m_path, SqliteOpenMode::Immutable, m_database, m_values,
                               m_keysStoredOtherwise, problem);
    }
    if (outcome != OpenOutcome::Opened) {
        m_database.reset();
        logError("settings: cannot read %s (%s); %s", m_path.c_str(), problem.c_str(), kInMemory);
        return false;
    }
    m_access = SettingsAccess::ReadOnly;
    logError(diskFull ? "settings: the disk that holds %s is full: the stored progress is read, "
                        "but nothing will be saved"
                      : "settings: %s is read-only: the stored progress is read, but nothing "
                        "will be saved",
             m_path.c_str());
    return true;
}

bool SettingsStore::close() {
    requireMainThread("SettingsStore::close");
    bool saved = true;
    if (m_opened && !m_pendingKeys.empty()) {
        if (m_database && m_access == SettingsAccess::ReadWrite) {
            saved = flushWaiting(kFinalFlushWaitMs, true);
        } else {
            saved = false;
            logError("settings: %zu values set in this run are lost: %s (%s)", m_pendingKeys.size(),
                     describe(m_problem), m_path.empty() ? "no data directory" : m_path.c_str());
        }
    }
    m_database.reset();
    m_lock.reset();
    m_values.clear();
    m_keysStoredOtherwise.clear();
    m_pendingKeys.clear();
    m_opened = false;
    m_lastFlushFailed = false;
    m_access = SettingsAccess::ReadWrite;
    m_problem = SettingsProblem::None;
    return saved;
}

void SettingsStore::openIfUnopened() {
    if (!m_opened)
        open(m_directory.empty() ? defaultDirectory() : m_directory);
}

template <typename T>
T SettingsStore::read(const std::string& key, T defaultValue) {
    openIfUnopened();
    const auto found = m_values.find(key);
    if (found == m_values.end())
        return defaultValue;
    const T* value = std::get_if<T>(&found->second);
    return value ? *value : defaultValue;
}

void SettingsStore::write(const std::string& key, StoredValue value) {
    openIfUnopened();
    const auto held = m_values.find(key);
    // The launch sets the same values every time: a set that would store what the row holds
    // already has nothing to save.
    if (held != m_values.end() && storesTheSame(held->second, value) &&
        m_keysStoredOtherwise.count(key) == 0) {
        return;
    }
    m_values[key] = std::move(value);
    m_keysStoredOtherwise.erase(key);
    m_pendingKeys.insert(key);
}

bool SettingsStore::getBool(const std::string& key, bool defaultValue) {
    requireMainThread("SettingsStore::getBool");
    return read<bool>(key, defaultValue);
}
int32_t SettingsStore::getInt(const std::string& key, int32_t defaultValue) {
    requireMainThread("SettingsStore::getInt");
    return read<int32_t>(key, defaultValue);
}
float SettingsStore::getFloat(const std::string& key, float defaultValue) {
    requireMainThread("SettingsStore::getFloat");
    return read<float>(key, defaultValue);
}
std::string SettingsStore::getString(const std::string& key, const std::string& defaultValue) {
    requireMainThread("SettingsStore::getString");
    return read<std::string>(key, defaultValue);
}

void SettingsStore::setBool(const std::string& key, bool value) {
    requireMainThread("SettingsStore::setBool");
    write(key, StoredValue(std::in_place_type<bool>, value));
}
void SettingsStore::setInt(const std::string& key, int32_t value) {
    requireMainThread("SettingsStore::setInt");
    write(key, StoredValue(std::in_place_type<int32_t>, value));
}
void SettingsStore::setFloat(const std::string& key, float value) {
    requireMainThread("SettingsStore::setFloat");
    write(key, StoredValue(std::in_place_type<float>, value));
}
void SettingsStore::setString(const std::string& key, const std::string& value) {
    requireMainThread("SettingsStore::setString");
    write(key, StoredValue(std::in_place_type<std::string>, value));
}

bool SettingsStore::flush() {
    requireMainThread("SettingsStore::flush");
    openIfUnopened();
    return flushWaiting(kFlushWaitMs, false);
}

bool SettingsStore::flushWaiting(int waitMs, bool logEveryFailure) {
    if (!m_database || m_access != SettingsAccess::ReadWrite)
        return false;  // read-only or in memory; open() logged why
    if (m_pendingKeys.empty())
        return true;

    sqlite3* connection = m_database->connection.get();
    // SQLite retries a locked database with growing pauses until this much time has passed.
    sqlite3_busy_timeout(connection, waitMs);
    int result = stepOnce(m_database->begin.get());
    const bool makesTable = !m_database->upsert;
    if (result == SQLITE_OK && makesTable)
        result = executeSqlite(connection, kCreateTableSql);
    if (result == SQLITE_OK && makesTable)
        m_database->upsert = prepareSqliteStatement(connection, kUpsertSql, true, result);
    for (auto key = m_pendingKeys.begin(); result == SQLITE_OK && key != m_pendingKeys.end();
         ++key) {
        sqlite3_stmt* upsert = m_database->upsert.get();
        SqliteStatementUse use(upsert);
        result =
            sqlite3_bind_text64(upsert, 1, key->data(), key->size(), SQLITE_STATIC, SQLITE_UTF8);
        if (result == SQLITE_OK)
            result = bindValue(upsert, m_values.at(*key));
        if (result == SQLITE_OK)
            result = sqlite3_step(upsert);
        if (result == SQLITE_DONE)
            result = SQLITE_OK;
    }
    if (result == SQLITE_OK)
        result = stepOnce(m_database->commit.get());
    if (result != SQLITE_OK) {
        const std::string cause = explain(connection, result, m_problem);
        // A failed COMMIT can leave the transaction open; it must not swallow later flushes.
        if (!sqlite3_get_autocommit(connection))
            stepOnce(m_database->rollback.get());
        // The table this flush made went with it.
        if (makesTable)
            m_database->upsert.reset();
        if (logEveryFailure) {
            logError("settings: %zu values could not be saved to %s when it closed: %s",
                     m_pendingKeys.size(), m_path.c_str(), cause.c_str());
        } else if (!m_lastFlushFailed) {
            logError("settings: flush of %zu values to %s failed: %s; they stay pending",
                     m_pendingKeys.size(), m_path.c_str(), cause.c_str());
        }
        m_lastFlushFailed = true;
        return false;
    }
    m_pendingKeys.clear();
    m_lastFlushFailed = false;
    m_problem = SettingsProblem::None;
    if (m_flushListener)
        m_flushListener();
    return true;
}

}  // namespace stage
