// bankdb run as a process: its usage, exit status and outputs for every command, files and
// databases it must refuse at once, a database that another program holds, a large import that
// meets another program's short write and reads, a round trip through an upload file read back by
// xlrd, and the findings of check.
#include "BankdbRun.h"
#include "TempStore.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// The full help puts the synopsis on the same line as "Usage:", while the help of one command
// breaks the line right after that word, so this prefix tells the two apart.
const QString kHelpStart = u"Usage: bankdb COMMAND ARGUMENT...\n"_s;

// --- Usage ------------------------------------------------------------------------------------

struct UsageCase {
    const char *name;
    QStringList args;
    int code;
    // Looks at the two output streams once the exit status has been compared. It takes the
    // finished run, so a case can also start further runs and compare them.
    std::function<void(const Ran &)> check;
};

// googletest finds this overload through the namespace of UsageCase and uses it wherever it prints
// the parameter. The instantiation below has no name generator, so the tests are numbered, and
// this text is what tells a reader which case failed.
void PrintTo(const UsageCase &c, std::ostream *os) {
    *os << c.name;
}

class BankdbUsage : public testing::TestWithParam<UsageCase> {};

// A wrong status does not end the test: the case's own check still runs, so one failure report
// shows both the status and the text that came with it.
TEST_P(BankdbUsage, ExitsWithItsStatusAndSaysWhy) {
    const UsageCase &c = GetParam();
    const Ran ran = RunBankdb(c.args);
    EXPECT_EQ(ran.code, c.code) << testing::PrintToString(ran);
    c.check(ran);
}

// Runs bankdb at the first call only and keeps the result until the test process ends, so the
// cases that compare against the full help share one run and the returned reference stays valid.
const Ran &fullHelp() {
    static const Ran help = RunBankdb({u"--help"_s});
    return help;
}

// Holds other spellings of the request to the output of --help, byte for byte. For the --help case
// itself this only compares two runs of the same command, which is why that case also looks for
// single lines.
void isFullHelp(const Ran &ran) {
    EXPECT_TRUE(ran.out.startsWith(kHelpStart)) << ran.out.toStdString();
    EXPECT_EQ(ran.out, fullHelp().out);
    EXPECT_TRUE(ran.err.isEmpty());
}

// A usage error says what is wrong on standard error and prints nothing on standard output.
std::function<void(const Ran &)> usageError(const QString &said) {
    // The text is captured by value: the callers pass temporaries that are gone by the time a test
    // calls the lambda, so a reference would dangle.
    return [said](const Ran &ran) {
        EXPECT_TRUE(ran.out.isEmpty()) << ran.out.toStdString();
        EXPECT_TRUE(ran.err.contains(said)) << ran.err.toStdString();
    };
}

