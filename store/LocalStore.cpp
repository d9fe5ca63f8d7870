#include "LocalStore.h"

#include "TextConversion.h"

#include <QFile>
#include <QHash>

#include <cctype>
#include <limits>
#include <memory>
#include <sqlite3.h>

namespace {

// The file that OpenStore opens, when a tool named one (SetStoreFile); else kStoreFileName.
QByteArray &storeFile() {
    static QByteArray file;
    return file;
}

// The connection of the open StoreTransaction of this thread, if any.
thread_local sqlite3 *scopeConnection = nullptr;
// Set when SQLite gave up the scope's transaction after a failed write.
thread_local bool scopeFailed = false;

bool runSql(sqlite3 *db, const char *sql) {
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

// A failed write inside a scope: when SQLite rolled the whole transaction back (the connection
// is in autocommit mode again), nothing more may be written on it.
void noteScopeFailure(sqlite3 *db) {
    if (db == scopeConnection && sqlite3_get_autocommit(db))
        scopeFailed = true;
}

// Statements prepared on the scope's connection, by text: kept while the scope lives and reused
// by the next call with the same text, so that a scope writing thousands of rows prepares each
// statement once. Finalized before the scope's connection closes.
thread_local QHash<QByteArray, sqlite3_stmt *> scopeStatements;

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

// An empty text or a failed preparation gives nullptr; the connection stays open either way.
// On the scope's connection the statement is kept for the scope (see scopeStatements).
Statement prepare(sqlite3 *db, const QByteArray &text) {
    if (text.isEmpty())
        return nullptr;
    const bool keep = db == scopeConnection;
    if (keep) {
        if (sqlite3_stmt *kept = scopeStatements.value(text))
            return Statement(kept, StatementRelease{true});
    }
    sqlite3_stmt *stmt = nullptr;
    if (sqlite3_prepare_v2(db, text.constData(), static_cast<int>(text.size()), &stmt, nullptr) !=
        SQLITE_OK) {
        sqlite3_finalize(stmt);
        return nullptr;
    }
    if (keep)
        scopeStatements.insert(text, stmt);
    return Statement(stmt, StatementRelease{keep});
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

// The integer value of a text as C's atoi reads it, without its undefined overflow: leading
// white space, an optional sign, digits up to the first other character; no digits give 0.
// Values beyond 64 bits saturate.
sqlite3_int64 leadingInteger(const QString &text) {
    const QByteArray bytes = text.toUtf8();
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

QList<Binding> sequential(int firstKey, int count) {
    QList<Binding> layout;
    for (int i = 0; i < count; ++i)
        layout.append({firstKey + i, i + 1, false});
    return layout;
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
        return op == WriteOp::Modify ? sequential(0, 2) : QList<Binding>{};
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

void SetStoreFile(const QString &path) {
    storeFile() = QFile::encodeName(path);
}

sqlite3 *OpenStore(StoreOpen mode) {
    if (scopeConnection)
        return scopeConnection;
    sqlite3 *db = nullptr;
    const QByteArray &file = storeFile();
    const int flags =
        SQLITE_OPEN_READWRITE | (mode == StoreOpen::CreateIfMissing ? SQLITE_OPEN_CREATE : 0);
    if (sqlite3_open_v2(file.isEmpty() ? kStoreFileName : file.constData(), &db, flags, nullptr) !=
        SQLITE_OK) {
        sqlite3_close(db);
        return nullptr;
    }
    sqlite3_busy_timeout(db, kStoreBusyTimeoutMs);
    return db;
}

void CloseStore(sqlite3 *connection) {
    if (connection && connection != scopeConnection)
        sqlite3_close(connection);
}

RowSet QueryRows(const QByteArray &statement, TableKind kind, const QStringList &params) {
    RowSet rows;
    Connection db(OpenStore());
    if (!db)
        return rows;
    Statement stmt = prepare(db.get(), statement);
    if (!stmt)
        return rows;
    bindTextList(stmt.get(), params);
    const int columns = ColumnCount(kind);
    while (sqlite3_step(stmt.get()) == SQLITE_ROW) {
        RowList row;
        row.reserve(columns);
        for (int c = 0; c < columns; ++c) {
            const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(stmt.get(), c));
            const int bytes = sqlite3_column_bytes(stmt.get(), c);
            row.append(text ? Utf8ToWide(QByteArray(text, bytes)) : QString());
        }
        rows.append(row);
    }
    return rows;
}

int ExecWrite(const QByteArray &statement, WriteOp op, TableKind kind, ValueMap values) {
    Connection db(OpenStore());
    if (!db || (db.get() == scopeConnection && scopeFailed))
        return -1;
    Statement stmt = prepare(db.get(), statement);
    if (!stmt)
        return -1;
    for (const Binding &binding : BindingLayout(kind, op)) {
        const auto found = values.find(binding.key);
        const QString value = found == values.end() ? QString() : found->second;
        if (binding.asInteger)
            sqlite3_bind_int64(stmt.get(), binding.parameter, leadingInteger(value));
        else
            bindText(stmt.get(), binding.parameter, value);
    }
    if (sqlite3_step(stmt.get()) == SQLITE_DONE)
        return 0;
    noteScopeFailure(db.get());
    return -1;
}

bool RowExists(sqlite3 *connection, const QByteArray &statement, const QStringList &params) {
    if (!connection)
        return false;
    Statement stmt = prepare(connection, statement);
    if (!stmt)
        return false;
    bindTextList(stmt.get(), params);
    return sqlite3_step(stmt.get()) == SQLITE_ROW;
}

StoreTransaction::StoreTransaction() {
    if (scopeConnection)
        return;
    sqlite3 *db = OpenStore();
    if (!db)
        return;
    if (!runSql(db, "begin immediate;")) {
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
        rollback();
        return false;
    }
    if (!beginAgain || !runSql(connection_, "begin immediate;"))
        close();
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
    CloseStore(db);
}
