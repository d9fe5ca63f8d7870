#include "KeptCopies.h"

#include "FieldRules.h"
#include "FreedMemory.h"
#include "TextConversion.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <new>
#include <optional>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// The schema name under which the kept file is attached.
constexpr char kSchema[] = "kept";

struct TableInfo {
    KeptTable table;
    const char *name;
    const char *columns; // in table order
    const char *key;     // the column that names a record
    int amount;          // position of the amount in `columns`, or -1
    const char16_t *title;
};

const TableInfo kTables[] = {
    {KeptTable::PayAccountMaintain, "PayAccountMaintain", "acctno,acctname,serseq_no", "serseq_no",
     -1, u"付款账号信息"},
    {KeptTable::ReceiptAccountMaintain, "ReceiptAccountMaintain",
     "REC_ACCTNO,REC_ACCTNAME,CUST_TYPE,PUN_BANKNO,PUN_BANKNAME,SERSEQ_NO", "SERSEQ_NO", -1,
     u"收款账户信息"},
    {KeptTable::SalaryExpenseMaintenance, "SalaryExpenseMaintenance", "acctno,acctname,serseq_no",
     "serseq_no", -1, u"工资报销名册"},
    {KeptTable::Purpose, "purpose", "purpose", "purpose", -1, u"汇款用途"},
    {KeptTable::SalaryExpenseFile, "SalaryExpenseFile", "acctno,acctname,amount,remark,serseq_no",
     "serseq_no", 2, u"代发工资代报销"},
    {KeptTable::BatchTransferFile, "BatchTransferFile",
     "SERSEQ_NO,PAY_ACCTNO,PAY_ACCTNAME,REV_ACCTNO,REV_ACCTNAME,CONTRACT_BANK_NAME,"
     "CONTRACT_BANK_NO,REV_TYPE,CURRENCY,AMOUNT,URGENT,FLAG1,FLAG2,PURPOSE,REMARK",
     "SERSEQ_NO", 9, u"批量转账文件"},
    {KeptTable::UnionPayBankInf, "UnionPayBankInf", "BANKNO,BANKTYPE,CITYCODE,BANKNAME,SIT",
     "BANKNO", -1, u"联行号信息"},
};

const TableInfo &infoOf(KeptTable table) {
    for (const TableInfo &info : kTables) {
        if (info.table == table)
            return info;
    }
    return kTables[0];
}

const TableInfo *infoNamed(const QString &name) {
    for (const TableInfo &info : kTables) {
        if (name == QLatin1String(info.name))
            return &info;
    }
    return nullptr;
}

struct StepInfo {
    KeptStep step;
    const char *word;
    const char16_t *text;
};

const StepInfo kSteps[] = {
    {KeptStep::Import, "import", u"导入"},
    {KeptStep::DeleteAll, "delete-all", u"全部删除"},
    {KeptStep::Delete, "delete", u"删除"},
    {KeptStep::Modify, "modify", u"修改"},
    {KeptStep::DirectoryUpdate, "directory-update", u"联行号更新"},
    {KeptStep::Restore, "restore", u"恢复"},
};

const StepInfo &stepInfo(KeptStep step) {
    for (const StepInfo &info : kSteps) {
        if (info.step == step)
            return info;
    }
    return kSteps[0];
}

const StepInfo *stepNamed(const QString &word) {
    for (const StepInfo &info : kSteps) {
        if (word == QLatin1String(info.word))
            return &info;
    }
    return nullptr;
}

// Whether a step replaces the table as a whole (its copy is the whole table).
bool wholeTable(KeptStep step) {
    return step != KeptStep::Delete && step != KeptStep::Modify;
}

// --- Statement texts -----------------------------------------------------------------------------
//
// Built from the fixed descriptions above only: no value of a row or of the clerk ever reaches a
// text; values are bound.