// The cases with status 2 name files such as a.db and b.xls that this table never creates. Status
// 2 instead of 3 or 4 therefore shows that the command, kind, options and number of arguments are
// judged before the files are.
INSTANTIATE_TEST_SUITE_P(
    Commands, BankdbUsage,
    testing::Values(
        UsageCase{
            "help",
            {u"--help"_s},
            0,
            [](const Ran &ran) {
                isFullHelp(ran);
                // Every command with its synopsis, the exit status, the rules of the
                // manual page.
                for (const QString &line :
                     {u"  bankdb create PATH [--force]"_s, u"  bankdb directory-update DB FILE"_s,
                      u"  bankdb import KIND DB FILE"_s, u"  bankdb export KIND DB OUT"_s,
                      u"  bankdb upload-file KIND DB OUT [--allow-repeats] "
                      u"[--allow-check-failures]"_s,
                      u"  bankdb check DB"_s, u"  bankdb kept DB"_s, u"  bankdb restore DB ID"_s,
                      u"  0  done"_s, u"  4  the database cannot be opened"_s,
                      u"The commands run as whoever calls them, on the file named"_s,
                      u"The program must not be running on that file meanwhile"_s})
                    EXPECT_TRUE(ran.out.contains(line)) << line.toStdString();
            }},
        UsageCase{"-h", {u"-h"_s}, 0, isFullHelp},
        UsageCase{"help word", {u"help"_s}, 0, isFullHelp},
        UsageCase{"help of one command",
                  {u"help"_s, u"import"_s},
                  0,
                  [](const Ran &ran) {
                      EXPECT_TRUE(ran.out.startsWith(u"Usage:\n  bankdb import KIND DB FILE\n"_s))
                          << ran.out.toStdString();
                      // The help of one command must leave out the synopses of the others; the
                      // export line stands in for them here.
                      EXPECT_FALSE(ran.out.contains(u"export KIND"_s));
                      EXPECT_TRUE(ran.out.contains(u"Exit status:"_s));
                      // The two ways to ask for the help of a command, "help import" and "import
                      // --help", must print the same text.
                      EXPECT_EQ(RunBankdb({u"import"_s, u"--help"_s}).out, ran.out);
                  }},
        UsageCase{"version",
                  {u"--version"_s},
                  0,
                  [](const Ran &ran) {
                      // An exact comparison: the name, one space, the version and a newline, with
                      // nothing before or after. TOLVA_VERSION has to be a string literal, since
                      // QStringLiteral joins it to a prefix when compiling.
                      EXPECT_EQ(ran.out, u"bankdb "_s + QStringLiteral(TOLVA_VERSION) + u'\n');
                  }},
        UsageCase{"nothing", {}, 2, usageError(u"no command given"_s)},
        UsageCase{"unknown command", {u"frobnicate"_s}, 2, usageError(u"unknown command"_s)},
        UsageCase{"help of no command",
                  {u"help"_s, u"frobnicate"_s},
                  2,
                  usageError(u"unknown command frobnicate"_s)},
        UsageCase{"unknown kind",
                  {u"import"_s, u"wages"_s, u"a.db"_s, u"b.xls"_s},
                  2,
                  usageError(u"wages is no KIND of import"_s)},
        UsageCase{"no export of a list",
                  {u"export"_s, u"batch"_s, u"a.db"_s, u"b.xls"_s},
                  2,
                  usageError(u"batch is no KIND of export"_s)},
        UsageCase{"no upload file of master data",
                  {u"upload-file"_s, u"payees"_s, u"a.db"_s, u"b.xls"_s},
                  2,
                  usageError(u"payees is no KIND of upload-file"_s)},
        UsageCase{"unknown option",
                  {u"upload-file"_s, u"batch"_s, u"a.db"_s, u"b.xls"_s, u"--allow-all"_s},
                  2,
                  usageError(u"unknown option --allow-all"_s)},
        UsageCase{"an option of another command",
                  {u"import"_s, u"batch"_s, u"a.db"_s, u"b.xls"_s, u"--allow-repeats"_s},
                  2,
                  usageError(u"unknown option --allow-repeats"_s)},
        UsageCase{"argument missing",
                  {u"import"_s, u"payers"_s, u"a.db"_s},
                  2,
                  usageError(u"Usage: bankdb import KIND DB FILE"_s)},
        UsageCase{"argument too many",
                  {u"check"_s, u"a.db"_s, u"b.db"_s},
                  2,
                  usageError(u"check takes DB"_s)}));

// --- Files and databases that cannot be used -----------------------------------------------

class BankdbFiles : public testing::Test {
protected:
    // Has to stay the first member. Members are initialised in the order of their declaration, and
    // the paths below are built from this one.
    TempStore store;
    QString db = store.file();
    QString folder = store.path() + u"/folder"_s;
    QString fifo = store.path() + u"/fifo.xls"_s;
    QString text = store.path() + u"/text.xls"_s;
    QString workbook = store.path() + u"/payers.xls"_s;

    // A failed ASSERT in SetUp keeps the test body from running, so the cases never meet a folder,
    // FIFO or file that was not made.
    void SetUp() override {
        ASSERT_TRUE(QDir().mkdir(folder));
        // Nobody ever opens the other end of this FIFO. A plain blocking open for reading would
        // hang on it, so a command that answers must have looked at the kind of file first.
        ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        // A regular, readable file whose name ends in .xls but whose content is plain text: it
        // passes a check of the file's kind and can only be refused for what is in it.
        QFile file(text);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("acctno,acctname\n");
        file.close();
        // A proper payers workbook, for the case whose database is missing, so that the database
        // is the one thing left to refuse.
        WriteSheet(workbook, {{CardNumber(1), u"甲"_s}});
    }
};

