// A step and its kept copy are one, also when the process is killed at any moment: a 65,000-row
// import of batch instructions and a restore of 65,000 rows, each killed (SIGKILL) at a random
// moment of their run, 20 times. Afterwards, as the program next sees the store, either the old
// rows and the old copies are there, or the new rows together with the copy of the step.
#include "KeptCopies.h"
#include "LocalStore.h"
#include "SpreadsheetBridge.h"
#include "Statements.h"
#include "TempStore.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>
#include <sqlite3.h>

using namespace Qt::StringLiterals;

namespace {

constexpr int kRows = 65000;
constexpr int kTrials = 20;

// What the program sees of the store: the batch instructions (count and the first and last
// payee account) and the kept copies (step and rows, in order).
struct Seen {
    QStringList rows;
    QStringList copies;
    bool operator==(const Seen &) const = default;
};

Seen see() {
    Seen seen;
    bool read = false;
    const RowSet rows = QueryRows("select count(*), min(REV_ACCTNO), max(REV_ACCTNO) from "
                                  "BatchTransferFile;",
                                  TableKind::BatchTransferFile, {}, &read);
    EXPECT_TRUE(read);
    seen.rows = rows.value(0).mid(0, 3);
    for (const KeptCopy &copy : ListKeptCopies())
        seen.copies.append(KeptStepWord(copy.step) + u' ' + QString::number(copy.rows));
    return seen;
}

std::string describe(const Seen &seen) {
    return (seen.rows.join(u',') + u" / "_s + seen.copies.join(u',')).toStdString();
}

QString account(int i, int base) {
    return u"62%1"_s.arg(base + i, 16, 10, QChar(u'0'));
}

// The store's files in a folder of their own, copied for each trial.
class Trial {
public:
    Trial(const QString &from) {
        for (const QString &name : {u"BankDB.db"_s, u"BankDB.kept"_s}) {
            if (QFile::exists(from + u'/' + name)) {
                EXPECT_TRUE(QFile::copy(from + u'/' + name, dir_.filePath(name)));
            }
        }
        previous_ = QDir::currentPath();
        QDir::setCurrent(dir_.path());
    }
    ~Trial() { QDir::setCurrent(previous_); }
    QString path() const { return dir_.path(); }

private:
    QTemporaryDir dir_;
    QString previous_;
};

// Runs the child in the trial's folder; kills it after `killAfterMs` (negative: lets it end).
// Returns how long it ran.
qint64 runChild(const QString &folder, const QString &program, const QStringList &arguments,
                qint64 killAfterMs) {
    QProcess child;
    child.setWorkingDirectory(folder);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QElapsedTimer clock;
    child.start(program, arguments);
    EXPECT_TRUE(child.waitForStarted());
    clock.start();
    if (killAfterMs < 0) {
        // The import child ends by waiting at its summary: its first line is the end.
        while (!child.canReadLine() && child.state() == QProcess::Running)
            child.waitForReadyRead(100);
        const qint64 took = clock.elapsed();
        child.kill();
        child.waitForFinished();
        return took;
    }
    child.waitForFinished(int(killAfterMs));
    child.kill();
    child.waitForFinished();
    return clock.elapsed();
}

class KilledStep : public ::testing::Test {
protected:
    // Runs `trials` kills of the step at random moments between its start and a little past its
    // usual end, each in a fresh copy of `from`, and checks each against before and after.
    void killAtRandom(const QString &from, const QString &program, const QStringList &arguments) {
        Seen before, after;
        qint64 took = 0;
        {
            Trial trial(from);
            before = see();
            took = runChild(trial.path(), program, arguments, -1);
            after = see();
        }
        ASSERT_NE(before, after);
        int old = 0, done = 0;
        for (int i = 0; i < kTrials; ++i) {
            const qint64 at = QRandomGenerator::global()->bounded(took * 11 / 10 + 1);
            Trial trial(from);
            runChild(trial.path(), program, arguments, at);
            const Seen seen = see();
            EXPECT_TRUE(seen == before || seen == after)
                << "killed after " << at << " ms: " << describe(seen);
            EXPECT_EQ(IntegrityCheck(u"BankDB.db"_s), u"ok"_s);
            if (QFile::exists(u"BankDB.kept"_s)) {
                EXPECT_EQ(IntegrityCheck(u"BankDB.kept"_s), u"ok"_s);
            }
            ++(seen == before ? old : done);
        }
        RecordProperty("before", old);
        RecordProperty("after", done);
        std::printf("%d of %d trials found the old rows, %d the new ones (a full run: %lld ms)\n",
                    old, kTrials, done, static_cast<long long>(took));
    }