QByteArray sql(const char *pattern, const TableInfo &t) {
    QByteArray text(pattern);
    text.replace("$T", t.name);
    text.replace("$C", t.columns);
    text.replace("$K", t.key);
    text.replace("$S", kSchema);
    QByteArray prefixed; // the columns of the kept table, as k.column
    for (const QByteArray &column : QByteArray(t.columns).split(','))
        prefixed += (prefixed.isEmpty() ? "k." : ",k.") + column;
    text.replace("$P", prefixed);
    return text;
}

// --- The digest of a table's rows ----------------------------------------------------------------
//
// kept_digest(amountPosition, column...) over the rows of a table: an order-free digest of the
// values (two 64-bit sums of per-row hashes), the number of rows, the bytes of their values and,
// when amountPosition >= 0, the exact total of that column (AmountSum). Returned as
// "digest;rows;bytes;total".

struct DigestState {
    bool started;
    quint64 sum1;
    quint64 sum2;
    qint64 rows;
    qint64 bytes;
    alignas(AmountSum) unsigned char total[sizeof(AmountSum)];
    AmountSum &amounts() { return *std::launder(reinterpret_cast<AmountSum *>(total)); }
};

quint64 mix(quint64 x) {
    x ^= x >> 33;
    x *= 0xff51afd7ed558ccdULL;
    x ^= x >> 33;
    x *= 0xc4ceb9fe1a85ec53ULL;
    x ^= x >> 33;
    return x;
}

void digestStep(sqlite3_context *context, int argc, sqlite3_value **argv) {
    auto *state =
        static_cast<DigestState *>(sqlite3_aggregate_context(context, sizeof(DigestState)));
    if (!state)
        return;
    if (!state->started) {
        state->started = true;
        new (state->total) AmountSum();
    }
    quint64 hash = 1469598103934665603ULL; // FNV-1a
    for (int i = 1; i < argc; ++i) {
        const int type = sqlite3_value_type(argv[i]);
        const auto *bytes = static_cast<const unsigned char *>(sqlite3_value_blob(argv[i]));
        const int size = sqlite3_value_bytes(argv[i]);
        hash = (hash ^ quint64(type + 0x100 * i)) * 1099511628211ULL;
        for (int b = 0; b < size; ++b)
            hash = (hash ^ bytes[b]) * 1099511628211ULL;
        state->bytes += size;
    }
    state->sum1 += mix(hash);
    state->sum2 += mix(hash ^ 0x9e3779b97f4a7c15ULL) | 1;
    ++state->rows;
    const int amount = sqlite3_value_int(argv[0]);
    if (amount >= 0 && amount + 1 < argc) {
        const auto *text = reinterpret_cast<const char *>(sqlite3_value_text(argv[amount + 1]));
        state->amounts().add(text ? QString::fromUtf8(text) : QString());
    }
}

void digestFinal(sqlite3_context *context) {
    auto *state = static_cast<DigestState *>(sqlite3_aggregate_context(context, 0));
    DigestState empty{};
    if (!state || !state->started) {
        state = &empty;
        new (state->total) AmountSum();
    }
    const QByteArray text = QByteArray::number(state->sum1, 16).rightJustified(16, '0') +
                            QByteArray::number(state->sum2, 16).rightJustified(16, '0') + ';' +
                            QByteArray::number(state->rows) + ';' +
                            QByteArray::number(state->bytes) + ';' +
                            state->amounts().text().toUtf8();
    sqlite3_result_text(context, text.constData(), int(text.size()), SQLITE_TRANSIENT);
}

struct Digest {
    QByteArray digest;
    qint64 rows = 0;
    qint64 bytes = 0;
    QString total;
};

Digest parseDigest(const QByteArray &text) {
    const QList<QByteArray> parts = text.split(';');
    Digest d;
    d.digest = parts.value(0);
    d.rows = parts.value(1).toLongLong();
    d.bytes = parts.value(2).toLongLong();
    d.total = QString::fromUtf8(parts.value(3));
    return d;
}

// --- Running statements
// ----------------------------------------------------------------------------

struct Finalizer {
    void operator()(sqlite3_stmt *stmt) const { sqlite3_finalize(stmt); }
};
using Statement = std::unique_ptr<sqlite3_stmt, Finalizer>;