// A FILE or OUT that cannot be used is refused at once with exit status 3, a database that cannot
// be used with 4, saying which and what it is; nothing changes.
TEST_F(BankdbFiles, ThatCannotBeUsedAreRefusedAtOnceSayingWhy) {
    const QString missing = store.path() + u"/missing.xls"_s;
    const QString nowhere = store.path() + u"/none/out.xls"_s;
    const QString empty = store.path() + u"/empty.db"_s;
    const QString foreign = store.path() + u"/foreign.db"_s;
    // Opening for writing creates the file with no bytes in it, and the temporary closes it at
    // once. SQLite itself accepts a file of zero length as a new, empty database, so bankdb has to
    // tell by another sign that it is not one of its own.
    QFile(empty).open(QIODevice::WriteOnly);
    {
        QFile file(foreign);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // These 15 characters start like the header of an SQLite file, but the header's closing
        // NUL and everything after it are absent, so the file only looks like a database at its
        // first bytes.
        file.write("SQLite format 3");
    }
    const QString dbFifo = store.path() + u"/fifo.db"_s;
    ASSERT_EQ(::mkfifo(QFile::encodeName(dbFifo).constData(), 0600), 0);
    const QString out = store.path() + u"/out.xls"_s;

    struct Case {
        QStringList args;
        int code;
        QString said;
    };
    // A refused FILE or OUT gives 3 and a refused database 4, even where both are the same kind of
    // thing: the folder is refused with 3 as the OUT of an export and with 4 as its DB. Naming the
    // database as its own OUT counts as a bad OUT, because writing there would replace the data.
    const QList<Case> cases = {
        {{u"import"_s, u"payers"_s, db, fifo}, 3, fifo + u": is a FIFO (named pipe)"_s},
        {{u"import"_s, u"batch"_s, db, folder}, 3, folder + u": is a folder"_s},
        {{u"import"_s, u"payroll"_s, db, u"/dev/null"_s}, 3, u"/dev/null: is a device"_s},
        {{u"import"_s, u"payees"_s, db, missing}, 3, missing + u": no such file"_s},
        {{u"import"_s, u"payers"_s, db, text}, 3, u"no workbook that can be read"_s},
        {{u"directory-update"_s, db, fifo}, 3, fifo + u": is a FIFO (named pipe)"_s},
        {{u"export"_s, u"payers"_s, db, folder}, 3, folder + u": is a folder"_s},
        {{u"export"_s, u"payees"_s, db, fifo}, 3, fifo + u": is a FIFO (named pipe)"_s},
        {{u"upload-file"_s, u"payroll"_s, db, u"/dev/null"_s}, 3, u"/dev/null: is a device"_s},
        {{u"upload-file"_s, u"payroll"_s, db, nowhere}, 3, u"does not exist"_s},
        {{u"export"_s, u"payees"_s, db, db}, 3, db + u": is the database"_s},
        {{u"import"_s, u"payers"_s, missing, workbook}, 4, missing + u": no such database file"_s},
        {{u"export"_s, u"payers"_s, folder, out}, 4, folder + u": is a folder"_s},
        {{u"check"_s, dbFifo}, 4, dbFifo + u": is a FIFO (named pipe)"_s},
        {{u"check"_s, empty}, 4, u"no data file of this program"_s},
        {{u"upload-file"_s, u"batch"_s, foreign, out}, 4, u"no data file of this program"_s},
        {{u"kept"_s, missing}, 4, u"no such database file"_s},
        {{u"restore"_s, empty, u"1"_s}, 4, u"no data file of this program"_s},
        {{u"directory-update"_s, empty, text}, 4, u"no data file of this program"_s},
    };
    // Taken once before the loop and compared once after it, so a change by whichever case shows,
    // though not which case made it.
    const QByteArray before = FileDigest(db);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.args.join(u' ').toStdString());
        const Ran ran = RunBankdb(c.args, 20000);
        EXPECT_EQ(ran.code, c.code) << testing::PrintToString(ran);
        EXPECT_TRUE(ran.err.contains(c.said)) << ran.err.toStdString();
        EXPECT_TRUE(ran.out.isEmpty()) << ran.out.toStdString();
        // At once: nothing waits for a writer of a FIFO or for a lock.
        EXPECT_LT(ran.ms, 10000);
    }
    EXPECT_EQ(FileDigest(db), before);
    // SQLite can create a database that does not exist when it opens one. Two cases name this path
    // as their DB, and neither may leave a file there.
    EXPECT_FALSE(QFile::exists(missing));
    EXPECT_FALSE(QFile::exists(out));
    // If SQLite wrote a schema into the empty file, it would grow. Length zero shows that the
    // refused commands left it as it was.
    EXPECT_EQ(QFileInfo(empty).size(), 0);
}

