// SettingsStore: the key-value store that everything the game remembers between launches
// lives in (sound switch, best score, continues, account values, ...).
//
// One SQLite database file, "settings.db", in a data directory. Each key holds one typed value:
// bool, 32-bit int, float or string. A read names the type and a default; a key that is absent,
// or that holds a value of another type, reads as the default. Writes are visible to reads at
// once and reach the file at the next flush, which commits every pending value in one
// transaction (WAL journal, synchronous FULL): a process killed at any moment leaves the file
// intact with every flushed value in it.
//
// Damaged input never stops the game: a file that is corrupt or is not a database is renamed
// to "settings.db.corrupt-<unix seconds>" and a fresh file takes its place; a file or folder
// that is read-only is opened read-only, so the stored progress is read but nothing is saved; a
// directory that cannot be used at all leaves the store working in memory. In both of the last
// cases every flush reports false. Each such failure logs one line with the path.
//
// One process at a time: an open store holds the lock file "settings.lock" beside the database,
// and a store of another process on the same directory is refused (InUse, not logged: the
// caller says whether it stops) instead of fighting over the file. A flush that meets another
// writer's lock gives up at once (it runs in a frame) and keeps its values for a later flush
// (the host runtime retries every few ticks) and for close(), which waits a bounded time and
// logs one line naming the cause when even that fails.
//
// Main thread only (the engine's rule for settings); no locking.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <variant>

namespace stage {

struct SettingsDatabase;
class SettingsInstanceLock;

// What open() made of a directory.
enum class SettingsAccess {
    ReadWrite,  // the file is open: values are read and saved
    ReadOnly,   // the file or its folder is read-only: values are read, never saved
    InMemory,   // nothing usable: values live in memory only
    InUse,      // another open store holds the directory: values live in memory only
};

// Why values could not be saved, as the one log line names it.
enum class SettingsProblem { None, Locked, ReadOnly, DiskFull, InUse, Unusable, Other };

class SettingsStore {
  public:
    // The process-wide store. It opens lazily: the first read, write or flush opens
    // defaultDirectory() unless a host called open() before. It is never destroyed, so other
    // objects may use it during process exit; hosts call close() when they quit.
    static SettingsStore& shared();

    // A store of its own, not opened until used (tests and tools; the game uses shared()).
    SettingsStore();
    // Flushes and closes.
    ~SettingsStore();
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    // Flushes and closes any open file, then opens "settings.db" in `directory`, creating the
    // directory and the file as needed, and loads every stored value. True when the stored
    // values could be read (ReadWrite or ReadOnly; a damaged file set aside counts too); false
    // when the store could only start in memory (logged). access() says which.
    bool open(const std::string& directory);
    // Flushes pending values (waiting up to kFinalFlushWaitMs for another writer's lock) and
    // closes the file. False, with one log line naming the cause, when values were lost: the
    // final flush failed, or the store ran read-only or in memory with values set. A later read
    // or write reopens the same directory.
    bool close();

    // What the last open() found (ReadWrite before the first one). InUse is the one outcome
    // open() does not log: the caller says in its own line whether it stops or goes on.
    SettingsAccess access() const { return m_access; }
    // The process id of the store that holds the directory when access() is InUse, as its lock
    // file names it; empty when unknown or not InUse.
    const std::string& holderProcess() const { return m_holder; }
    // Why the last flush, or open(), could not save; None after a flush that succeeded.
    SettingsProblem problem() const { return m_problem; }
    // The words the log lines use for `problem` ("the disk is full", ...).
    static const char* describe(SettingsProblem problem);

    // "$XDG_DATA_HOME/wingbeat" when that variable holds an absolute path, otherwise
    // "$HOME/.local/share/wingbeat"; empty when neither variable is usable.
    static std::string defaultDirectory();
    // The user's data folder by the same rules, the one every host's folder lies in:
    // "$XDG_DATA_HOME", otherwise "$HOME/.local/share"; empty when neither is usable.
    static std::string dataHome();
    // The database file's path, or empty before the first open.
    std::string path() const { return m_path; }

    bool getBool(const std::string& key, bool defaultValue = false);
    int32_t getInt(const std::string& key, int32_t defaultValue = 0);
    float getFloat(const std::string& key, float defaultValue = 0.0f);
    std::string getString(const std::string& key, const std::string& defaultValue = {});

    // Each set replaces the key's value and type; the value reaches the file at the next flush.
    // A set that changes neither the key's type nor its value as stored (every NaN is one value;
    // 0.0 and -0.0 are two) leaves nothing to flush.
    void setBool(const std::string& key, bool value);
    void setInt(const std::string& key, int32_t value);
    void setFloat(const std::string& key, float value);
    void setString(const std::string& key, const std::string& value);

    // Commits every pending value in one transaction. True when they are all on disk (with none
    // pending: at once, touching no file); false when the store runs read-only or in memory, or
    // the commit failed (then they stay pending for the next flush). Another writer's lock is
    // waited for up to kFlushWaitMs. A run of failures logs once.
    bool flush();
    // Values that the last flush failed to save and that are still pending: a later flush
    // (the host runtime's retry) has something to do.
    bool hasUnsavedValues() const { return m_lastFlushFailed && !m_pendingKeys.empty(); }
    // Called after every flush that committed values to the file (the close's final one too),
    // so that a host whose file system is only a copy (a page's, kept in IndexedDB) writes the
    // copy through at once. Empty: none.
    void setFlushListener(std::function<void()> listener) { m_flushListener = std::move(listener); }

    // How long a flush during play waits for another writer's lock, and close() at the end,
    // milliseconds. A flush runs on the main thread inside a frame of 16.7 ms, so it never
    // waits: a locked file fails the flush at once and its values wait for a later one.
    static constexpr int kFlushWaitMs = 0;
    static constexpr int kFinalFlushWaitMs = 2000;

    // Whether a legacy settings file exists. This store never creates one, so: always false.
    bool legacyFileExists() const { return false; }

  private:
    using StoredValue = std::variant<bool, int32_t, float, std::string>;

    template <typename T>
    T read(const std::string& key, T defaultValue);
    void write(const std::string& key, StoredValue value);
    void openIfUnopened();
    // One flush that waits up to `waitMs` for a lock; `logEveryFailure` for the final one.
    bool flushWaiting(int waitMs, bool logEveryFailure);
    // Opens the database read-only after a read-write open found it read-only, or its disk
    // full (`why`, which close() names when values are lost).
    bool openReadOnly(SettingsProblem why);

    std::string m_directory;
    std::string m_path;
    std::string m_holder;   // the process id in the lock file of a directory InUse
    bool m_opened = false;  // open() ran since construction or close()
    std::unique_ptr<SettingsDatabase> m_database;  // null while working in memory
    std::unique_ptr<SettingsInstanceLock> m_lock;  // held while the directory is ours
    SettingsAccess m_access = SettingsAccess::ReadWrite;
    SettingsProblem m_problem = SettingsProblem::None;
    std::unordered_map<std::string, StoredValue> m_values;
    // Keys whose row in the file holds its value in another form than a set stores it (written
    // by hand or by another program), so that setting the value they read as still rewrites them.
    std::unordered_set<std::string> m_keysStoredOtherwise;
    std::unordered_set<std::string> m_pendingKeys;
    bool m_lastFlushFailed = false;
    std::function<void()> m_flushListener;
};

}  // namespace stage