class Runner {
public:
    explicit Runner(sqlite3 *db) : db_(db) {}

    // Prepares and binds (integers as integers, everything else as text); nullptr on failure.
    Statement prepare(const QByteArray &text, const QVariantList &values = {}) {
        sqlite3_stmt *raw = nullptr;
        if (sqlite3_prepare_v2(db_, text.constData(), int(text.size()), &raw, nullptr) !=
            SQLITE_OK) {
            sqlite3_finalize(raw);
            fail();
            return nullptr;
        }
        Statement stmt(raw);
        for (int i = 0; i < values.size(); ++i) {
            const QVariant &v = values[i];
            if (v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Int) {
                sqlite3_bind_int64(raw, i + 1, v.toLongLong());
            } else {
                const QByteArray utf8 = WideToUtf8(v.toString());
                sqlite3_bind_text(raw, i + 1, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
            }
        }
        return stmt;
    }
    // Runs a statement to its end.
    bool exec(const QByteArray &text, const QVariantList &values = {}) {
        Statement stmt = prepare(text, values);
        if (!stmt)
            return false;
        int stepped;
        while ((stepped = sqlite3_step(stmt.get())) == SQLITE_ROW) {
        }
        if (stepped != SQLITE_DONE)
            return fail();
        return true;
    }
    // The first column of the first row as text; `found` tells whether there was a row.
    bool text(const QByteArray &sqlText, const QVariantList &values, QByteArray &out,
              bool *found = nullptr) {
        Statement stmt = prepare(sqlText, values);
        if (!stmt)
            return false;
        const int stepped = sqlite3_step(stmt.get());
        if (found)
            *found = stepped == SQLITE_ROW;
        if (stepped == SQLITE_ROW) {
            const auto *t = reinterpret_cast<const char *>(sqlite3_column_text(stmt.get(), 0));
            out = t ? QByteArray(t, sqlite3_column_bytes(stmt.get(), 0)) : QByteArray();
            return true;
        }
        if (stepped != SQLITE_DONE)
            return fail();
        return true;
    }
    // Notes why the store refused: another program's lock, or the kept file.
    bool fail() {
        const int code = sqlite3_extended_errcode(db_) & 0xff;
        failure_ = code == SQLITE_BUSY || code == SQLITE_LOCKED ? StoreFailure::Busy
                                                                : StoreFailure::KeptFile;
        FailStoreScope(failure_);
        return false;
    }
    StoreFailure failure() const { return failure_; }
    sqlite3 *connection() const { return db_; }

private:
    sqlite3 *db_;
    StoreFailure failure_ = StoreFailure::KeptFile;
};

QString keptPathOf(const QString &storeFile) {
    const QFileInfo info(storeFile);
    return info.dir().filePath(info.completeBaseName() + u".kept"_s);
}

// Makes the kept file with the permission bits of the store's file, when it is missing. SQLite
// takes an empty file for an empty database. Made by root (a bank's IT running bankdb on a
// clerk's store), it is given the store's owner too: a kept file that the clerk cannot open would
// stop every later step that keeps a copy, and the launcher refuses a folder that holds another
// account's file. (SQLite gives its journals the database's owner the same way.)
bool makeKeptFile(const QString &path) {
    const QByteArray name = QFile::encodeName(path);
    struct stat store {};
    const bool storeSeen = ::stat(QFile::encodeName(StoreFilePath()).constData(), &store) == 0;
    const mode_t mode = storeSeen ? (store.st_mode & 0666) : 0600;
    const int fd = ::open(name.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd < 0)
        return errno == EEXIST;
    const bool owned =
        !storeSeen || ::geteuid() != 0 || ::fchown(fd, store.st_uid, store.st_gid) == 0;
    // The mode asked for, whatever the umask took away; synced with its folder so that a copy
    // committed into it is found after a power loss.
    const bool made = owned && ::fchmod(fd, mode) == 0 && ::fsync(fd) == 0;
    ::close(fd);
    // Still empty: gone again, so that no file of the wrong owner or mode is taken next time.
    if (!made)
        ::unlink(name.constData());
    const QByteArray folder = QFile::encodeName(QFileInfo(path).absolutePath());
    if (const int dir = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return made;
}

// The tables of the kept file, made in one transaction when the file lacks them.
bool createKeptTables(Runner &run) {
    QByteArray tables;
    if (!run.text("select count(*) from kept.sqlite_master where type='table' and "
                  "name<>'sqlite_sequence';",
                  {}, tables))
        return false;
    if (tables.toInt() == int(std::size(kTables)) + 1)
        return true;
    if (!run.exec("begin;"))
        return false;
    bool made = run.exec("create table if not exists kept.copies(id integer primary key "
                         "autoincrement,time text,tbl text,step text,whole integer,rows integer,"
                         "bytes integer,digest text,total text);");
    for (const TableInfo &t : kTables) {
        // Columns without a type keep every value exactly as the table held it.
        made = made &&
               run.exec(sql("create table if not exists $S.$T(copy_id integer,row_id integer,$C);",
                            t)) &&
               run.exec(sql("create index if not exists $S.$T_copy on $T(copy_id);", t));
    }
    if (made && run.exec("commit;"))
        return true;
    sqlite3_exec(run.connection(), "rollback;", nullptr, nullptr, nullptr);
    return false;
}

bool failScope(const Runner &run) {
    FailStoreScope(run.failure());
    return false;
}

// Drops a copy: its rows, then its entry.
bool dropCopy(Runner &run, qint64 id, const TableInfo &t) {
    return run.exec(sql("delete from $S.$T where copy_id=?;", t), {id}) &&
           run.exec("delete from kept.copies where id=?;", {id});
}

// Keeps the newest copies within the bounds: kKeptCopiesPerTable of the table, kKeptBytes in all.
bool prune(Runner &run, const TableInfo &t, qint64 newest) {
    QList<qint64> drop;
    {
        Statement stmt = run.prepare(
            "select id from kept.copies where tbl=? order by id desc limit -1 offset ?;",
            {QString::fromLatin1(t.name), kKeptCopiesPerTable});
        if (!stmt)
            return false;
        while (sqlite3_step(stmt.get()) == SQLITE_ROW)
            drop.append(sqlite3_column_int64(stmt.get(), 0));
    }
    for (const qint64 id : std::as_const(drop)) {
        if (!dropCopy(run, id, t))
            return false;
    }
    while (true) {
        QByteArray bytes;
        if (!run.text("select coalesce(sum(bytes),0) from kept.copies;", {}, bytes))
            return false;
        if (bytes.toLongLong() <= kKeptBytes)
            return true;
        QByteArray oldest;
        bool found = false;
        if (!run.text("select id||';'||tbl from kept.copies where id<>? order by id limit 1;",
                      {newest}, oldest, &found))
            return false;
        if (!found)
            return true;
        const QList<QByteArray> parts = oldest.split(';');
        const TableInfo *info = infoNamed(QString::fromLatin1(parts.value(1)));
        if (!info || !dropCopy(run, parts.value(0).toLongLong(), *info))
            return false;
    }
}

bool keep(KeptTable table, KeptStep step, const QString *key) {
    sqlite3 *db = CurrentStoreTransaction();
    Runner run(db);
    if (!db) {
        FailStoreScope(StoreFailure::KeptFile);
        return false;
    }
    const TableInfo &t = infoOf(table);
    const QString where = key ? u" where $K=?1"_s : QString();
    QVariantList keyValue;
    if (key)
        keyValue.append(*key);

    QByteArray digestText;
    if (!run.text(sql(QByteArray("select kept_digest(") + QByteArray::number(t.amount) +
                          ",$C) from main.$T" + where.toLatin1() + ";",
                      t),
                  keyValue, digestText))
        return failScope(run);
    const Digest digest = parseDigest(digestText);
    if (key && digest.rows == 0)
        return true; // the record is not there: nothing to keep
    if (!key) {
        // A table that did not change since its newest whole copy is not kept again.
        QByteArray last;
        bool found = false;
        if (!run.text("select digest from kept.copies where tbl=? and whole=1 order by id desc "
                      "limit 1;",
                      {QString::fromLatin1(t.name)}, last, &found))
            return failScope(run);
        if (found && last == digest.digest)
            return true;
    }
    const QString time = QDateTime::currentDateTime().toString(u"yyyy-MM-dd HH:mm:ss"_s);
    if (!run.exec("insert into kept.copies(time,tbl,step,whole,rows,bytes,digest,total) "
                  "values(?,?,?,?,?,?,?,?);",
                  {time, QString::fromLatin1(t.name), QString::fromLatin1(stepInfo(step).word),
                   qint64(key ? 0 : 1), digest.rows, digest.bytes,
                   QString::fromLatin1(digest.digest), t.amount >= 0 ? digest.total : QString()}))
        return failScope(run);
    const qint64 id = sqlite3_last_insert_rowid(db);
    QVariantList values{id};
    if (key)
        values.append(*key);
    if (!run.exec(sql(QByteArray("insert into $S.$T select ?1,rowid,$C from main.$T") +
                          (key ? " where $K=?2" : "") + " order by rowid;",
                      t),
                  values) ||
        !prune(run, t, id))
        return failScope(run);
    return true;
}

bool readCopy(Runner &run, qint64 id, const TableInfo *&info, KeptStep &step, bool &found) {
    Statement stmt = run.prepare("select tbl,step from kept.copies where id=?;", {id});
    if (!stmt)
        return false;
    const int stepped = sqlite3_step(stmt.get());
    found = false;
    if (stepped == SQLITE_DONE)
        return true;
    if (stepped != SQLITE_ROW)
        return run.fail();
    info = infoNamed(
        QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt.get(), 0))));
    const StepInfo *s = stepNamed(
        QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt.get(), 1))));
    found = info && s;
    if (s)
        step = s->step;
    return true;
}

