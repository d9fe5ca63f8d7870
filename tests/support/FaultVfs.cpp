/*
 * Wraps SQLite's default file layer so that tests can make file operations fail and steer the
 * clock. Install puts the shim in front of the VFS below it; from then on xOpen gives SQLite a
 * FaultFile whose method table leads back here, and each method either returns an error code or
 * forwards the call to the real file. The controls at the end only change the globals at the top,
 * which the methods consult on each call. Install has to run before a database is opened, because
 * a connection keeps the VFS it was opened with.
 */
#include "FaultVfs.h"

#include <atomic>
#include <cstring>
#include <mutex>
#include <sqlite3.h>

namespace {

// The one armed fault, guarded by faultMutex. The operations of its kind are counted in `seen` and
// compared with `n`; `met` stays true once a failure was given.
struct Fault {
    bool armed = false;
    FaultKind kind = FaultKind::Read;
    int n = 0;
    bool persistent = false;
    int seen = 0;
    bool met = false;
};

std::mutex faultMutex;
Fault fault;
// Slept and advanced time are kept apart, in microseconds, so that SleptMs can report the busy
// waits alone while the clock adds both.
std::atomic<long long> sleptUs{0};
std::atomic<long long> advancedUs{0};
// A moment on the shim's clock, not a duration; 0 means that no lock is held.
std::atomic<long long> lockHeldUntilMs{0};
std::atomic<long long> databaseLimit{0};
std::atomic<int> journalsOpened{0};
// Null until Install, which also uses it as its mark of having run. Almost every function here
// dereferences it.
sqlite3_vfs *below = nullptr;

// Whether this operation of `kind` fails.
bool fails(FaultKind kind) {
    std::lock_guard lock(faultMutex);
    if (!fault.armed || fault.kind != kind)
        return false;
    ++fault.seen;
    // With n = 3, operations 1 and 2 pass and 3 fails; operation 4 passes again unless the fault
    // is persistent.
    const bool hit = fault.seen == fault.n || (fault.persistent && fault.seen > fault.n);
    fault.met = fault.met || hit;
    return hit;
}

// SQLite knows only the sqlite3_file pointer, which is cast back to this struct, so `base` must
// stay the first member.
struct FaultFile {
    sqlite3_file base;
    sqlite3_file *real; // the file of the VFS below, in the memory after this struct
    bool database;      // a main database file, not a journal
};

sqlite3_file *real(sqlite3_file *file) {
    return reinterpret_cast<FaultFile *>(file)->real;
}

int xClose(sqlite3_file *file) {
    return real(file)->pMethods->xClose(real(file));
}

int xRead(sqlite3_file *file, void *buffer, int amount, sqlite3_int64 offset) {
    if (fails(FaultKind::Read))
        return SQLITE_IOERR_READ;
    return real(file)->pMethods->xRead(real(file), buffer, amount, offset);
}

int xWrite(sqlite3_file *file, const void *buffer, int amount, sqlite3_int64 offset) {
    if (fails(FaultKind::Write))
        return SQLITE_IOERR_WRITE;
    // Write and DiskFull both count calls of xWrite. Only one kind is armed at a time, so a call
    // is counted at most once.
    if (fails(FaultKind::DiskFull))
        return SQLITE_FULL;
    const long long limit = databaseLimit;
    // Only growth is refused. With a limit of 8192, 4096 bytes at offset 4096 end exactly at the
    // limit and pass; at offset 8192 they end at 12288 and give SQLITE_FULL, unless the file
    // already is that long and the write merely replaces content.
    if (limit > 0 && reinterpret_cast<FaultFile *>(file)->database && offset + amount > limit) {
        sqlite3_int64 size = 0;
        real(file)->pMethods->xFileSize(real(file), &size);
        if (offset + amount > size)
            return SQLITE_FULL;
    }
    return real(file)->pMethods->xWrite(real(file), buffer, amount, offset);
}

int xTruncate(sqlite3_file *file, sqlite3_int64 size) {
    if (fails(FaultKind::Truncate))
        return SQLITE_IOERR_TRUNCATE;
    return real(file)->pMethods->xTruncate(real(file), size);
}

int xSync(sqlite3_file *file, int flags) {
    if (fails(FaultKind::Sync))
        return SQLITE_IOERR_FSYNC;
    return real(file)->pMethods->xSync(real(file), flags);
}

int xFileSize(sqlite3_file *file, sqlite3_int64 *size) {
    return real(file)->pMethods->xFileSize(real(file), size);
}

// Declared early because xLock needs the clock, which is built from the VFS functions further
// down.
long long shimNowMs();

int xLock(sqlite3_file *file, int level) {
    if (fails(FaultKind::Lock))
        return SQLITE_BUSY;
    // Checked after the armed fault, so requests made while the lock is held still count for
    // FaultKind::Lock.
    if (lockHeldUntilMs > 0 && shimNowMs() < lockHeldUntilMs)
        return SQLITE_BUSY;
    return real(file)->pMethods->xLock(real(file), level);
}

int xUnlock(sqlite3_file *file, int level) {
    return real(file)->pMethods->xUnlock(real(file), level);
}

int xCheckReservedLock(sqlite3_file *file, int *reserved) {
    return real(file)->pMethods->xCheckReservedLock(real(file), reserved);
}

int xFileControl(sqlite3_file *file, int op, void *arg) {
    return real(file)->pMethods->xFileControl(real(file), op, arg);
}

int xSectorSize(sqlite3_file *file) {
    return real(file)->pMethods->xSectorSize(real(file));
}

int xDeviceCharacteristics(sqlite3_file *file) {
    return real(file)->pMethods->xDeviceCharacteristics(real(file));
}

int xShmMap(sqlite3_file *file, int region, int size, int extend, void volatile **memory) {
    return real(file)->pMethods->xShmMap(real(file), region, size, extend, memory);
}

int xShmLock(sqlite3_file *file, int offset, int n, int flags) {
    return real(file)->pMethods->xShmLock(real(file), offset, n, flags);
}

void xShmBarrier(sqlite3_file *file) {
    real(file)->pMethods->xShmBarrier(real(file));
}

int xShmUnmap(sqlite3_file *file, int deleteFlag) {
    return real(file)->pMethods->xShmUnmap(real(file), deleteFlag);
}

// Pages that SQLite maps through here do not pass xRead, so Read faults neither count nor fail
// them.
int xFetch(sqlite3_file *file, sqlite3_int64 offset, int amount, void **pages) {
    return real(file)->pMethods->xFetch(real(file), offset, amount, pages);
}

int xUnfetch(sqlite3_file *file, sqlite3_int64 offset, void *page) {
    return real(file)->pMethods->xUnfetch(real(file), offset, page);
}

// One table of methods per version of the file below, so that SQLite never calls a method that
// the real file lacks.
sqlite3_io_methods methodsFor(int version) {
    sqlite3_io_methods methods{};
    methods.iVersion = version;
    methods.xClose = xClose;
    methods.xRead = xRead;
    methods.xWrite = xWrite;
    methods.xTruncate = xTruncate;
    methods.xSync = xSync;
    methods.xFileSize = xFileSize;
    methods.xLock = xLock;
    methods.xUnlock = xUnlock;
    methods.xCheckReservedLock = xCheckReservedLock;
    methods.xFileControl = xFileControl;
    methods.xSectorSize = xSectorSize;
    methods.xDeviceCharacteristics = xDeviceCharacteristics;
    if (version >= 2) {
        methods.xShmMap = xShmMap;
        methods.xShmLock = xShmLock;
        methods.xShmBarrier = xShmBarrier;
        methods.xShmUnmap = xShmUnmap;
    }
    if (version >= 3) {
        methods.xFetch = xFetch;
        methods.xUnfetch = xUnfetch;
    }
    return methods;
}

// Index is version minus 1. The tables are static because open files keep pointers to them.
sqlite3_io_methods methods[] = {methodsFor(1), methodsFor(2), methodsFor(3)};

int xOpen(sqlite3_vfs *, sqlite3_filename name, sqlite3_file *file, int flags, int *outFlags) {
    auto *own = reinterpret_cast<FaultFile *>(file);
    // The real file's state starts right behind this struct, in the room that Install reserves
    // through szOsFile.
    own->real = reinterpret_cast<sqlite3_file *>(own + 1);
    own->database = (flags & SQLITE_OPEN_MAIN_DB) != 0;
    // The store's own transactions: the journal of BankDB.db (a step that keeps a copy writes a
    // journal of the kept file in the same transaction).
    if ((flags & SQLITE_OPEN_MAIN_JOURNAL) && name &&
        std::strstr(name, "BankDB.db-journal") != nullptr)
        ++journalsOpened;
    const int rc = below->xOpen(below, name, own->real, flags, outFlags);
    const sqlite3_io_methods *realMethods = own->real->pMethods;
    // A null table is passed on as null, since SQLite calls xClose after a failed open only when
    // pMethods is set. Versions are clamped to 1..3: a file of version 4 would get the table at
    // index 2.
    own->base.pMethods =
        realMethods ? &methods[std::min(std::max(realMethods->iVersion, 1), 3) - 1] : nullptr;
    return rc;
}

int xDelete(sqlite3_vfs *, const char *name, int syncDir) {
    return below->xDelete(below, name, syncDir);
}

int xAccess(sqlite3_vfs *, const char *name, int flags, int *result) {
    return below->xAccess(below, name, flags, result);
}

int xFullPathname(sqlite3_vfs *, const char *name, int size, char *out) {
    return below->xFullPathname(below, name, size, out);
}

void *xDlOpen(sqlite3_vfs *, const char *name) {
    return below->xDlOpen(below, name);
}

void xDlError(sqlite3_vfs *, int size, char *message) {
    below->xDlError(below, size, message);
}

void (*xDlSym(sqlite3_vfs *, void *handle, const char *symbol))(void) {
    return below->xDlSym(below, handle, symbol);
}

void xDlClose(sqlite3_vfs *, void *handle) {
    below->xDlClose(below, handle);
}

int xRandomness(sqlite3_vfs *, int size, char *out) {
    return below->xRandomness(below, size, out);
}

// The busy waits: no real time passes, the shim's clock moves on.
int xSleep(sqlite3_vfs *, int microseconds) {
    // Returns the full time asked, so SQLite takes the wait as done.
    sleptUs += microseconds;
    return microseconds;
}

int xCurrentTimeInt64(sqlite3_vfs *, sqlite3_int64 *now) {
    const int rc = below->xCurrentTimeInt64(below, now);
    *now += (sleptUs + advancedUs) / 1000;
    return rc;
}

// Milliseconds in SQLite's Julian day count, not since 1970, so use it for differences and
// deadlines. The null VFS is fine because xCurrentTimeInt64 ignores that argument.
long long shimNowMs() {
    sqlite3_int64 now = 0;
    xCurrentTimeInt64(nullptr, &now);
    return now;
}

int xCurrentTime(sqlite3_vfs *vfs, double *now) {
    sqlite3_int64 ms = 0;
    const int rc = xCurrentTimeInt64(vfs, &ms);
    *now = double(ms) / 86400000.0;
    return rc;
}

int xGetLastError(sqlite3_vfs *, int size, char *out) {
    return below->xGetLastError ? below->xGetLastError(below, size, out) : 0;
}

int xSetSystemCall(sqlite3_vfs *, const char *name, sqlite3_syscall_ptr call) {
    return below->xSetSystemCall(below, name, call);
}

sqlite3_syscall_ptr xGetSystemCall(sqlite3_vfs *, const char *name) {
    return below->xGetSystemCall(below, name);
}

const char *xNextSystemCall(sqlite3_vfs *, const char *name) {
    return below->xNextSystemCall(below, name);
}

// SQLite keeps the pointer given at registration, so this must live as long as the process.
sqlite3_vfs shim{};

} // namespace

