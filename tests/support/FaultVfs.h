// A SQLite VFS for the tests that fails the N-th file operation of a chosen kind, the way
// SQLite's own tests inject faults: a thin shim over the VFS that was the default, registered as
// the new default, so the program's own sqlite3_open of "BankDB.db" goes through it unchanged.
//
// Unarmed, the shim only passes every call on. Armed with (kind, n), it counts the operations of
// that kind on every file SQLite opens (the database and its journal) and fails the n-th one, or
// with `persistent` the n-th and every later one (a device that has gone). A fault loop arms
// n = 1, 2, 3, ... until an operation runs to its end without meeting the fault.
//
// The shim also keeps a clock of its own for the busy waits: a sleep that SQLite asks of the VFS
// (the busy timeout's waits) returns at once and moves the shim's clock on by the time asked,
// so a store that stays locked costs the tests no real time, and the store's deadlines, read
// from the VFS's clock, still pass as they would.
#pragma once

enum class FaultKind {
    Read,     // xRead gives SQLITE_IOERR_READ
    Write,    // xWrite gives SQLITE_IOERR_WRITE
    DiskFull, // xWrite gives SQLITE_FULL
    Truncate, // xTruncate gives SQLITE_IOERR_TRUNCATE
    Sync,     // xSync gives SQLITE_IOERR_FSYNC
    Lock,     // xLock gives SQLITE_BUSY, as when another program holds the lock
};

const char *FaultKindName(FaultKind kind);

namespace FaultVfs {

// Registers the shim as the default VFS, once per process.
void Install();
// From now on the n-th operation of `kind` fails (n counted from 1), and with `persistent`
// every later one too.
void Arm(FaultKind kind, int n, bool persistent = false);
// No more faults; the counts stay readable.
void Disarm();
// Whether an armed fault was given since the last Arm.
bool Met();
// How many operations of the armed kind were seen since the last Arm.
int Seen();
// Milliseconds that the busy waits slept on the shim's clock, since Install.
long long SleptMs();
// The shim's clock now, in milliseconds (the VFS's own clock plus the waits slept and the time
// moved on by AdvanceClock).
long long NowMs();
// Moves the shim's clock on, as work that took that long would (not counted as slept).
void AdvanceClock(long long ms);
// Another program that holds the store's lock for `ms` more milliseconds of the shim's clock:
// until then every lock request gives SQLITE_BUSY. 0 lets go at once.
void HoldLockFor(long long ms);

// A disk that fills up: a write that would make a database file (not a journal) larger than
// `bytes` gives SQLITE_FULL; 0 lifts the limit.
void LimitDatabaseSize(long long bytes);
// How many rollback journals of BankDB.db were opened since Install: one for every write
// transaction on the store.
int JournalsOpened();

} // namespace FaultVfs