// Puts the rows of copy `id` back into the table (see RestoreKeptCopy).
bool putBack(Runner &run, qint64 id, const TableInfo &t, KeptStep step) {
    // A row comes back in its place (its rowid) when that is free, else at the end.
    static constexpr char kInsert[] =
        "insert into main.$T(rowid,$C) select case when exists(select 1 from main.$T m where "
        "m.rowid=k.row_id) then null else k.row_id end,$P from $S.$T k where k.copy_id=?1";
    if (wholeTable(step)) {
        return run.exec(sql("delete from main.$T;", t)) &&
               run.exec(sql(QByteArray(kInsert) + " order by k.row_id;", t), {id});
    }
    if (step == KeptStep::Modify) {
        // The record as it was before the change: the changed one goes first. A purpose has no
        // key but its text, which the change replaced: its row is found by its rowid.
        const char *drop = infoOf(KeptTable::Purpose).name == QByteArray(t.name)
                               ? "delete from main.$T where rowid in (select row_id from $S.$T "
                                 "where copy_id=?1);"
                               : "delete from main.$T where $K in (select $K from $S.$T where "
                                 "copy_id=?1);";
        if (!run.exec(sql(drop, t), {id}))
            return false;
    }
    // A deleted record comes back unless it is there again.
    return run.exec(sql(QByteArray(kInsert) +
                            " and not exists(select 1 from main.$T m where m.$K=k.$K) order by "
                            "k.row_id;",
                        t),
                    {id});
}

} // namespace