// --- Another program holds the database ------------------------------------------------------

TEST(BankdbBusy, WritesNothingAndExitsWith4AfterTheWait) {
    TempStore store;
    // One stored instruction to compare against later: with an empty list, an import or upload
    // that cleared the table would go unnoticed.
    store.exec(
        u"insert into SalaryExpenseFile values('%1','旧','1.00','','k1');"_s.arg(CardNumber(1)));
    const QString workbook = store.path() + u"/payroll.xls"_s;
    WriteSheet(workbook, {{u"1"_s, u"甲"_s, CardNumber(2), u"2.00"_s, QString()}}, u"1"_s,
               u"2.00"_s);
    const QString out = store.path() + u"/upload.xls"_s;
    const QList<QStringList> before = store.rows(u"select * from SalaryExpenseFile"_s);

    OtherProgram other(store.file());
    // With a rollback journal, an exclusive transaction shuts out readers as well as writers. That
    // is why check, which only reads, belongs in the loop beside the import and the upload file.
    other.run(u"begin exclusive;"_s);
    for (const QStringList &args : {QStringList{u"import"_s, u"payroll"_s, store.file(), workbook},
                                    QStringList{u"upload-file"_s, u"payroll"_s, store.file(), out},
                                    QStringList{u"check"_s, store.file()}}) {
        SCOPED_TRACE(args.constFirst().toStdString());
        const Ran ran = RunBankdb(args);
        EXPECT_EQ(ran.code, 4) << testing::PrintToString(ran);
        EXPECT_TRUE(ran.err.contains(u"another program holds the database"_s))
            << ran.err.toStdString();
        EXPECT_TRUE(ran.out.isEmpty());
        // It waited for the lock, within the store's bound.
        EXPECT_GE(ran.ms, 2900);
    }
    // The lock has to go before the store is queried again, or this read would meet it just as
    // bankdb did.
    other.run(u"rollback;"_s);
    EXPECT_EQ(store.rows(u"select * from SalaryExpenseFile"_s), before);
    EXPECT_FALSE(QFile::exists(out));
}