    static QString IntegrityCheck(const QString &file) {
        const QList<QStringList> rows = TempStoreRows(file, u"pragma integrity_check;"_s);
        return rows.value(0).value(0);
    }
    static QList<QStringList> TempStoreRows(const QString &file, const QString &sql) {
        QList<QStringList> result;
        sqlite3 *db = nullptr;
        if (sqlite3_open_v2(QFile::encodeName(file).constData(), &db, SQLITE_OPEN_READWRITE,
                            nullptr) == SQLITE_OK) {
            sqlite3_stmt *stmt = nullptr;
            if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &stmt, nullptr) == SQLITE_OK) {
                while (sqlite3_step(stmt) == SQLITE_ROW) {
                    const auto *t = reinterpret_cast<const char *>(sqlite3_column_text(stmt, 0));
                    result.append({QString::fromUtf8(t ? t : "")});
                }
            }
            sqlite3_finalize(stmt);
        }
        sqlite3_close(db);
        return result;
    }

    // 65,000 instructions stored, with the keys and accounts of a base.
    static void seedRows(const TempStore &store, int base) {
        store.exec(u"with recursive n(i) as (select 0 union all select i+1 from n where i<%1) "
                   "insert into BatchTransferFile select 'k'||i, '622200009999888877', '付款单位', "
                   "'62'||substr('0000000000000000'||(%2+i), -16), '名'||i, '云杉银行', "
                   "'102100000001', '0', 'CNY', '1.00', '0', '0', '1', '货款', '备注' from n;"_s
                       .arg(kRows - 1)
                       .arg(base));
    }

    TempStore store;
};

TEST_F(KilledStep, AnImportOf65000RowsAndItsCopyAreBothOrNeither) {
    seedRows(store, 0);
    std::map<int, RowList> rows;
    for (int i = 0; i < kRows; ++i)
        rows[i] = {u"622200009999888877"_s,
                   u"付款单位"_s,
                   account(i, 500000),
                   u"新名%1"_s.arg(i),
                   u"云杉银行上海分行"_s,
                   u"102100000001"_s,
                   u"0"_s,
                   u"CNY"_s,
                   u"2.00"_s,
                   u"0"_s,
                   u"0"_s,
                   u"1"_s,
                   u"货款"_s,
                   u"备注"_s};
    const QString workbook = store.path() + u"/batch.xls"_s;
    ASSERT_EQ(WriteWorkbook(true, workbook, u"批量转账文件"_s, 0, QString::number(kRows),
                            u"130000.00"_s, rows),
              0);
    killAtRandom(store.path(), QStringLiteral(TOLVA_IMPORT_CHILD), {u"CPLZZWJ"_s, workbook});
}

TEST_F(KilledStep, ARestoreOf65000RowsAndItsCopyAreBothOrNeither) {
    seedRows(store, 0);
    // The clerk emptied the list: its 65,000 rows are kept.
    ASSERT_EQ(ExecKeptWrite({KeptTable::BatchTransferFile, KeptStep::DeleteAll},
                            Sql::BatchTransferFile::DeleteAll, WriteOp::Delete,
                            TableKind::BatchTransferFile, {}),
              0);
    killAtRandom(store.path(), QStringLiteral(TOLVA_BANKDB),
                 {u"restore"_s, u"BankDB.db"_s, u"1"_s});
}

} // namespace