QString KeptTableName(KeptTable table) {
    return QString::fromLatin1(infoOf(table).name);
}

QString KeptStepWord(KeptStep step) {
    return QString::fromLatin1(stepInfo(step).word);
}

QString KeptStepText(KeptStep step, KeptTable table) {
    return QString::fromUtf16(stepInfo(step).text) + u' ' + QString::fromUtf16(infoOf(table).title);
}

QString KeptFilePath() {
    return keptPathOf(StoreFilePath());
}

bool AttachKeptFile(sqlite3 *db) {
    const QString path = KeptFilePath();
    if (!makeKeptFile(path))
        return false;
    Runner run(db);
    if (!run.exec("attach database ? as kept;", {path}))
        return false;
    // Commits of the kept file reach the disk before they are reported, as the store's do.
    run.exec("pragma kept.synchronous=FULL;");
    if (sqlite3_create_function(db, "kept_digest", -1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                                nullptr, digestStep, digestFinal) != SQLITE_OK)
        return false;
    return createKeptTables(run);
}

int ExecKeptWrite(const Keep &keep, const QByteArray &statement, WriteOp op, TableKind kind,
                  const ValueMap &values, int *changes) {
    if (changes)
        *changes = 0;
    // A step over a whole table (a delete of all its rows) goes through all of its pages: what
    // the store's caches took for them goes back to the system when the step ends.
    std::optional<FreedMemoryReturn> giveBack;
    if (!keep.record)
        giveBack.emplace();
    StoreTransaction transaction{WithKeptCopies{}};
    if (!transaction.isOpen())
        return -1;
    const bool kept = keep.record ? KeepRecord(keep.table, keep.step, *keep.record)
                                  : KeepTable(keep.table, keep.step);
    if (!kept || ExecWrite(statement, op, kind, values, changes) != 0)
        return -1;
    // A write of no row keeps no copy either: rolled back, the kept file stays as it was.
    if (changes && *changes == 0) {
        transaction.rollback();
        return 0;
    }
    if (!transaction.commit()) {
        if (changes)
            *changes = 0;
        return -1;
    }
    return 0;
}

