// Kept copies: before a step deletes or overwrites stored rows, the rows it removes or changes are
// kept, so that the clerk can put them back in one step ("数据恢复", `bankdb restore`).
//
// Where: a file of its own beside the store's file (BankDB.db -> BankDB.kept), with the
// permission bits of the store's file; BankDB.db itself keeps its eleven tables unchanged. The
// file is attached to the connection of a StoreTransaction opened with WithKeptCopies, so a step
// and its copy are committed together or not at all (SQLite commits a transaction over several
// files of the rollback journal mode atomically, through a super-journal). A copy that cannot be
// written fails the scope: the step changes nothing.
//
// What: for a table replaced as a whole (an import, "全部删除", the directory update, a restore)
// the whole table as it was; for one record (a delete or a modify) that record's rows as they
// were. Each copy has its time, step and table, and for the instruction tables the count and the
// exact total of its rows.
//
// Bounded: the newest kKeptCopiesPerTable copies of each table and kKeptBytes of row text in
// all; older copies are dropped first. A whole-table copy whose rows equal those of the table's
// newest copy is not kept again.
#pragma once

#include "LocalStore.h"

#include <QList>
#include <QString>
#include <optional>

inline constexpr int kKeptCopiesPerTable = 20;
inline constexpr qint64 kKeptBytes = 500LL * 1000 * 1000;

// The tables that steps delete from or overwrite.
enum class KeptTable {
    PayAccountMaintain,
    ReceiptAccountMaintain,
    SalaryExpenseMaintenance,
    Purpose,
    SalaryExpenseFile,
    BatchTransferFile,
    UnionPayBankInf,
};

enum class KeptStep { Import, DeleteAll, Delete, Modify, DirectoryUpdate, Restore };

// The stored table's name ("PayAccountMaintain", "purpose", ...).
QString KeptTableName(KeptTable table);
// The step as a short English word: import, delete-all, delete, modify, directory-update,
// restore.
QString KeptStepWord(KeptStep step);
// What the clerk reads: "导入 收款账户信息", "全部删除 批量转账文件", ...
QString KeptStepText(KeptStep step, KeptTable table);

// The file of the kept copies of the store's file now in use.
QString KeptFilePath();

// Inside a StoreTransaction opened WithKeptCopies: keeps the whole table as it is now as the
// copy of `step`. False when it could not be kept: the scope has then failed and
// LastStoreFailure() is KeptFile (or Busy).
bool KeepTable(KeptTable table, KeptStep step);
// The same for the rows of one record: those whose key is `key` (for purposes: whose text is).
bool KeepRecord(KeptTable table, KeptStep step, const QString &key);

// What a step keeps before it writes: the whole table, or the rows of one record (`record`:
// its key; for purposes its text).
struct Keep {
    KeptTable table;
    KeptStep step;
    std::optional<QString> record = std::nullopt;
};
// One write of a step (ExecWrite) together with its copy, in one transaction: both are stored
// or neither. Returns 0 when both were, -1 otherwise (LastStoreFailure() says why: KeptFile when
// the copy could not be kept).
int ExecKeptWrite(const Keep &keep, const QByteArray &statement, WriteOp op, TableKind kind,
                  const ValueMap &values, int *changes = nullptr);

struct KeptCopy {
    qint64 id = 0;
    QString time; // local time, "yyyy-MM-dd HH:mm:ss"
    KeptTable table = KeptTable::PayAccountMaintain;
    KeptStep step = KeptStep::Import;
    qint64 rows = 0;
    QString total; // the instruction tables: the exact total of the amounts; else empty
};

// The kept copies, newest first. None when there is no kept file yet; `ok` is false when the
// file could not be read.
QList<KeptCopy> ListKeptCopies(bool *ok = nullptr);

enum class RestoreOutcome {
    Restored,
    UnknownCopy, // no copy with that id
    Failed,      // the store or the kept file could not be read or written (LastStoreFailure)
};
// Puts the rows of a copy back, in one transaction, after keeping the table's current rows as a
// copy of their own (step Restore): a whole-table copy becomes the table again (rows the step
// added go, rows it removed come back with their keys, in their order); a record's copy brings
// the record back as it was. `table` (when given) receives the table restored.
RestoreOutcome RestoreKeptCopy(qint64 id, KeptTable *table = nullptr);

// For the store itself: attaches the kept file to an open connection (outside a transaction),
// making it and its tables when missing. False when that failed.
bool AttachKeptFile(sqlite3 *connection);