// A payroll import of 50,000 rows meets another program's short write as it starts and the
// short reads of that program later on; it waits for each within the store's bound and
// completes.
TEST(BankdbBusy, ALargeImportWaitsForShortWritesAndReadsAndCompletes) {
    TempStore store;
    // With the head row this makes 50,001 sheet rows, which still fits the 65,536 rows that an
    // .xls sheet can hold.
    constexpr int kRows = 50000;
    QList<QStringList> rows;
    for (int i = 1; i <= kRows; ++i)
        rows.append(
            {QString::number(i), u"职工%1"_s.arg(i), CardNumber(i), u"100.00"_s, u"工资"_s});
    const QString workbook = store.path() + u"/payroll.xls"_s;
    // The head row states the number of rows and their sum: 50,000 times 100.00 is 5000000.00.
    // Both have to be changed together with kRows or the amount.
    WriteSheet(workbook, rows, QString::number(kRows), u"5000000.00"_s);

    OtherProgram writer(store.file());
    // The row stays uncommitted while the lock is held. It is looked for at the end, to show that
    // the import did not cost the other program its write.
    writer.run(u"begin exclusive; insert into purpose values('其他程序');"_s);
    QProcess bankdb;
    // Started directly, since RunBankdb hands back a run that has already ended, and this test has
    // to act on the database while the import is under way.
    bankdb.start(QStringLiteral(TOLVA_BANKDB), {u"import"_s, u"payroll"_s, store.file(), workbook});
    ASSERT_TRUE(bankdb.waitForStarted());
    // Holds the lock for about a second after the start. That is well under the 2.9 seconds that
    // the test above requires bankdb to wait at least, so the import should still be waiting when
    // the commit comes.
    Pause(1000);
    writer.run(u"commit;"_s);

    // Reads of a moment each, with short pauses, as long as the import runs.
    OtherProgram reader(store.file());
    int reads = 0;
    // state() does not poll the process; it changes when Qt handles the news of its exit. The loop
    // therefore needs Qt to get its turn while it pauses.
    while (bankdb.state() != QProcess::NotRunning) {
        // A plain begin takes no lock; the select takes a shared one and the open transaction
        // keeps it through the pause. With a rollback journal this holds up a writer's commit. The
        // lock is held for about 150 ms and then let go for about 100 ms, which leaves the import
        // gaps to get through.
        reader.run(u"begin; select count(*) from SalaryExpenseFile;"_s);
        Pause(150);
        reader.run(u"commit;"_s);
        ++reads;
        Pause(100);
    }
    bankdb.waitForFinished();
    EXPECT_EQ(bankdb.exitCode(), 0) << bankdb.readAllStandardError().toStdString();
    EXPECT_EQ(QString::fromUtf8(bankdb.readAllStandardOutput()), u"added=50000 refused=0\n"_s);
    // An import that ended before the first read would pass the other checks without having met a
    // reader at all.
    EXPECT_GT(reads, 0);
    EXPECT_EQ(store.rows(u"select count(*) from SalaryExpenseFile"_s),
              QList<QStringList>{{u"50000"_s}});
    EXPECT_EQ(store.rows(u"select purpose from purpose where purpose='其他程序'"_s).size(), 1);
}

// --- A round trip: workbook, import, upload file, read back by xlrd ------------------------------

QJsonArray readBackWithXlrd(const QString &path) {
    // xlrd reads the file independently of the code that wrote it. The path is passed as an
    // argument and not pasted into the script, so it needs no quoting. If the script fails, its
    // output is no JSON and the returned array is empty, which the caller's check of the size then
    // catches.
    QProcess python;
    python.start(u"/usr/bin/python3"_s,
                 {u"-c"_s,
                  u"import json, sys, xlrd\n"
                  u"sheet = xlrd.open_workbook(sys.argv[1]).sheet_by_index(0)\n"
                  u"print(json.dumps([sheet.row_values(r) for r in range(sheet.nrows)],"
                  u" ensure_ascii=False))"_s,
                  path});
    // Two minutes instead of Qt's default of 30 seconds, as the whole sheet is turned into JSON
    // before the process ends.
    EXPECT_TRUE(python.waitForFinished(120000));
    EXPECT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    return QJsonDocument::fromJson(python.readAllStandardOutput()).array();
}