const char *FaultKindName(FaultKind kind) {
    switch (kind) {
    case FaultKind::Read:
        return "read";
    case FaultKind::Write:
        return "write";
    case FaultKind::DiskFull:
        return "disk full";
    case FaultKind::Truncate:
        return "truncate";
    case FaultKind::Sync:
        return "sync";
    case FaultKind::Lock:
        return "lock";
    }
    return "?";
}

namespace FaultVfs {

void Install() {
    if (below)
        return;
    sqlite3_initialize();
    // Must come before the registration below: afterwards the default would be the shim itself,
    // and each forwarded call would recurse without end.
    below = sqlite3_vfs_find(nullptr);
    shim.iVersion = 3;
    // SQLite allocates this many bytes per open file, enough for FaultFile plus the real file
    // behind it.
    shim.szOsFile = int(sizeof(FaultFile)) + below->szOsFile;
    shim.mxPathname = below->mxPathname;
    shim.zName = "tolva-fault";
    shim.xOpen = xOpen;
    shim.xDelete = xDelete;
    shim.xAccess = xAccess;
    shim.xFullPathname = xFullPathname;
    shim.xDlOpen = xDlOpen;
    shim.xDlError = xDlError;
    shim.xDlSym = xDlSym;
    shim.xDlClose = xDlClose;
    shim.xRandomness = xRandomness;
    shim.xSleep = xSleep;
    shim.xCurrentTime = xCurrentTime;
    shim.xGetLastError = xGetLastError;
    shim.xCurrentTimeInt64 = xCurrentTimeInt64;
    shim.xSetSystemCall = xSetSystemCall;
    shim.xGetSystemCall = xGetSystemCall;
    shim.xNextSystemCall = xNextSystemCall;
    sqlite3_vfs_register(&shim, /*makeDflt=*/1);
}

void Arm(FaultKind kind, int n, bool persistent) {
    std::lock_guard lock(faultMutex);
    // Replaces the whole record, so `seen` and `met` start afresh even when the same fault is
    // armed again.
    fault = Fault{true, kind, n, persistent, 0, false};
}

void Disarm() {
    std::lock_guard lock(faultMutex);
    // fails() returns before counting when nothing is armed, so Seen() stands still from here on.
    // The lock hold and the size limit are separate and stay in force.
    fault.armed = false;
}

bool Met() {
    std::lock_guard lock(faultMutex);
    return fault.met;
}

int Seen() {
    std::lock_guard lock(faultMutex);
    return fault.seen;
}

long long SleptMs() {
    return sleptUs / 1000;
}

long long NowMs() {
    return shimNowMs();
}

void AdvanceClock(long long ms) {
    advancedUs += ms * 1000;
}

void HoldLockFor(long long ms) {
    // The deadline is fixed now, and waits bring it nearer: after HoldLockFor(500), busy sleeps
    // adding up to 500 ms are enough to let the next request through.
    lockHeldUntilMs = ms > 0 ? shimNowMs() + ms : 0;
}

void LimitDatabaseSize(long long bytes) {
    databaseLimit = bytes;
}

int JournalsOpened() {
    // Counted in xOpen before the real open is tried, so failed attempts are included. Arm does
    // not reset it; compare values taken before and after a step.
    return journalsOpened;
}

} // namespace FaultVfs