bool KeepTable(KeptTable table, KeptStep step) {
    return keep(table, step, nullptr);
}

bool KeepRecord(KeptTable table, KeptStep step, const QString &key) {
    return keep(table, step, &key);
}

QList<KeptCopy> ListKeptCopies(bool *ok) {
    if (ok)
        *ok = false;
    QList<KeptCopy> copies;
    if (!QFileInfo::exists(KeptFilePath())) {
        if (ok)
            *ok = true;
        return copies;
    }
    sqlite3 *db = OpenStore();
    if (!db)
        return copies;
    const std::unique_ptr<sqlite3, void (*)(sqlite3 *)> connection(db, CloseStore);
    if (!AttachKeptFile(db)) {
        FailStoreScope(StoreFailure::KeptFile);
        return copies;
    }
    Runner run(db);
    Statement stmt =
        run.prepare("select id,time,tbl,step,rows,total from kept.copies order by id desc;");
    if (!stmt)
        return copies;
    int stepped;
    while ((stepped = sqlite3_step(stmt.get())) == SQLITE_ROW) {
        const auto text = [&](int c) {
            return QString::fromUtf8(
                reinterpret_cast<const char *>(sqlite3_column_text(stmt.get(), c)));
        };
        const TableInfo *info = infoNamed(text(2));
        const StepInfo *step = stepNamed(text(3));
        if (!info || !step)
            continue;
        copies.append({sqlite3_column_int64(stmt.get(), 0), text(1), info->table, step->step,
                       sqlite3_column_int64(stmt.get(), 4), text(5)});
    }
    if (stepped != SQLITE_DONE) {
        run.fail();
        FailStoreScope(run.failure());
        return copies;
    }
    if (ok)
        *ok = true;
    return copies;
}

RestoreOutcome RestoreKeptCopy(qint64 id, KeptTable *table) {
    StoreTransaction restore{WithKeptCopies{}};
    if (!restore.isOpen())
        return RestoreOutcome::Failed;
    Runner run(restore.connection());
    const TableInfo *info = nullptr;
    KeptStep step = KeptStep::Import;
    bool found = false;
    if (!readCopy(run, id, info, step, found)) {
        FailStoreScope(run.failure());
        return RestoreOutcome::Failed;
    }
    if (!found)
        return RestoreOutcome::UnknownCopy;
    if (table)
        *table = info->table;
    if (!KeepTable(info->table, KeptStep::Restore))
        return RestoreOutcome::Failed;
    if (!putBack(run, id, *info, step)) {
        FailStoreScope(run.failure());
        return RestoreOutcome::Failed;
    }
    return restore.commit() ? RestoreOutcome::Restored : RestoreOutcome::Failed;
}
