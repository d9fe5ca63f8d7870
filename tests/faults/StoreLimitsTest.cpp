// What probes with a second program found, each shown here on its own: a long write behind
// another program's read waits once, not once per page, and the bound is on the time spent
// waiting; an import that meets another program says so; a directory update on a full disk finds
// its failing line in a few transactions, and one behind another program stops as busy within
// the bound; a form whose list could not be read never stores a record twice; a BankDB.db that
// went away is told and never made anew; the main window tells one failed read after one wait.
#include "Application.h"
#include "CFKZHWH.h"
#include "CGZBXWH.h"
#include "CHKYTWH.h"
#include "CSKZHWH.h"
#include "DirectoryUpdate.h"
#include "FaultLoop.h"
#include "LocalStore.h"
#include "MainFrame.h"
#include "SpreadsheetBridge.h"
#include "Statements.h"
#include "StoreMessages.h"
#include "TempStore.h"
#include "TextConversion.h"
#include "UserPassword.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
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

// --- The busy bound ---------------------------------------------------------------------------

TEST_F(StoreLimits, TheBusyBoundCountsTheTimeSpentWaitingNotTheWorkBetween) {
    // On the fault VFS's clock: another program holds the store for a while when the
    // transaction begins, the transaction works, another program holds it again at the commit.
    struct Case {
        const char *what;
        long long atBegin, work, atCommit; // ms
        bool commits;
    };
    const Case cases[] = {
        {"2.5 s at its begin, 10 s of work, a 100 ms reader at its commit", 2500, 10000, 100, true},
        {"no wait at its begin, 10 s of work, 2.9 s at its commit", 0, 10000, 2900, true},
        {"2.5 s at its begin and 0.6 s at its commit: 3 s in all", 2500, 0, 600, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        store.exec(u"delete from purpose;"_s);
        FaultVfs::HoldLockFor(c.atBegin);
        StoreTransaction transaction;
        ASSERT_TRUE(transaction.isOpen());
        ASSERT_EQ(ExecWrite(Sql::Purpose::Insert, WriteOp::Add, TableKind::purpose, {{0, "x"}}), 0);
        FaultVfs::AdvanceClock(c.work);
        FaultVfs::HoldLockFor(c.atCommit);
        EXPECT_EQ(transaction.commit(), c.commits);
        FaultVfs::HoldLockFor(0);
        EXPECT_EQ(store.rows(u"select purpose from purpose;"_s).size(), c.commits ? 1 : 0);
    }
}

// --- A directory update behind another program ----------------------------------------------

class DirectoryBehindAnotherProgram : public StoreLimits {
protected:
    QString writeLines(int lines) {
        const QString path = dir_.filePath(u"banks.txt"_s);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        for (int i = 1; i <= lines; ++i)
            file.write(
                WideToAnsi(u"99%1,103,2900,测试银行第%1号支行,1\n"_s.arg(i, 10, 10, QChar(u'0'))));
        return path;
    }
    QTemporaryDir dir_;
};

TEST_F(DirectoryBehindAnotherProgram, StopsAsBusyAtItsFirstUnstoredLineAfterOneWait) {
    // 300 lines in batches of 100 (the progress is told at lines 1 and 257): two batches commit,
    // then another program starts a long read and the third cannot be committed. A busy store is
    // no fault of a line: no halving, one wait, the stored lines kept.
    const QString path = writeLines(300);
    const int delivered = int(store.rows(u"select * from UnionPayBankInf;"_s).size());
    OtherProgram other(store.file());
    DirectoryUpdateOptions options;
    options.linesPerCommit = 100;
    bool holding = false;
    int told = 0;
    options.progress = [&](qint64, qint64) {
        if (++told == 2) {
            other.holdRead();
            holding = true;
        }
        return true;
    };
    const long long slept = FaultVfs::SleptMs();
    const int journals = FaultVfs::JournalsOpened();
    const DirectoryUpdateOutcome outcome = UpdateDirectoryFile(path, options);
    ASSERT_TRUE(holding);
    EXPECT_EQ(outcome.stop, DirectoryStop::Busy);
    EXPECT_EQ(outcome.stopLine, 201);
    EXPECT_EQ(outcome.added, 200);
    EXPECT_EQ(store.rows(u"select * from UnionPayBankInf;"_s).size(), delivered + 200);
    EXPECT_LE(FaultVfs::SleptMs() - slept, kStoreBusyTimeoutMs + 200);
    EXPECT_EQ(FaultVfs::JournalsOpened() - journals, 3) << "written again after a busy commit";
}

TEST_F(DirectoryBehindAnotherProgram, ACancelIsTakenWhileTheUpdateWaits) {
    const QString path = writeLines(50);
    OtherProgram other(store.file());
    other.holdWrite();
    const long long slept = FaultVfs::SleptMs();
    DirectoryUpdateOptions options;
    long long cancelledAfter = -1;
    options.progress = [&](qint64, qint64) {
        // The clerk presses "取消" once the update has begun to wait.
        if (FaultVfs::SleptMs() - slept < 50)
            return true;
        cancelledAfter = FaultVfs::SleptMs() - slept;
        return false;
    };
    const DirectoryUpdateOutcome outcome = UpdateDirectoryFile(path, options);
    ASSERT_GT(cancelledAfter, 0) << "the progress was not asked during the wait";
    EXPECT_EQ(outcome.stop, DirectoryStop::Cancelled);
    EXPECT_EQ(outcome.stopLine, 1);
    EXPECT_LT(FaultVfs::SleptMs() - slept, 200) << "waited on after the cancel";
}

// --- The master-data forms and what the store holds -------------------------------------------

struct FormCase {
    const char *name;
    std::function<std::unique_ptr<QWidget>()> make;
    const char *field; // the key field: an account, or the purpose
    bool hasName;      // a name field "nameEdit" beside it
    const char *table;
    const char *column;
    QString held; // the message when the store holds the value
};

const QList<FormCase> &formCases() {
    static const QList<FormCase> cases{
        {"payer accounts", [] { return std::make_unique<CFKZHWH>(); }, "accountEdit", true,
         "PayAccountMaintain", "acctno", u"账号已经存在"_s},
        {"payee accounts", [] { return std::make_unique<CSKZHWH>(); }, "accountEdit", true,
         "ReceiptAccountMaintain", "REC_ACCTNO", u"账号已经存在"_s},
        {"payroll payees", [] { return std::make_unique<CGZBXWH>(); }, "accountEdit", true,
         "SalaryExpenseMaintenance", "acctno", u"账号已经存在"_s},
        {"purposes", [] { return std::make_unique<CHKYTWH>(); }, "purposeEdit", false, "purpose",
         "purpose", u"汇款用途已经存在"_s},
    };
    return cases;
}

class FormsAndTheStore : public StoreLimits {
protected:
    static constexpr char16_t kHeld[] = u"110060001234567";
    static constexpr char16_t kNew[] = u"110060001234568";

    // Stores the value as another program would.
    void storeAsAnotherProgram(const FormCase &c, const QString &value) {
        if (QLatin1String(c.table) == "purpose")
            store.exec(u"insert into purpose values('%1');"_s.arg(value));
        else if (QLatin1String(c.table) == "ReceiptAccountMaintain")
            store.exec(u"insert into ReceiptAccountMaintain values('%1','旧户名',1,'','',"
                       "'k-%1');"_s.arg(value));
        else
            store.exec(u"insert into %1 values('%2','旧户名','k-%2');"_s.arg(QLatin1String(c.table),
                                                                             value));
    }
    int storedCount(const FormCase &c, const QString &value) {
        return store
            .rows(u"select count(*) from %1 where %2='%3';"_s.arg(QLatin1String(c.table),
                                                                  QLatin1String(c.column), value))
            .value(0)
            .value(0)
            .toInt();
    }
    void add(QWidget &form, const FormCase &c, const QString &value) {
        form.findChild<QLineEdit *>(QLatin1String(c.field))->setText(value);
        if (c.hasName)
            form.findChild<QLineEdit *>(u"nameEdit"_s)->setText(u"新户名"_s);
        form.findChild<QPushButton *>(u"addButton"_s)->click();
    }
};

TEST_F(FormsAndTheStore, ARecordTheStoreHoldsIsNeverStoredAgainWhateverTheListShows) {
    for (const FormCase &c : formCases()) {
        SCOPED_TRACE(c.name);
        const QString held = QString::fromUtf16(kHeld);
        const QString fresh = QString::fromUtf16(kNew);
        store.exec(u"delete from %1;"_s.arg(QLatin1String(c.table)));
        storeAsAnotherProgram(c, held);

        // The form opens while another program holds the store: its list stays unread.
        AnsweringToolkit ui;
        FaultVfs::Arm(FaultKind::Lock, 1, true);
        std::unique_ptr<QWidget> form = c.make();
        FaultVfs::Disarm();
        EXPECT_EQ(ui.texts(), QStringList{u"数据读取失败!\n数据文件正被其他程序使用"_s});
        EXPECT_EQ(ListColumn(*form, "list", 1), QStringList{});
        add(*form, c, held);
        EXPECT_EQ(ui.texts().last(), c.held);
        EXPECT_EQ(storedCount(c, held), 1);

        // A record added now is stored, and the list is read again with it: the whole table.
        add(*form, c, fresh);
        EXPECT_EQ(storedCount(c, fresh), 1);
        EXPECT_EQ(ListColumn(*form, "list", 1), (QStringList{held, fresh}));

        // Another program stores a record after the list was read: the store still decides.
        const QString later = u"110060001234569"_s;
        storeAsAnotherProgram(c, later);
        ui.shown.clear();
        add(*form, c, later);
        EXPECT_EQ(ui.texts().value(0), c.held);
        EXPECT_EQ(storedCount(c, later), 1);
    }
}

TEST_F(FormsAndTheStore, AVanishedStoreIsToldAndNeverMadeAnew) {
    for (const FormCase &c : formCases()) {
        SCOPED_TRACE(c.name);
        TempStore own;
        AnsweringToolkit ui;
        std::unique_ptr<QWidget> form = c.make();
        ASSERT_TRUE(ui.shown.isEmpty());
        // The clerk's BankDB.db is moved away while the program runs.
        ASSERT_TRUE(QFile::rename(own.file(), own.path() + u"/moved.db"_s));
        add(*form, c, QString::fromUtf16(kNew));
        EXPECT_FALSE(QFileInfo::exists(own.file()));
        const QString missing = MissingStoreText(own.path());
        EXPECT_TRUE(std::any_of(ui.shown.cbegin(), ui.shown.cend(), [&](const auto &s) {
            return s.text.endsWith(u'\n' + missing);
        })) << ui.texts().join(u" | ").toStdString();
        EXPECT_EQ(ListColumn(*form, "list", 1), QStringList{});
    }
}

// --- The main window behind another program ---------------------------------------------------

TEST_F(StoreLimits, TheMainWindowTellsOneFailedReadAfterOneWaitAndReadsAFormWhenShown) {
    store.exec(u"insert into PayAccountMaintain values('622200000000000901','甲','k1');"_s);
    ASSERT_EQ(StoreFirstUser(u"admin"_s, u"abc"_s), 0);
    AnsweringToolkit ui;
    ui.modal = [](QDialog &login) {
        login.findChild<QLineEdit *>(u"passwordEdit"_s)->setText(u"abc"_s);
        login.findChild<QPushButton *>(u"okButton"_s)->click();
        // Logged in; another program takes the store before the six forms read their tables.
        FaultVfs::Arm(FaultKind::Lock, 1, true);
        return login.result();
    };
    const long long slept = FaultVfs::SleptMs();
    CVANTApp app(
        {u"tolva-store-limits-%1"_s.arg(QCoreApplication::applicationPid()), std::nullopt});
    ASSERT_TRUE(app.InitInstance());
    FaultVfs::Disarm();
    EXPECT_EQ(ui.texts(), QStringList{u"数据读取失败!\n数据文件正被其他程序使用"_s});
    EXPECT_LE(FaultVfs::SleptMs() - slept, kStoreBusyTimeoutMs + 200);

    // The store is free again: the payer form reads its list when the clerk opens it.
    auto *payers = app.mainFrame()->findChild<CFKZHWH *>();
    ASSERT_NE(payers, nullptr);
    EXPECT_EQ(ListColumn(*payers, "list", 1), QStringList{});
    payers->show();
    EXPECT_EQ(ListColumn(*payers, "list", 1), QStringList{u"622200000000000901"_s});
    EXPECT_EQ(ui.texts().size(), 1);
}

} // namespace
