// The only way into BankDB.db. Every operation opens the file under its bare relative name (in
// the current working directory), runs one statement and closes it again; nothing is kept
// between calls. Values reach SQLite only as bound parameters. The one exception is a
// StoreTransaction (below): while it lives, the operations run on its connection, inside its
// transaction.
//
// Neither the columns read nor the binding of values is derived from the statement: the caller
// names a table kind, and the kind (with the operation letter of a write) decides both.
// Operations never throw for store failures: reads give no rows, writes give -1. Only the text
// conversions throw (ConversionError), after the statement and connection have been released.
#pragma once

#include "StoreTypes.h"

#include <QByteArray>
#include <functional>
#include <span>

struct sqlite3;

// The file name of the store, relative to the working directory at the moment of each access.
inline constexpr char kStoreFileName[] = "BankDB.db";
// How long an operation waits for a lock that another program holds on the store before it
// gives up (a read then sees no rows, a write fails). The bound is on the time spent waiting:
// all the waits of one operation, and of one transaction of a StoreTransaction, together; the
// time spent working between two waits does not count.
inline constexpr int kStoreBusyTimeoutMs = 3000;

// Makes OpenStore open `path` instead of kStoreFileName, for the rest of the process. Only a
// command-line tool that works on a database elsewhere calls it (bankdb directory-update), once,
// before any store access; the program itself always works on BankDB.db in its folder.
void SetStoreFile(const QString &path);

enum class WriteOp { Add, Delete, Modify };

// The ten row and binding layouts, each named after the table it was made for. A statement may
// borrow another table's kind when the layout fits.
enum class TableKind {
    userinfo,
    purpose,
    SalaryExpenseMaintenance,
    BankType,
    ProvinceInfo,
    CityInfo,
    ReceiptAccountMaintain,
    PayAccountMaintain,
    SalaryExpenseFile,
    BatchTransferFile,
};

// How many columns QueryRows takes from each row of the kind.
int ColumnCount(TableKind kind);

// One binding of a write: ValueMap key -> statement parameter (1-based), as text or as integer.
struct Binding {
    int key;
    int parameter;
    bool asInteger;
};
QList<Binding> BindingLayout(TableKind kind, WriteOp op);

// Runs one select statement; `params` are bound as text to ?1, ?2, ... in order. Any failure
// gives the rows read so far (usually none); `ok` (when given) tells a complete read from one
// that failed, which a caller that must not take a failed read for an empty table asks.
RowSet QueryRows(const QByteArray &statement, TableKind kind, const QStringList &params = {},
                 bool *ok = nullptr);

// Runs one select statement as QueryRows does, but hands each row to `each` as soon as it is read
// instead of keeping the rows: a caller that keeps a large table compactly (CompactRows.h) never
// holds it twice. `each` gets the texts QueryRows would give, in a row that is reused for the
// next one. Returns what QueryRows' `ok` tells: whether the statement ran to its end.
bool ForEachRow(const QByteArray &statement, TableKind kind, const QStringList &params,
                const std::function<void(const RowList &row)> &each);

// Runs one insert, update or delete statement, binding `values` by the kind's layout for `op`.
// Returns 0 when the statement ran to completion, -1 otherwise; `changes` (when given) receives
// the number of rows the statement wrote (a guarded insert that found its record stored writes
// none).
int ExecWrite(const QByteArray &statement, WriteOp op, TableKind kind, ValueMap values,
              int *changes = nullptr);

// Opens BankDB.db (or the file of SetStoreFile) read-write, with the busy timeout above. Only a
// file that exists is opened: the store never creates BankDB.db (`bankdb create` and the
// package's delivered copy make it). Returns nullptr on failure (the handle that the failed open
// returned has been closed).
sqlite3 *OpenStore();
void CloseStore(sqlite3 *connection);

// Whether the statement yields at least one row on an open connection (left open); `ok` (when
// given) is false when the statement could not be run, which is then no answer at all.
bool RowExists(sqlite3 *connection, const QByteArray &statement, const QStringList &params = {},
               bool *ok = nullptr);
// The same on a connection of its own (or the open StoreTransaction's).
bool StoreHolds(const QByteArray &statement, const QStringList &params = {}, bool *ok = nullptr);

// StoreHolds and ExecWrite for work that runs the same few statements for many rows inside one
// StoreTransaction (the bank directory update), without the conversions and lists of the calls
// above: the statement is a fixed text (a constant of Statements.h), whose prepared form the scope
// finds again by the text's address; the values are UTF-8 text, bound in place (well-formed UTF-8
// is the caller's to ensure: SQLite stores the bytes as given). As with the calls above, a text
// ends at its first zero byte, an empty or null view binds the empty text, and a kind's layout
// decides the binding of a write: `values[k]` is the value of ValueMap key k (keys beyond the
// span give the empty text, as a missing key does). `params` go to ?1, ?2, ... in order. Outside
// a scope they open, run and close as the others do.
bool StoreHoldsUtf8(const char *statement, std::span<const QByteArrayView> params,
                    bool *ok = nullptr);
int ExecWriteUtf8(const char *statement, WriteOp op, TableKind kind,
                  std::span<const QByteArrayView> values, int *changes = nullptr);

