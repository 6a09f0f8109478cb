/*
 * Puts an SQLite VFS in front of the default one that passes calls through until told to behave as
 * if the disk were full. Constructing DiskFullVfs registers the shim as the default, so
 * connections opened afterwards without naming a VFS go through it; destroying it makes the real
 * one the default again. Each opened file pairs a shim header with the real file, and the shim's
 * functions forward to that real file. The switch set by fill and free is process-wide state that
 * the file functions read at each call, so it also acts on files already open.
 */
#include "tests/settings/disk_full_vfs.h"

#include <sqlite3.h>

#include <cerrno>
#include <cstring>

namespace stage::testing {
namespace {

constexpr const char* kVfsName = "wingbeat-disk-full";

// The callbacks read this one global state, so only one DiskFullVfs can usefully exist at a time.
struct Shared {
    sqlite3_vfs* real = nullptr;
    bool full = false;
    // Read only while `full` is set; it chooses whether writes or syncs are the calls that fail.
    DiskFullVfs::Failure failure = DiskFullVfs::Failure::Write;
    // Stays set after the first made-up failure until free() clears it; 0 means that the shim has
    // reported none.
    int lastErrno = 0;
};
Shared g_shared;
// SQLite keeps the pointer it is given at registration, so this has to outlive the registration
// and cannot be a local.
sqlite3_vfs g_vfs;

// A file of the shim: SQLite's real file follows it in the same allocation.
struct ShimFile {
    // Must stay the first member: SQLite only knows a sqlite3_file pointer, and realOf casts that
    // back to the ShimFile.
    sqlite3_file base;
    sqlite3_file* real;
};

sqlite3_file* realOf(sqlite3_file* file) {
    return reinterpret_cast<ShimFile*>(file)->real;
}

// Records the error number in both places it may be read from and hands back the caller's SQLite
// code, since each operation reports a full disk with a different one.
int noRoom(int code) {
    g_shared.lastErrno = ENOSPC;
    errno = ENOSPC;
    return code;
}

int shimClose(sqlite3_file* f) {
    sqlite3_file* real = realOf(f);
    // A real file without methods was never opened, so there is nothing to close.
    return real->pMethods ? real->pMethods->xClose(real) : SQLITE_OK;
}
int shimRead(sqlite3_file* f, void* data, int amount, sqlite3_int64 offset) {
    return realOf(f)->pMethods->xRead(realOf(f), data, amount, offset);
}
int shimWrite(sqlite3_file* f, const void* data, int amount, sqlite3_int64 offset) {
    // In Sync mode writes still succeed, so the failure shows up only when the data is to be made
    // durable.
    if (g_shared.full && g_shared.failure == DiskFullVfs::Failure::Write)
        return noRoom(SQLITE_FULL);
    return realOf(f)->pMethods->xWrite(realOf(f), data, amount, offset);
}
int shimTruncate(sqlite3_file* f, sqlite3_int64 size) {
    // Unlike write and sync, truncating fails in both modes.
    if (g_shared.full)
        return noRoom(SQLITE_IOERR_TRUNCATE);
    return realOf(f)->pMethods->xTruncate(realOf(f), size);
}
int shimSync(sqlite3_file* f, int flags) {
    if (g_shared.full && g_shared.failure == DiskFullVfs::Failure::Sync)
        return noRoom(SQLITE_IOERR_FSYNC);
    return realOf(f)->pMethods->xSync(realOf(f), flags);
}
int shimFileSize(sqlite3_file* f, sqlite3_int64* size) {
    return realOf(f)->pMethods->xFileSize(realOf(f), size);
}
int shimLock(sqlite3_file* f, int level) {
    return realOf(f)->pMethods->xLock(realOf(f), level);
}
int shimUnlock(sqlite3_file* f, int level) {
    return realOf(f)->pMethods->xUnlock(realOf(f), level);
}
int shimCheckReservedLock(sqlite3_file* f, int* out) {
    return realOf(f)->pMethods->xCheckReservedLock(realOf(f), out);
}
int shimFileControl(sqlite3_file* f, int op, void* arg) {
    // The error number of the last failed call, as the system's own file answers it.
    if (op == SQLITE_FCNTL_LAST_ERRNO && g_shared.lastErrno != 0) {
        *static_cast<int*>(arg) = g_shared.lastErrno;
        return SQLITE_OK;
    }
    // Other operations, and this one while no failure has been made up, get the real file's
    // answer.
    return realOf(f)->pMethods->xFileControl(realOf(f), op, arg);
}
int shimSectorSize(sqlite3_file* f) {
    return realOf(f)->pMethods->xSectorSize(realOf(f));
}
int shimDeviceCharacteristics(sqlite3_file* f) {
    return realOf(f)->pMethods->xDeviceCharacteristics(realOf(f));
}
int shimShmMap(sqlite3_file* f, int region, int size, int extend, void volatile** out) {
    return realOf(f)->pMethods->xShmMap(realOf(f), region, size, extend, out);
}
int shimShmLock(sqlite3_file* f, int offset, int n, int flags) {
    return realOf(f)->pMethods->xShmLock(realOf(f), offset, n, flags);
}
void shimShmBarrier(sqlite3_file* f) {
    realOf(f)->pMethods->xShmBarrier(realOf(f));
}
int shimShmUnmap(sqlite3_file* f, int deleteFlag) {
    return realOf(f)->pMethods->xShmUnmap(realOf(f), deleteFlag);
}
int shimFetch(sqlite3_file* f, sqlite3_int64 offset, int amount, void** out) {
    return realOf(f)->pMethods->xFetch(realOf(f), offset, amount, out);
}
int shimUnfetch(sqlite3_file* f, sqlite3_int64 offset, void* page) {
    return realOf(f)->pMethods->xUnfetch(realOf(f), offset, page);
}

// The entries are matched by position, so their order must follow sqlite3_io_methods. Version 3
// tells SQLite that the shared memory functions and the fetch pair at the end are present.
const sqlite3_io_methods kShimMethods = {
    3,
    shimClose,
    shimRead,
    shimWrite,
    shimTruncate,
    shimSync,
    shimFileSize,
    shimLock,
    shimUnlock,
    shimCheckReservedLock,
    shimFileControl,
    shimSectorSize,
    shimDeviceCharacteristics,
    shimShmMap,
    shimShmLock,
    shimShmBarrier,
    shimShmUnmap,
    shimFetch,
    shimUnfetch,
};

int shimOpen(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags) {
    auto* shim = reinterpret_cast<ShimFile*>(file);
    // The real file starts right behind the header, in the room that szOsFile reserved for it.
    shim->real = reinterpret_cast<sqlite3_file*>(shim + 1);
    shim->base.pMethods = nullptr;
    // Clearing the memory makes the test of pMethods below reliable even if the real xOpen returns
    // without setting it.
    std::memset(shim->real, 0, static_cast<std::size_t>(g_shared.real->szOsFile));
    const int result = g_shared.real->xOpen(g_shared.real, name, shim->real, flags, outFlags);
    // SQLite calls xClose exactly when pMethods is set, even after a failed open. Copying the real
    // file's state here closes it when it needs closing and not otherwise.
    if (shim->real->pMethods)
        shim->base.pMethods = &kShimMethods;
    return result;
}
int shimDelete(sqlite3_vfs*, const char* name, int syncDir) {
    // The real VFS is passed in place of the shim, because its functions may rely on fields of
    // their own structure.
    return g_shared.real->xDelete(g_shared.real, name, syncDir);
}
int shimAccess(sqlite3_vfs*, const char* name, int flags, int* out) {
    return g_shared.real->xAccess(g_shared.real, name, flags, out);
}
int shimFullPathname(sqlite3_vfs*, const char* name, int size, char* out) {
    return g_shared.real->xFullPathname(g_shared.real, name, size, out);
}
void* shimDlOpen(sqlite3_vfs*, const char* name) {
    return g_shared.real->xDlOpen(g_shared.real, name);
}
void shimDlError(sqlite3_vfs*, int size, char* out) {
    g_shared.real->xDlError(g_shared.real, size, out);
}
// The declarator reads from the inside: a function taking the VFS, a library handle and a symbol
// name, which returns a pointer to a function.
void (*shimDlSym(sqlite3_vfs*, void* handle, const char* symbol))(void) {
    return g_shared.real->xDlSym(g_shared.real, handle, symbol);
}
void shimDlClose(sqlite3_vfs*, void* handle) {
    g_shared.real->xDlClose(g_shared.real, handle);
}
int shimRandomness(sqlite3_vfs*, int size, char* out) {
    return g_shared.real->xRandomness(g_shared.real, size, out);
}
int shimSleep(sqlite3_vfs*, int microseconds) {
    return g_shared.real->xSleep(g_shared.real, microseconds);
}
int shimCurrentTime(sqlite3_vfs*, double* out) {
    return g_shared.real->xCurrentTime(g_shared.real, out);
}
// The error number SQLite reads back after an I/O error: the one this shim made up, if any.
int shimGetLastError(sqlite3_vfs*, int, char*) {
    return g_shared.lastErrno != 0 ? g_shared.lastErrno : errno;
}
int shimCurrentTimeInt64(sqlite3_vfs*, sqlite3_int64* out) {
    return g_shared.real->xCurrentTimeInt64(g_shared.real, out);
}

}  // namespace

DiskFullVfs::DiskFullVfs() {
    g_shared = Shared{};
    // A null name asks for the current default. This must come before the registration below, or
    // the shim would find itself and forward its calls to itself without end.
    g_shared.real = sqlite3_vfs_find(nullptr);
    g_vfs = sqlite3_vfs{};
    // Version 2 is the one that adds xCurrentTimeInt64; SQLite would not call it under version 1.
    g_vfs.iVersion = 2;
    // SQLite allocates this many bytes per file, so it has to cover the header and the real file
    // behind it.
    g_vfs.szOsFile = static_cast<int>(sizeof(ShimFile)) + g_shared.real->szOsFile;
    g_vfs.mxPathname = g_shared.real->mxPathname;
    g_vfs.zName = kVfsName;
    g_vfs.xOpen = shimOpen;
    g_vfs.xDelete = shimDelete;
    g_vfs.xAccess = shimAccess;
    g_vfs.xFullPathname = shimFullPathname;
    g_vfs.xDlOpen = shimDlOpen;
    g_vfs.xDlError = shimDlError;
    g_vfs.xDlSym = shimDlSym;
    g_vfs.xDlClose = shimDlClose;
    g_vfs.xRandomness = shimRandomness;
    g_vfs.xSleep = shimSleep;
    g_vfs.xCurrentTime = shimCurrentTime;
    g_vfs.xGetLastError = shimGetLastError;
    g_vfs.xCurrentTimeInt64 = shimCurrentTimeInt64;
    // The 1 makes the shim the default VFS.
    sqlite3_vfs_register(&g_vfs, 1);
}

DiskFullVfs::~DiskFullVfs() {
    sqlite3_vfs_unregister(&g_vfs);
    // The real VFS was never unregistered; registering it again is allowed and makes it the
    // default. Connections opened through the shim should be closed before this, as they still
    // refer to g_vfs.
    sqlite3_vfs_register(g_shared.real, 1);
}

void DiskFullVfs::fill(Failure failure) {
    g_shared.full = true;
    g_shared.failure = failure;
}

void DiskFullVfs::free() {
    g_shared.full = false;
    // Without this, later errors of the real file would still be reported as a full disk.
    g_shared.lastErrno = 0;
}

}  // namespace stage::testing
