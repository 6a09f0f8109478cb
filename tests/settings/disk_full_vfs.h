// DiskFullVfs: SQLite's own file system with a switch that makes the disk full, for tests of
// what the store does when a write finds no room. While it is registered every new connection
// uses it; while the disk is full, writes to any file fail as the system's fail when no block
// is left: the data write is refused with ENOSPC (SQLite reports SQLITE_FULL) and a sync or a
// size change fails with ENOSPC (SQLite reports an I/O error). Reads work throughout.
#pragma once

namespace stage::testing {

class DiskFullVfs {
  public:
    // How the full disk shows itself.
    enum class Failure { Write, Sync };

    // Registers as the default file system.
    DiskFullVfs();
    // Unregisters; the connections made through it must be closed first.
    ~DiskFullVfs();
    DiskFullVfs(const DiskFullVfs&) = delete;
    DiskFullVfs& operator=(const DiskFullVfs&) = delete;

    void fill(Failure failure);
    void free();
};

}  // namespace stage::testing