// Why the last store operation of this thread failed.
enum class StoreFailure {
    None,
    Busy,     // another program still held the lock when the wait ran out; a later try may work
    Missing,  // BankDB.db is not there (moved or deleted while the program ran)
    KeptFile, // the file of the kept copies (KeptCopies.h) could not be opened or written
    Other,    // anything else: unreadable, read-only, full, damaged
};
StoreFailure LastStoreFailure();
// Whether the last failure of a store operation on this thread was a lock that another program
// still held when the wait ran out (the file itself is fine; a later try may work).
bool LastStoreFailureWasBusy();

// What the file of the store is, as start-up looks at it before anything else.
enum class StoreFileState {
    Ready,       // a database holding every table of the program
    Missing,     // no such file
    NotDataFile, // empty, no SQLite database, or a database without the program's tables
    Busy,        // another program held it locked beyond the busy timeout
    Unreadable,  // it could not be opened or read (permissions, damage)
};
StoreFileState CheckStoreFile();
// The store's file as it is opened now (BankDB.db in the working directory, or SetStoreFile's).
QString StoreFilePath();

// For the store's own modules: the last failure was `why`, and an open scope has failed.
void FailStoreScope(StoreFailure why);
// For the store's own modules: the connection of this thread's open StoreTransaction, or nullptr.
sqlite3 *CurrentStoreTransaction();

// While an object of this class lives, the store operations of this thread share one waiting
// budget of kStoreBusyTimeoutMs, on top of each operation's own: the forms of a window that read
// their tables one after the other behind another program's lock give up together after one
// bound, not one bound each.
class SharedStoreWait {
public:
    SharedStoreWait();
    ~SharedStoreWait();
    SharedStoreWait(const SharedStoreWait &) = delete;
    SharedStoreWait &operator=(const SharedStoreWait &) = delete;

private:
    long long waitedMs_ = 0;
    long long *previous_ = nullptr;
};

// While an object of this class lives, every wait of this thread's store operations for a lock
// asks `keepWaiting` before each pause (a progress dialog lets its events through and takes a
// cancel there); false ends the wait at once and the operation fails as busy.
// StoreWaitWasCancelled() then tells that apart from a wait that ran out.
class StoreWaitWatch {
public:
    explicit StoreWaitWatch(std::function<bool()> keepWaiting);
    ~StoreWaitWatch();
    StoreWaitWatch(const StoreWaitWatch &) = delete;
    StoreWaitWatch &operator=(const StoreWaitWatch &) = delete;

private:
    std::function<bool()> keepWaiting_;
    const std::function<bool()> *previous_ = nullptr;
};
bool StoreWaitWasCancelled();

// One transaction on one connection, for work that writes many rows at once (imports, the bank
// directory update). While the scope is open, OpenStore, QueryRows, ExecWrite and RowExists of
// this thread use its connection and its transaction instead of opening the file themselves;
// CloseStore leaves that connection open. Commit is explicit: a scope that ends without commit()
// rolls back everything written since the last commit, so a failed or interrupted piece of work
// leaves the table as it was.
//
// A write that fails inside the scope because of its row or its statement (a constraint, no such
// table) undoes only its own statement, as SQLite does. Any other failure inside the scope (a read
// or write error, a full disk, a lock still held when the wait ran out, a transaction that SQLite
// gave up) fails the scope: every later read and write fails and commit() returns false, so a piece
// of work is committed whole or not at all, and nothing is ever written outside the transaction by
// accident.
//
// The statements run inside a scope are prepared once and kept until the scope closes.
//
// Scopes do not nest: a scope made while another is open is not open itself.
struct WithKeptCopies {};

class StoreTransaction {
public:
    // Opens the store and begins an immediate transaction (waiting for a lock as long as the
    // store's busy timeout allows). isOpen() says whether that worked.
    StoreTransaction();
    // The same with the file of the kept copies attached (made when missing), so that a step
    // keeps what it removes in the same transaction (KeptCopies.h). A kept file that cannot be
    // opened leaves the scope closed, LastStoreFailure() KeptFile.
    explicit StoreTransaction(WithKeptCopies);
    ~StoreTransaction();
    StoreTransaction(const StoreTransaction &) = delete;
    StoreTransaction &operator=(const StoreTransaction &) = delete;

    bool isOpen() const { return connection_ != nullptr; }
    // True once SQLite gave up the transaction after a failed write.
    bool failed() const;
    // Commits what was written and returns true; with `beginAgain` a new transaction starts on
    // the same connection and the scope stays open (isOpen() says whether it could begin),
    // otherwise the scope closes. Returns false, rolling back and closing the scope, when the
    // scope is not open, has failed, or the commit did not succeed.
    bool commit(bool beginAgain = false);
    // Undoes what was written since the last commit; the scope closes.
    void rollback();
    // Gives the store file's pages a cache of `kib` KiB on this scope's connection, for work that
    // changes far more pages than the default cache holds: SQLite writes the pages that no longer
    // fit into the file before the commit (syncing the journal first each time) and reads them
    // back when they are needed again. The cache grows only as pages are read, and goes with the
    // connection.
    void setPageCache(int kib);

    sqlite3 *connection() const { return connection_; }

private:
    explicit StoreTransaction(bool keptCopies);
    void close();

    sqlite3 *connection_ = nullptr;
};