TEST(BankdbRoundTrip, APayrollWorkbookOf10000RowsComesBackWholeInTheUploadFile) {
    TempStore store;
    constexpr int kRows = 10000;
    QList<QStringList> rows;
    qint64 cents = 0;
    for (int i = 1; i <= kRows; ++i) {
        // Whole cents keep the sum exact, where floating point could drift. Row 19 gives 100000 +
        // 703 = 100703, written as 1007.03; the padding to two digits keeps it from becoming
        // 1007.3. The 10,000 rows add up to 2850185000 cents, which no longer fits 32 bits, hence
        // qint64.
        const qint64 amount = 100000 + i * 37; // cents
        cents += amount;
        rows.append({QString::number(i), u"职工%1"_s.arg(i), CardNumber(i),
                     u"%1.%2"_s.arg(amount / 100).arg(amount % 100, 2, 10, QChar(u'0')),
                     i % 3 ? u"工资"_s : QString()});
    }
    const QString total = u"%1.%2"_s.arg(cents / 100).arg(cents % 100, 2, 10, QChar(u'0'));
    const QString workbook = store.path() + u"/hr.xls"_s;
    // Each third row has an empty last cell, so the trip also covers a missing remark.
    WriteSheet(workbook, rows, QString::number(kRows), total);

    Ran ran = RunBankdb({u"import"_s, u"payroll"_s, store.file(), workbook});
    ASSERT_EQ(ran.code, 0) << testing::PrintToString(ran);
    EXPECT_EQ(ran.out, u"added=10000 refused=0\n"_s);
    const QString upload = store.path() + u"/dfdbx.xls"_s;
    ran = RunBankdb({u"upload-file"_s, u"payroll"_s, store.file(), upload});
    ASSERT_EQ(ran.code, 0) << testing::PrintToString(ran);
    EXPECT_EQ(ran.out, u"count=10000 total=%1\n"_s.arg(total));
    EXPECT_TRUE(ran.err.isEmpty()) << ran.err.toStdString();

    const QJsonArray sheet = readBackWithXlrd(upload);
    // Head row plus data rows. This has to be an ASSERT, because the lines below index into the
    // sheet by these numbers.
    ASSERT_EQ(sheet.size(), kRows + 1);
    // toString() gives an empty string for a JSON number, so this and the comparisons below also
    // require that the cells were written as text and not as numbers.
    EXPECT_EQ(sheet[0].toArray()[0].toString(), QString::number(kRows));
    EXPECT_EQ(sheet[0].toArray()[1].toString(), total);
    int differing = 0;
    for (int i = 0; i < kRows; ++i) {
        QStringList read;
        for (const QJsonValue &cell : sheet[i + 1].toArray())
            read.append(cell.toString());
        // xlrd pads each row to the width of the sheet, so empty cells past the fifth are dropped.
        // Stopping at five keeps the empty remark of each third row, which the expected row has as
        // well.
        while (read.size() > 5 && read.back().isEmpty())
            read.removeLast();
        // The counter moves only when a row differs, as && skips it otherwise. All differing rows
        // are counted but only the first five are reported, so a general fault does not flood the
        // output. The sheet row is i + 2: the index starts at 0 and the head row comes first.
        if (read != rows[i] && differing++ < 5)
            ADD_FAILURE() << "row " << i + 2 << ": " << read.join(u'|').toStdString() << " for "
                          << rows[i].join(u'|').toStdString();
    }
    EXPECT_EQ(differing, 0);
}

// --- check ------------------------------------------------------------------------------------

TEST(BankdbCheck, ReportsAStoreWithNothingToFindAndChangesNothing) {
    TempStore store;
    store.exec(u"insert into PayAccountMaintain values('110060001234567','公司','k1');"
               "insert into SalaryExpenseFile values('%1','甲','1.50','','k2'),"
               "('%2','乙','2.25','','k3');"_s.arg(CardNumber(1), CardNumber(2)));
    // Compares the bytes of the file and not only its rows, so even a rewrite that kept the same
    // data would show.
    const QByteArray before = FileDigest(store.file());
    const Ran ran = RunBankdb({u"check"_s, store.file()});
    EXPECT_EQ(ran.code, 0) << testing::PrintToString(ran);
    EXPECT_EQ(ran.out, u"integrity=ok duplicate-keys=0 duplicate-records=0 check-failed=0 "
                       u"batch-count=0 batch-total=0.00 payroll-count=2 payroll-total=3.75\n"_s);
    EXPECT_TRUE(ran.err.isEmpty()) << ran.err.toStdString();
    EXPECT_EQ(FileDigest(store.file()), before);
}

