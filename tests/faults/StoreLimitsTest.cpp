// What the probe found before the fault loops, each shown here on its own: a long write behind
// another program's read waits once, not once per page; an import that meets another program
// says so; a directory update on a full disk finds its failing line in a few transactions.
#include "CFKZHWH.h"
#include "DirectoryUpdate.h"
#include "FaultLoop.h"
#include "LocalStore.h"
#include "SpreadsheetBridge.h"
#include "Statements.h"
#include "TempStore.h"
#include "TextConversion.h"

#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QTableWidget>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// Another program with a connection of its own to the store.
class OtherProgram {
public:
    explicit OtherProgram(const QString &file) {
        EXPECT_EQ(sqlite3_open(file.toUtf8().constData(), &db_), SQLITE_OK);
    }
    ~OtherProgram() {
        sqlite3_exec(db_, "rollback;", nullptr, nullptr, nullptr);
        sqlite3_close(db_);
    }
    // A read transaction: the store can be read, but no write can be committed.
    void holdRead() {
        ASSERT_EQ(sqlite3_exec(db_, "begin; select count(*) from PayAccountMaintain;", nullptr,
                               nullptr, nullptr),
                  SQLITE_OK);
    }
    // A write transaction: no other can begin one.
    void holdWrite() {
        ASSERT_EQ(sqlite3_exec(db_, "begin immediate;", nullptr, nullptr, nullptr), SQLITE_OK);
    }

private:
    sqlite3 *db_ = nullptr;
};

class StoreLimits : public testing::Test {
protected:
    static void SetUpTestSuite() { FaultVfs::Install(); }
    TempStore store;
};

TEST_F(StoreLimits, ALongWriteBehindAnotherProgramsReadWaitsOnceAndKeepsTheTable) {
    store.exec(u"insert into PayAccountMaintain values('622200000000000901','旧甲','k1');"_s);
    OtherProgram other(store.file());
    other.holdRead();
    const long long sleptBefore = FaultVfs::SleptMs();
    {
        // Far more than SQLite's page cache holds: every page beyond it asks for the lock again.
        StoreTransaction transaction;
        ASSERT_TRUE(transaction.isOpen());
        const QString name(300, u'名');
        for (int i = 0; i < 20000; ++i) {
            ExecWrite(Sql::PayAccountMaintain::Insert, WriteOp::Add, TableKind::PayAccountMaintain,
                      {{0, u"6222%1"_s.arg(i, 14, 10, QChar(u'0'))}, {1, name}, {2, u"x"_s}});
        }
        EXPECT_FALSE(transaction.commit());
    }
    EXPECT_TRUE(LastStoreFailureWasBusy());
    const long long slept = FaultVfs::SleptMs() - sleptBefore;
    EXPECT_GE(slept, kStoreBusyTimeoutMs);
    EXPECT_LE(slept, kStoreBusyTimeoutMs + 200) << "waited again after the deadline";
    EXPECT_EQ(store.rows(u"select acctno from PayAccountMaintain;"_s),
              QList<QStringList>{{u"622200000000000901"_s}});
}

TEST_F(StoreLimits, AnImportThatMeetsAnotherProgramSaysSoAndKeepsTheTable) {
    store.exec(u"insert into PayAccountMaintain values('622200000000000901','旧甲','k1');"_s);
    QTemporaryDir dir;
    const QString workbook = dir.filePath(u"payers.xls"_s);
    WriteWorkbook(false, workbook, u"付款账号信息"_s, 0, {}, {},
                  {{0, {u"622200000000000902"_s, u"新乙"_s}}});
    struct Case {
        const char *what;
        void (OtherProgram::*hold)();
        QString message;
    };
    const Case cases[] = {
        {"a write transaction: the table cannot be cleared", &OtherProgram::holdWrite,
         u"清空原有数据失败,导入失败\n数据文件正被其他程序使用"_s},
        {"a read transaction: the rows cannot be committed", &OtherProgram::holdRead,
         u"保存导入数据失败,原有数据未改变\n数据文件正被其他程序使用"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        AnsweringToolkit ui;
        ui.openPath = workbook;
        CFKZHWH form;
        OtherProgram other(store.file());
        (other.*c.hold)();
        form.findChild<QPushButton *>(u"importButton"_s)->click();
        ASSERT_FALSE(ui.shown.isEmpty());
        EXPECT_EQ(ui.shown.last().text, c.message);
        EXPECT_EQ(ListColumn(form, "list", 1), QStringList{u"622200000000000901"_s});
        EXPECT_EQ(store.rows(u"select acctno from PayAccountMaintain;"_s),
                  QList<QStringList>{{u"622200000000000901"_s}});
    }
}

TEST_F(StoreLimits, ADirectoryUpdateOnAFullDiskFindsItsFailingLineInAFewTransactions) {
    QTemporaryDir dir;
    const QString path = dir.filePath(u"banks.txt"_s);
    constexpr int kLines = 3000;
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        for (int i = 1; i <= kLines; ++i)
            file.write(WideToAnsi(
                u"99%1,103,2900,满盘测试银行第%1号支行营业部,1\n"_s.arg(i, 10, 10, QChar(u'0'))));
    }
    const int delivered = int(store.rows(u"select * from UnionPayBankInf;"_s).size());
    // The disk holds the database and some 60 KB more.
    FaultVfs::LimitDatabaseSize(QFileInfo(store.file()).size() + 60 * 1024);
    const int journalsBefore = FaultVfs::JournalsOpened();
    const DirectoryUpdateOutcome outcome = UpdateDirectoryFile(path);
    FaultVfs::LimitDatabaseSize(0);
    const int transactions = FaultVfs::JournalsOpened() - journalsBefore;

    ASSERT_EQ(outcome.stop, DirectoryStop::NotWritten);
    EXPECT_GT(outcome.stopLine, 1);
    EXPECT_LT(outcome.stopLine, kLines);
    // Exactly the lines before the failing one are stored.
    EXPECT_EQ(outcome.added, outcome.stopLine - 1);
    EXPECT_EQ(store.rows(u"select * from UnionPayBankInf;"_s).size(), delivered + outcome.added);
    EXPECT_EQ(store.rows(u"select BANKNO from UnionPayBankInf order by rowid desc limit 1;"_s),
              QList<QStringList>{{u"99%1"_s.arg(outcome.stopLine - 1, 10, 10, QChar(u'0'))}});
    // One failed batch, then halves: about two transactions per halving, not one per line.
    const int halvings = int(std::ceil(std::log2(double(kLines))));
    EXPECT_LE(transactions, 2 * halvings + 4) << "stopped at line " << outcome.stopLine;
    EXPECT_EQ(IntegrityCheck(store.file()), u"ok"_s);
}

} // namespace
