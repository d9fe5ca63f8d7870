#include "LocalStore.h"

#include "KeptCopies.h"

#include "TextConversion.h"

#include <QFile>
#include <QHash>

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <functional>
#include <iterator>
#include <limits>
#include <memory>
#include <sqlite3.h>
#include <unistd.h>

namespace {

// The file that OpenStore opens, when a tool named one (SetStoreFile); else kStoreFileName.
QByteArray &storeFile() {
    static QByteArray file;
    return file;
}

const char *storeFileName() {
    const QByteArray &file = storeFile();
    return file.isEmpty() ? kStoreFileName : file.constData();
}

// The connection of the open StoreTransaction of this thread, if any.
thread_local sqlite3 *scopeConnection = nullptr;
// Set when the scope's transaction can no longer be trusted to hold everything written in it.
thread_local bool scopeFailed = false;
// Why the last store operation of this thread failed.
thread_local StoreFailure lastFailure = StoreFailure::None;

// --- Waiting for another program's lock ------------------------------------------------------
//
// SQLite asks the busy handler each time it meets a lock that another connection holds. A large
// write asks again for every page that no longer fits the cache, so a wait per request would add
// up without limit behind another program's long read. The waits of one connection (one
// statement, or one transaction of a StoreTransaction) therefore share one budget of
// kStoreBusyTimeoutMs: the time actually spent waiting counts, the time spent working between two
// waits does not. The time is that of SQLite's VFS, and the waits sleep through it too.

struct BusyWait {
    sqlite3_int64 waitedMs = 0; // spent waiting in this operation or transaction
    sqlite3_int64 lastMs = 0;   // when the handler was last asked
};
thread_local QHash<sqlite3 *, BusyWait> busyWaits;

// The budget that several operations share while a SharedStoreWait lives (see LocalStore.h).
thread_local long long *sharedWaitedMs = nullptr;
// Asked before every pause; false ends the wait at once (see StoreWaitWatch).
thread_local const std::function<bool()> *waitWatch = nullptr;
// Whether the last wait that ended did so because the watch said so.
thread_local bool waitCancelled = false;

sqlite3_int64 vfsNowMs() {
    sqlite3_vfs *vfs = sqlite3_vfs_find(nullptr);
    sqlite3_int64 now = 0;
    if (vfs && vfs->iVersion >= 2 && vfs->xCurrentTimeInt64)
        vfs->xCurrentTimeInt64(vfs, &now);
    return now;
}

int waitForLock(void *connection, int attempt) {
    static constexpr int kPauses[] = {1, 2, 5, 10, 15, 20, 25, 25, 25, 50, 50, 100}; // ms
    BusyWait &wait = busyWaits[static_cast<sqlite3 *>(connection)];
    const sqlite3_int64 now = vfsNowMs();
    // A new lock request (attempt 0) starts a new wait; a repeated one has waited since the
    // handler last answered.
    if (attempt > 0) {
        const sqlite3_int64 waited = std::max<sqlite3_int64>(0, now - wait.lastMs);
        wait.waitedMs += waited;
        if (sharedWaitedMs)
            *sharedWaitedMs += waited;
    }
    sqlite3_int64 left = kStoreBusyTimeoutMs - wait.waitedMs;
    if (sharedWaitedMs)
        left = std::min<sqlite3_int64>(left, kStoreBusyTimeoutMs - *sharedWaitedMs);
    if (left <= 0)
        return 0;
    if (waitWatch && !(*waitWatch)()) {
        waitCancelled = true;
        return 0;
    }
    const int pause = kPauses[std::min<int>(attempt, int(std::size(kPauses)) - 1)];
    wait.lastMs = now;
    sqlite3_sleep(int(std::min<sqlite3_int64>(left, pause)));
    return 1;
}

// A new transaction on the connection waits afresh.
void restartBusyWait(sqlite3 *db) {
    busyWaits[db] = BusyWait{};
}

bool runSql(sqlite3 *db, const char *sql) {
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

// Failures that concern one statement only, its row or its text: the statement was undone, the
// transaction goes on.
bool statementLevel(int code) {
    switch (code & 0xff) {
    case SQLITE_ERROR: // the statement itself (no such table or column)
    case SQLITE_CONSTRAINT:
    case SQLITE_MISMATCH:
    case SQLITE_TOOBIG:
    case SQLITE_RANGE:
        return true;
    default:
        return false;
    }
}

// Notes a failed store call with SQLite's result code. Inside a scope every failure that is not
// about the statement itself fails the scope: a read or write error, a full disk, a lock still
// held, a transaction that SQLite gave up. The scope's work is then incomplete and must not be
// committed.
void noteFailure(sqlite3 *db, int code) {
    switch (code & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        lastFailure = StoreFailure::Busy;
        break;
    case SQLITE_CANTOPEN:
        lastFailure = ::access(storeFileName(), F_OK) != 0 && errno == ENOENT
                          ? StoreFailure::Missing
                          : StoreFailure::Other;
        break;
    default:
        lastFailure = StoreFailure::Other;
        break;
    }
    if (db && db == scopeConnection && (sqlite3_get_autocommit(db) || !statementLevel(code)))
        scopeFailed = true;
}

// Statements prepared on the scope's connection, by text: kept while the scope lives and reused
// by the next call with the same text, so that a scope writing thousands of rows prepares each
// statement once. Finalized before the scope's connection closes.
thread_local QHash<QByteArray, sqlite3_stmt *> scopeStatements;
// The same for the statements named by a fixed text (StoreHoldsUtf8, ExecWriteUtf8): found again
// by the text's address, and then checked to be the same text, without hashing it on every call.
struct FixedStatement {
    const char *address;
    QByteArray text;
    sqlite3_stmt *stmt;
};
thread_local QList<FixedStatement> scopeFixedStatements;

// Releases a statement after its one use: a kept statement is reset for the next call (its
// bindings cleared), any other is finalized.
struct StatementRelease {
    bool kept = false;
    void operator()(sqlite3_stmt *stmt) const {
        if (!kept) {
            sqlite3_finalize(stmt);
            return;
        }
        sqlite3_reset(stmt);
        sqlite3_clear_bindings(stmt);
    }
};
using Statement = std::unique_ptr<sqlite3_stmt, StatementRelease>;

struct ConnectionCloser {
    void operator()(sqlite3 *db) const { CloseStore(db); }
};
using Connection = std::unique_ptr<sqlite3, ConnectionCloser>;

// An empty text or a failed preparation gives nullptr (the failure is noted); the connection stays
// open either way. On the scope's connection the statement is kept for the scope (see
// scopeStatements).
sqlite3_stmt *prepareText(sqlite3 *db, QByteArrayView text) {
    sqlite3_stmt *stmt = nullptr;
    const int prepared =
        sqlite3_prepare_v2(db, text.data(), static_cast<int>(text.size()), &stmt, nullptr);
    if (prepared != SQLITE_OK) {
        sqlite3_finalize(stmt);
        noteFailure(db, sqlite3_extended_errcode(db));
        return nullptr;
    }
    return stmt;
}

Statement prepare(sqlite3 *db, const QByteArray &text) {
    if (text.isEmpty())
        return nullptr;
    const bool keep = db == scopeConnection;
    if (keep) {
        if (sqlite3_stmt *kept = scopeStatements.value(text))
            return Statement(kept, StatementRelease{true});
    }
    sqlite3_stmt *stmt = prepareText(db, text);
    if (stmt && keep)
        scopeStatements.insert(text, stmt);
    return Statement(stmt, StatementRelease{keep});
}

// The same for a fixed text (see scopeFixedStatements).
Statement prepareFixed(sqlite3 *db, const char *text) {
    const QByteArrayView view(text, qstrlen(text));
    if (view.isEmpty())
        return nullptr;
    if (db != scopeConnection)
        return Statement(prepareText(db, view), StatementRelease{false});
    for (const FixedStatement &fixed : std::as_const(scopeFixedStatements)) {
        if (fixed.address == text && fixed.text == view)
            return Statement(fixed.stmt, StatementRelease{true});
    }
    sqlite3_stmt *stmt = prepareText(db, view);
    if (stmt)
        scopeFixedStatements.append({text, view.toByteArray(), stmt});
    return Statement(stmt, StatementRelease{true});
}

void bindText(sqlite3_stmt *stmt, int parameter, const QString &value) {
    const QByteArray utf8 = WideToUtf8(value);
    // The result is deliberately not examined: a parameter number that the statement lacks has
    // no effect.
    sqlite3_bind_text(stmt, parameter, utf8.constData(), static_cast<int>(utf8.size()),
                      SQLITE_TRANSIENT);
}

void bindTextList(sqlite3_stmt *stmt, const QStringList &params) {
    for (int i = 0; i < params.size(); ++i)
        bindText(stmt, i + 1, params[i]);
}

// UTF-8 text bound in place: the bytes must stay as they are until the statement is released.
// As in bindText, the text ends at its first zero byte and no text is the empty text (not NULL).
void bindUtf8(sqlite3_stmt *stmt, int parameter, QByteArrayView value) {
    if (value.isEmpty()) {
        sqlite3_bind_text(stmt, parameter, "", 0, SQLITE_STATIC);
        return;
    }
    if (const auto *zero = static_cast<const char *>(std::memchr(value.data(), 0, value.size())))
        value = value.first(zero - value.data());
    sqlite3_bind_text(stmt, parameter, value.data(), static_cast<int>(value.size()), SQLITE_STATIC);
}

// The integer value of a text as C's atoi reads it, without its undefined overflow: leading
// white space, an optional sign, digits up to the first other character; no digits give 0.
// Values beyond 64 bits saturate.
sqlite3_int64 leadingInteger(QByteArrayView bytes) {
    qsizetype i = 0;
    while (i < bytes.size() && std::isspace(static_cast<unsigned char>(bytes[i])))
        ++i;
    bool negative = false;
    if (i < bytes.size() && (bytes[i] == '+' || bytes[i] == '-'))
        negative = bytes[i++] == '-';
    sqlite3_int64 value = 0;
    const sqlite3_int64 limit = negative ? std::numeric_limits<sqlite3_int64>::min()
                                         : std::numeric_limits<sqlite3_int64>::max();
    for (; i < bytes.size() && bytes[i] >= '0' && bytes[i] <= '9'; ++i) {
        const int digit = bytes[i] - '0';
        if (__builtin_mul_overflow(value, 10, &value) ||
            __builtin_add_overflow(value, negative ? -digit : digit, &value)) {
            value = limit;
            break;
        }
    }
    return value;
}

sqlite3_int64 leadingInteger(const QString &text) {
    return leadingInteger(QByteArrayView(text.toUtf8()));
}

QList<Binding> sequential(int firstKey, int count) {
    QList<Binding> layout;
    for (int i = 0; i < count; ++i)
        layout.append({firstKey + i, i + 1, false});
    return layout;
}

// Runs a bound write: 0 when it ran to completion, -1 otherwise (the failure is noted).
int runWrite(sqlite3 *db, sqlite3_stmt *stmt, int *changes) {
    if (sqlite3_step(stmt) == SQLITE_DONE) {
        if (changes)
            *changes = sqlite3_changes(db);
        return 0;
    }
    noteFailure(db, sqlite3_extended_errcode(db));
    return -1;
}

// Runs a bound select: whether it yields a row; `ok` (when given) whether it could be run.
bool runExists(sqlite3 *db, sqlite3_stmt *stmt, bool *ok) {
    const int stepped = sqlite3_step(stmt);
    if (stepped != SQLITE_ROW && stepped != SQLITE_DONE) {
        noteFailure(db, sqlite3_extended_errcode(db));
        return false;
    }
    if (ok)
        *ok = true;
    return stepped == SQLITE_ROW;
}

} // namespace

int ColumnCount(TableKind kind) {
    switch (kind) {
    case TableKind::userinfo:
        return 2;
    case TableKind::purpose:
        return 1;
    case TableKind::SalaryExpenseMaintenance:
        return 3;
    case TableKind::BankType:
        return 2;
    case TableKind::ProvinceInfo:
        return 2;
    case TableKind::CityInfo:
        return 3;
    case TableKind::ReceiptAccountMaintain:
        return 6;
    case TableKind::PayAccountMaintain:
        return 3;
    case TableKind::SalaryExpenseFile:
        return 5;
    case TableKind::BatchTransferFile:
        return 15;
    }
    return 0;
}

QList<Binding> BindingLayout(TableKind kind, WriteOp op) {
    switch (kind) {
    case TableKind::userinfo:
        switch (op) {
        case WriteOp::Add: // id, user name, password
            return {{0, 1, true}, {1, 2, false}, {2, 3, false}};
        case WriteOp::Modify:
            return sequential(0, 2);
        case WriteOp::Delete:
            return {};
        }
        return {};
    case TableKind::purpose:
        return op == WriteOp::Modify ? sequential(0, 2) : sequential(0, 1);
    case TableKind::SalaryExpenseMaintenance:
        return op == WriteOp::Delete ? sequential(0, 1) : sequential(0, 3);
    case TableKind::BankType:
    case TableKind::ProvinceInfo:
    case TableKind::CityInfo:
        return {};
    case TableKind::ReceiptAccountMaintain:
        switch (op) {
        case WriteOp::Add:
            return {{0, 1, false}, {1, 2, false}, {4, 3, true},
                    {2, 4, false}, {3, 5, false}, {5, 6, false}};
        case WriteOp::Delete:
            return sequential(0, 1);
        case WriteOp::Modify:
            return sequential(0, 5);
        }
        return {};
    case TableKind::PayAccountMaintain:
        return op == WriteOp::Add ? sequential(0, 3) : QList<Binding>{};
    case TableKind::SalaryExpenseFile:
        return op == WriteOp::Delete ? sequential(0, 1) : sequential(0, 5);
    case TableKind::BatchTransferFile:
        switch (op) {
        case WriteOp::Add:
            return sequential(0, 15);
        case WriteOp::Delete:
            return sequential(0, 1);
        case WriteOp::Modify: {
            QList<Binding> layout = sequential(1, 14);
            layout.append({0, 15, false});
            return layout;
        }
        }
        return {};
    }
    return {};
}

namespace {

// BindingLayout, computed once for each kind and operation.
const QList<Binding> &layoutOf(TableKind kind, WriteOp op) {
    static constexpr int kKinds = int(TableKind::BatchTransferFile) + 1;
    static constexpr int kOps = int(WriteOp::Modify) + 1;
    static const auto layouts = [] {
        std::array<std::array<QList<Binding>, kOps>, kKinds> all;
        for (int k = 0; k < kKinds; ++k) {
            for (int o = 0; o < kOps; ++o)
                all[k][o] = BindingLayout(TableKind(k), WriteOp(o));
        }
        return all;
    }();
    return layouts[size_t(kind)][size_t(op)];
}

} // namespace

void SetStoreFile(const QString &path) {
    storeFile() = QFile::encodeName(path);
}

sqlite3 *OpenStore() {
    // Every operation starts here: a failure told afterwards is this operation's own.
    lastFailure = StoreFailure::None;
    if (scopeConnection)
        return scopeConnection;
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(storeFileName(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        noteFailure(nullptr, db ? sqlite3_extended_errcode(db) : SQLITE_NOMEM);
        sqlite3_close(db);
        return nullptr;
    }
    restartBusyWait(db);
    sqlite3_busy_handler(db, waitForLock, db);
    // A commit reaches the disk before it is reported (the journal, then the database file, each
    // synced), so a committed import survives a power loss. This is SQLite's own default in the
    // rollback journal mode of the delivered file; it is set here so that no build of SQLite with
    // another default weakens it.
    runSql(db, "pragma synchronous=FULL;");
    return db;
}

void CloseStore(sqlite3 *connection) {
    if (connection && connection != scopeConnection) {
        busyWaits.remove(connection);
        sqlite3_close(connection);
    }
}

QString StoreFilePath() {
    return QFile::decodeName(storeFileName());
}

sqlite3 *CurrentStoreTransaction() {
    return scopeConnection;
}

void FailStoreScope(StoreFailure why) {
    lastFailure = why;
    if (scopeConnection)
        scopeFailed = true;
}

StoreFailure LastStoreFailure() {
    return lastFailure;
}

bool LastStoreFailureWasBusy() {
    return lastFailure == StoreFailure::Busy;
}

StoreFileState CheckStoreFile() {
    if (::access(storeFileName(), F_OK) != 0 && errno == ENOENT)
        return StoreFileState::Missing;
    Connection db(OpenStore());
    if (!db)
        return lastFailure == StoreFailure::Missing ? StoreFileState::Missing
                                                    : StoreFileState::Unreadable;
    // Every table the program works on: an empty file (SQLite takes it for an empty database)
    // or another program's database is no data file of this program, whatever it holds.
    static constexpr const char *kTables[] = {"userinfo",
                                              "purpose",
                                              "SalaryExpenseMaintenance",
                                              "BankType",
                                              "ProvinceInfo",
                                              "CityInfo",
                                              "UnionPayBankInf",
                                              "PayAccountMaintain",
                                              "ReceiptAccountMaintain",
                                              "SalaryExpenseFile",
                                              "BatchTransferFile"};
    Statement stmt = prepare(db.get(), "select count(*) from sqlite_master where type='table' "
                                       "and name in (?,?,?,?,?,?,?,?,?,?,?);");
    if (!stmt) {
        const int code = sqlite3_extended_errcode(db.get()) & 0xff;
        return code == SQLITE_NOTADB ? StoreFileState::NotDataFile
               : code == SQLITE_BUSY ? StoreFileState::Busy
                                     : StoreFileState::Unreadable;
    }
    for (int i = 0; i < int(std::size(kTables)); ++i)
        sqlite3_bind_text(stmt.get(), i + 1, kTables[i], -1, SQLITE_STATIC);
    if (sqlite3_step(stmt.get()) != SQLITE_ROW) {
        const int code = sqlite3_extended_errcode(db.get());
        noteFailure(db.get(), code);
        return (code & 0xff) == SQLITE_NOTADB      ? StoreFileState::NotDataFile
               : lastFailure == StoreFailure::Busy ? StoreFileState::Busy
                                                   : StoreFileState::Unreadable;
    }
    return sqlite3_column_int(stmt.get(), 0) == int(std::size(kTables))
               ? StoreFileState::Ready
               : StoreFileState::NotDataFile;
}

SharedStoreWait::SharedStoreWait() : previous_(sharedWaitedMs) {
    // A budget already shared goes on being the one.
    if (!previous_)
        sharedWaitedMs = &waitedMs_;
}

SharedStoreWait::~SharedStoreWait() {
    if (!previous_)
        sharedWaitedMs = nullptr;
}

StoreWaitWatch::StoreWaitWatch(std::function<bool()> keepWaiting)
    : keepWaiting_(std::move(keepWaiting)), previous_(waitWatch) {
    waitWatch = &keepWaiting_;
    waitCancelled = false;
}

StoreWaitWatch::~StoreWaitWatch() {
    waitWatch = previous_;
}

bool StoreWaitWasCancelled() {
    return waitCancelled;
}

RowSet QueryRows(const QByteArray &statement, TableKind kind, const QStringList &params, bool *ok) {
    RowSet rows;
    const bool read =
        ForEachRow(statement, kind, params, [&](const RowList &row) { rows.append(row); });
    if (ok)
        *ok = read;
    return rows;
}

bool ForEachRow(const QByteArray &statement, TableKind kind, const QStringList &params,
                const std::function<void(const RowList &row)> &each) {
    Connection db(OpenStore());
    if (!db || (db.get() == scopeConnection && scopeFailed))
        return false;
    Statement stmt = prepare(db.get(), statement);
    if (!stmt)
        return false;
    bindTextList(stmt.get(), params);
    const int columns = ColumnCount(kind);
    RowList row(columns);
    int stepped;
    while ((stepped = sqlite3_step(stmt.get())) == SQLITE_ROW) {
        for (int c = 0; c < columns; ++c) {
            const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(stmt.get(), c));
            const int bytes = sqlite3_column_bytes(stmt.get(), c);
            row[c] = text ? Utf8ToWide(QByteArray(text, bytes)) : QString();
        }
        each(row);
    }
    if (stepped != SQLITE_DONE) {
        noteFailure(db.get(), sqlite3_extended_errcode(db.get()));
        return false;
    }
    return true;
}

int ExecWrite(const QByteArray &statement, WriteOp op, TableKind kind, ValueMap values,
              int *changes) {
    if (changes)
        *changes = 0;
    Connection db(OpenStore());
    if (!db || (db.get() == scopeConnection && scopeFailed))
        return -1;
    Statement stmt = prepare(db.get(), statement);
    if (!stmt)
        return -1;
    for (const Binding &binding : layoutOf(kind, op)) {
        const auto found = values.find(binding.key);
        const QString value = found == values.end() ? QString() : found->second;
        if (binding.asInteger)
            sqlite3_bind_int64(stmt.get(), binding.parameter, leadingInteger(value));
        else
            bindText(stmt.get(), binding.parameter, value);
    }
    return runWrite(db.get(), stmt.get(), changes);
}

bool RowExists(sqlite3 *connection, const QByteArray &statement, const QStringList &params,
               bool *ok) {
    if (ok)
        *ok = false;
    if (!connection || (connection == scopeConnection && scopeFailed))
        return false;
    Statement stmt = prepare(connection, statement);
    if (!stmt)
        return false;
    bindTextList(stmt.get(), params);
    return runExists(connection, stmt.get(), ok);
}

bool StoreHolds(const QByteArray &statement, const QStringList &params, bool *ok) {
    if (ok)
        *ok = false;
    Connection db(OpenStore());
    return db && RowExists(db.get(), statement, params, ok);
}

bool StoreHoldsUtf8(const char *statement, std::span<const QByteArrayView> params, bool *ok) {
    if (ok)
        *ok = false;
    Connection db(OpenStore());
    if (!db || (db.get() == scopeConnection && scopeFailed))
        return false;
    Statement stmt = prepareFixed(db.get(), statement);
    if (!stmt)
        return false;
    for (size_t i = 0; i < params.size(); ++i)
        bindUtf8(stmt.get(), int(i) + 1, params[i]);
    return runExists(db.get(), stmt.get(), ok);
}

int ExecWriteUtf8(const char *statement, WriteOp op, TableKind kind,
                  std::span<const QByteArrayView> values, int *changes) {
    if (changes)
        *changes = 0;
    Connection db(OpenStore());
    if (!db || (db.get() == scopeConnection && scopeFailed))
        return -1;
    Statement stmt = prepareFixed(db.get(), statement);
    if (!stmt)
        return -1;
    for (const Binding &binding : layoutOf(kind, op)) {
        const QByteArrayView value =
            size_t(binding.key) < values.size() ? values[binding.key] : QByteArrayView();
        if (binding.asInteger)
            sqlite3_bind_int64(stmt.get(), binding.parameter, leadingInteger(value));
        else
            bindUtf8(stmt.get(), binding.parameter, value);
    }
    return runWrite(db.get(), stmt.get(), changes);
}

StoreTransaction::StoreTransaction() : StoreTransaction(false) {}

StoreTransaction::StoreTransaction(WithKeptCopies) : StoreTransaction(true) {}

StoreTransaction::StoreTransaction(bool keptCopies) {
    if (scopeConnection)
        return;
    sqlite3 *db = OpenStore();
    if (!db)
        return;
    if (keptCopies && !AttachKeptFile(db)) {
        lastFailure =
            lastFailure == StoreFailure::Busy ? StoreFailure::Busy : StoreFailure::KeptFile;
        CloseStore(db);
        return;
    }
    if (!runSql(db, "begin immediate;")) {
        noteFailure(nullptr, sqlite3_extended_errcode(db));
        CloseStore(db);
        return;
    }
    connection_ = db;
    scopeConnection = db;
    scopeFailed = false;
}

StoreTransaction::~StoreTransaction() {
    rollback();
}

bool StoreTransaction::failed() const {
    return isOpen() && scopeFailed;
}

bool StoreTransaction::commit(bool beginAgain) {
    if (!isOpen())
        return false;
    if (scopeFailed || !runSql(connection_, "commit;")) {
        if (!scopeFailed)
            noteFailure(nullptr, sqlite3_extended_errcode(connection_));
        rollback();
        return false;
    }
    if (!beginAgain) {
        close();
        return true;
    }
    restartBusyWait(connection_);
    if (!runSql(connection_, "begin immediate;")) {
        noteFailure(nullptr, sqlite3_extended_errcode(connection_));
        close();
    }
    return true;
}

void StoreTransaction::rollback() {
    if (!isOpen())
        return;
    if (!sqlite3_get_autocommit(connection_))
        runSql(connection_, "rollback;");
    close();
}

void StoreTransaction::close() {
    sqlite3 *db = connection_;
    connection_ = nullptr;
    scopeConnection = nullptr;
    scopeFailed = false;
    for (sqlite3_stmt *stmt : std::as_const(scopeStatements))
        sqlite3_finalize(stmt);
    scopeStatements.clear();
    for (const FixedStatement &fixed : std::as_const(scopeFixedStatements))
        sqlite3_finalize(fixed.stmt);
    scopeFixedStatements.clear();
    CloseStore(db);
}

void StoreTransaction::setPageCache(int kib) {
    if (!isOpen())
        return;
    // Only the store file's own cache: an attached file keeps the default.
    const QByteArray pragma = "pragma main.cache_size=" + QByteArray::number(-qint64(kib)) + ";";
    runSql(connection_, pragma.constData());
}