TEST(BankdbCheck, NamesEveryFindingByTableKeyAndRow) {
    TempStore store;
    const QString card = CardNumber(1);
    // A card number whose only intended fault is its check digit. It is built from another card
    // than the valid one, so the rows holding it do not also count as repeats of that card.
    const QString wrong = WrongCheckDigit(CardNumber(2));
    store.exec(u"insert into PayAccountMaintain values('110060001234567','甲','k1'),"
               "('110060001234567','甲二','k2');"
               "insert into ReceiptAccountMaintain values('%1','乙',0,'102100099997','某行','k3');"
               "insert into SalaryExpenseMaintenance values('%2','丙','k4'),('%3','丁','k4');"
               "insert into SalaryExpenseFile values('%2','丙','10.00','','k5'),"
               "('%2','丙','10.00','','k6'),('%3','丁','1.00','','k7');"
               "insert into BatchTransferFile values('k8','110060001234567','甲','%2','丙','某行',"
               "'102100000021','0','CNY','5.00','0','0','1','货款','备注');"
               "insert into purpose values('货款'),('货款');"_s.arg(card, card, wrong));
    // An index that no longer matches its table, as a damaged file has it.
    store.exec(u"pragma writable_schema=on; update sqlite_master set sql='create index "
               "PayAccountMaintain_serseq_no on PayAccountMaintain (acctname)' where "
               "name='PayAccountMaintain_serseq_no';"_s);
    // The index definition was altered after the inserts, so its entries still follow the old
    // column. bankdb opens the file afresh and reads the new definition, which those entries do
    // not match.
    const Ran ran = RunBankdb({u"check"_s, store.file()});
    EXPECT_EQ(ran.code, 1) << testing::PrintToString(ran);
    // Keys held twice: k4 and 货款. Records held twice: the payer account and the payroll
    // instruction for 10.00. Failed checks: the bank number of the receipt account, and the wrong
    // card once in each payroll table. The payroll total is 10.00 + 10.00 + 1.00 = 21.00, so
    // repeated and failing rows still count. Only the word for integrity is left open, and it has
    // to be free of spaces.
    const QRegularExpression line(
        u"^integrity=(\\S+) duplicate-keys=2 duplicate-records=2 check-failed=3 "
        u"batch-count=1 batch-total=5.00 payroll-count=3 payroll-total=21.00\\n$"_s);
    const QRegularExpressionMatch match = line.match(ran.out);
    ASSERT_TRUE(match.hasMatch()) << ran.out.toStdString();
    EXPECT_NE(match.captured(1), u"ok"_s);
    const QStringList told = ErrLines(ran);
    // Looks for a whole line, not a part of one, and on failure prints all the lines that were
    // there.
    const auto said = [&](const QString &text) {
        EXPECT_TRUE(told.contains(text)) << text.toStdString() << "\nin:\n"
                                         << told.join(u'\n').toStdString();
    };
    // The findings of the integrity test come before those about the tables. Only the start is
    // fixed, as the rest depends on what SQLite reports.
    EXPECT_TRUE(told.constFirst().startsWith(u"integrity: "_s)) << told.constFirst().toStdString();
    said(u"SalaryExpenseMaintenance: the key \"k4\" is held by rows 1, 2"_s);
    said(u"PayAccountMaintain: the account 110060001234567 is held by rows 1, 2"_s);
    said(u"ReceiptAccountMaintain: row 1: 联行号校验位不符 (the bank number is no valid clearing "
         u"number) 102100099997"_s);
    said(
        u"SalaryExpenseMaintenance: row 2: 卡号校验位不符 (the card number fails its check digit) "_s +
        wrong);
    // The keys k5 and k6 differ, so these two rows are found by payee account and amount alone. In
    // the payroll list the rows are named by 序号, the place in the list, where other tables say
    // "row".
    said(
        u"SalaryExpenseFile: repeated instructions (收款账号、金额相同), 序号 1, 2: payee account "_s +
        card + u", amount 10.00"_s);
    said(u"SalaryExpenseFile: 序号 3: 卡号校验位不符 (the payee's card number fails its check "
         u"digit) "_s +
         wrong);
    said(u"purpose: the key \"货款\" is held by rows 1, 2"_s);
    // The batch instruction names a valid card and bank: nothing is said of that table.
    EXPECT_FALSE(ran.err.contains(u"BatchTransferFile"_s)) << ran.err.toStdString();
}

} // namespace
