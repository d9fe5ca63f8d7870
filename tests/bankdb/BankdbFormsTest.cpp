// bankdb and the forms make the same rows and the same files: each of the five imports stores
// what the form's import stores from the same workbook and says what its summary says, and each
// export and upload file is, byte for byte, the one the form writes from those rows. Also what a
// form would ask about or refuse: repeated instructions, an empty list or table, a payroll amount
// out of range, and the kept copy of a store that root changes.
#include "BankdbRun.h"
#include "ImportForms.h"
#include "ScriptedToolkit.h"
#include "TempStore.h"

#include <QAbstractButton>
#include <QDir>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

const QString kRefusedName = u"拒绝"_s; // a row with this name is refused by the store's trigger

struct KindCase {
    const char *kind; // bankdb's KIND
    const char *form;
    QString table;
    QString nameColumn;                    // the column that the refusing trigger looks at
    int keyColumn;                         // the stored record key, drawn anew by each import
    bool upload;                           // an instruction list: upload files; else exports
    std::function<QStringList(int i)> row; // valid workbook row i
    int nameAt;                            // the position of the name in a row
    int shortAt;                           // a number that the row check wants of 12 digits or more
    int accountAt;                         // an account checked as a card number, or -1
    int bankAt;                            // a bank number that is checked, or -1
    QString refusal; // what the form says of a row the store refuses (%1: the account)
    int refusalAccountAt;
};

void PrintTo(const KindCase &c, std::ostream *os) {
    *os << c.kind;
}

const KindCase kKinds[] = {
    {"payers", "CFKZHWH", u"PayAccountMaintain"_s, u"acctname"_s, 2, false,
     [](int i) {
         return QStringList{CardNumber(i), u"名%1"_s.arg(i)};
     },
     1, 0, -1, -1, u"添加错误,账号:%1"_s, 0},
    {"payees", "CSKZHWH", u"ReceiptAccountMaintain"_s, u"REC_ACCTNAME"_s, 5, false,
     [](int i) {
         return QStringList{CardNumber(i), u"名%1"_s.arg(i), u"0"_s, u"102100000021"_s,
                            u"云杉银行上海分行"_s};
     },
     1, 0, 0, 3, u"添加错误,账号:%1"_s, 0},
    {"payroll-payees", "CGZBXWH", u"SalaryExpenseMaintenance"_s, u"acctname"_s, 2, false,
     [](int i) {
         return QStringList{CardNumber(i), u"名%1"_s.arg(i)};
     },
     1, 0, 0, -1, u"添加错误,账号:%1"_s, 0},
    {"payroll", "CDFGZBXWJ", u"SalaryExpenseFile"_s, u"acctname"_s, 4, true,
     [](int i) {
         return QStringList{QString::number(i), u"名%1"_s.arg(i), CardNumber(i), u"%1.50"_s.arg(i),
                            u"工资"_s};
     },
     1, 2, 2, -1, u"账号%1导入失败！"_s, 2},
    {"batch", "CPLZZWJ", u"BatchTransferFile"_s, u"REV_ACCTNAME"_s, 0, true,
     [](int i) {
         return QStringList{u"110060001234567"_s,
                            u"付款单位"_s,
                            CardNumber(i),
                            u"名%1"_s.arg(i),
                            u"云杉银行上海分行"_s,
                            u"102100000021"_s,
                            u"0"_s,
                            u"CNY"_s,
                            u"%1.50"_s.arg(i),
                            u"0"_s,
                            u"0"_s,
                            u"1"_s,
                            u"货款"_s,
                            u"备注"_s};
     },
     3, 2, 2, 5, u"账号%1添加失败！"_s, 0},
};

class BankdbAsForm : public testing::TestWithParam<KindCase> {
protected:
    TempStore store; // the form's BankDB.db
    ScriptedToolkit ui;
    QString cli = store.path() + u"/cli.db"_s; // bankdb's copy

    QList<QStringList> stored(const QString &db) const {
        QList<QStringList> rows;
        sqlite3 *connection = nullptr;
        sqlite3_open_v2(QFile::encodeName(db).constData(), &connection, SQLITE_OPEN_READONLY,
                        nullptr);
        sqlite3_stmt *stmt = nullptr;
        sqlite3_prepare_v2(connection,
                           u"select * from %1"_s.arg(GetParam().table).toUtf8().constData(), -1,
                           &stmt, nullptr);
        while (stmt && sqlite3_step(stmt) == SQLITE_ROW) {
            QStringList row;
            for (int c = 0; c < sqlite3_column_count(stmt); ++c) {
                // Each import draws its own keys.
                row.append(c == GetParam().keyColumn
                               ? u"<key>"_s
                               : QString::fromUtf8(
                                     reinterpret_cast<const char *>(sqlite3_column_text(stmt, c))));
            }
            rows.append(row);
        }
        sqlite3_finalize(stmt);
        sqlite3_close(connection);
        return rows;
    }

    void clickButton(QWidget &form, const char *name) {
        form.findChild<QAbstractButton *>(QString::fromLatin1(name))->click();
    }
};

TEST_P(BankdbAsForm, StoresWhatTheFormStoresAndWritesTheFormsFileByteForByte) {
    const KindCase &c = GetParam();
    // The store refuses a row named kRefusedName (a row the form tells of and goes on).
    store.exec(
        u"create trigger refuse_row before insert on %1 when new.%2 = '%3' "
        "begin select raise(abort, 'refused'); end;"_s.arg(c.table, c.nameColumn, kRefusedName));
    ASSERT_TRUE(QFile::copy(store.file(), cli));

    // Data rows: 1 valid, 2 fails the row check, 3 a card number with a wrong check digit, 4 a
    // bank number with a wrong check digit, 5 refused by the store, 6 valid.
    QList<QStringList> rows;
    for (int i = 1; i <= 6; ++i)
        rows.append(c.row(i));
    rows[1][c.shortAt] = u"123"_s;
    if (c.accountAt >= 0)
        rows[2][c.accountAt] = WrongCheckDigit(rows[2][c.accountAt]);
    if (c.bankAt >= 0)
        rows[3][c.bankAt] = u"102100099997"_s;
    rows[4][c.nameAt] = kRefusedName;
    const QString workbook = store.path() + u"/in.xls"_s;
    if (c.upload)
        WriteSheet(workbook, rows, u"6"_s, u"21.00"_s);
    else
        WriteSheet(workbook, rows);
    const int first = c.upload ? 2 : 1; // the sheet row of data row 1

    // The form's import: the question, the store's refusal of row 5, the summary.
    const std::unique_ptr<QWidget> form = MakeImportForm(QString::fromLatin1(c.form));
    ui.answerFile(workbook);
    ui.answerMessage(MessageResult::Yes);
    ui.answerMessages(2);
    clickButton(*form, "importButton");
    const QStringList formSaid = ui.messages().mid(1);
    ASSERT_EQ(formSaid.size(), 2);
    const QString refusedAccount = rows[4][c.refusalAccountAt];
    EXPECT_EQ(formSaid[0], c.refusal.arg(refusedAccount));

    const Ran ran = RunBankdb({u"import"_s, QString::fromLatin1(c.kind), cli, workbook});
    const int failing = (c.accountAt >= 0) + (c.bankAt >= 0);
    EXPECT_EQ(ran.code, 1) << testing::PrintToString(ran);
    EXPECT_EQ(ran.out, u"added=4 refused=2%1\n"_s.arg(failing ? u" check-failed=%1"_s.arg(failing)
                                                              : QString()));
    // The store's refusal as the form words it, then the summary's lines that name rows.
    QStringList expected{u"sheet row %1: %2"_s.arg(first + 4).arg(c.refusal.arg(refusedAccount))};
    expected += formSaid[1].split(u'\n').mid(1);
    EXPECT_EQ(ErrLines(ran), expected);
    EXPECT_TRUE(formSaid[1].contains(u"失败行号:%1,%2"_s.arg(first + 1).arg(first + 4)))
        << formSaid[1].toStdString();
    EXPECT_EQ(stored(cli), stored(store.file()));
    EXPECT_EQ(stored(cli).size(), 4);

    // The file of the form and bankdb's, from the same rows.
    const QString formFile = store.path() + u"/form.xls"_s;
    const QString cliFile = store.path() + u"/cli.xls"_s;
    ui.clearPrompts();
    if (c.upload && failing)
        ui.answerMessage(MessageResult::Yes); // the numbers that fail their check, before the file
    ui.answerFile(formFile);
    ui.answerMessage();
    clickButton(*form, c.upload ? "uploadButton" : "exportButton");
    ASSERT_TRUE(QFile::exists(formFile)) << ui.messages().join(u" / ").toStdString();
    Ran written;
    if (c.upload) {
        // What the form asks about withholds bankdb's file until an option allows it.
        const Ran withheld =
            RunBankdb({u"upload-file"_s, QString::fromLatin1(c.kind), cli, cliFile});
        EXPECT_EQ(withheld.code, 1) << testing::PrintToString(withheld);
        EXPECT_TRUE(withheld.out.isEmpty());
        EXPECT_TRUE(withheld.err.contains(u"序号 2: 卡号校验位不符"_s))
            << withheld.err.toStdString();
        EXPECT_TRUE(withheld.err.contains(u"give --allow-check-failures"_s));
        EXPECT_FALSE(QFile::exists(cliFile));
        written = RunBankdb({u"upload-file"_s, QString::fromLatin1(c.kind), cli, cliFile,
                             u"--allow-check-failures"_s});
        // Data rows 1, 3, 4 and 6: 1.50 + 3.50 + 4.50 + 6.50.
        EXPECT_EQ(written.out, u"count=4 total=16.00\n"_s);
    } else {
        written = RunBankdb({u"export"_s, QString::fromLatin1(c.kind), cli, cliFile});
        EXPECT_EQ(written.out, u"exported=4\n"_s);
    }
    EXPECT_EQ(written.code, 0) << testing::PrintToString(written);
    EXPECT_FALSE(FileBytes(cliFile).isEmpty());
    EXPECT_EQ(FileBytes(cliFile), FileBytes(formFile));
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, BankdbAsForm, testing::ValuesIn(kKinds),
    [](const testing::TestParamInfo<KindCase> &info) {
        return QString::fromLatin1(info.param.kind).replace(u'-', u'_').toStdString();
    });

// --- What a form asks about or refuses --------------------------------------------------------

TEST(BankdbUploadFile, WithholdsRepeatedInstructionsUnlessAllowed) {
    TempStore store;
    const QString payee = CardNumber(7);
    store.exec(u"insert into BatchTransferFile values"
               "('k1','110060001234567','甲','%1','乙','某行','102100000021','0','CNY','5.00','0',"
               "'0','1','货款','备注'),"
               "('k2','110060001234567','甲','%1','乙','某行','102100000021','0','CNY','5.0','0',"
               "'0','1','货款','备注');"_s.arg(payee));
    const QString out = store.path() + u"/plzzwj.xls"_s;
    const Ran withheld = RunBankdb({u"upload-file"_s, u"batch"_s, store.file(), out});
    EXPECT_EQ(withheld.code, 1) << testing::PrintToString(withheld);
    EXPECT_EQ(
        ErrLines(withheld),
        (QStringList{u"repeated instructions (付款账号、收款账号、金额相同), 序号 1, 2: payer "
                     u"account 110060001234567, payee account "_s +
                         payee + u", amount 5.00"_s,
                     u"nothing written; to write the file all the same, give "
                     u"--allow-repeats"_s}));
    EXPECT_FALSE(QFile::exists(out));
    const Ran written =
        RunBankdb({u"upload-file"_s, u"batch"_s, store.file(), out, u"--allow-repeats"_s});
    EXPECT_EQ(written.code, 0) << testing::PrintToString(written);
    EXPECT_EQ(written.out, u"count=2 total=10.00\n"_s);
    EXPECT_TRUE(QFile::exists(out));
}

// An empty batch list and an empty master-data table write no file, as the forms write none.
TEST(BankdbUploadFile, AnEmptyListOrTableWritesNothing) {
    TempStore store;
    const QString out = store.path() + u"/out.xls"_s;
    const struct {
        QStringList args;
        QString said;
    } cases[] = {
        {{u"upload-file"_s, u"batch"_s, store.file(), out}, u"导出数据失败，没有导出数据"_s},
        {{u"export"_s, u"payers"_s, store.file(), out}, u"导出数据失败,没有导出记录!"_s},
        {{u"export"_s, u"payroll-payees"_s, store.file(), out}, u"导出数据失败，没有导出数据"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.args.join(u' ').toStdString());
        const Ran ran = RunBankdb(c.args);
        EXPECT_EQ(ran.code, 1) << testing::PrintToString(ran);
        EXPECT_TRUE(ran.out.isEmpty());
        EXPECT_TRUE(ran.err.contains(c.said)) << ran.err.toStdString();
        EXPECT_FALSE(QFile::exists(out));
    }
    // The payroll list writes its file even when empty, as the form does.
    const Ran payroll = RunBankdb({u"upload-file"_s, u"payroll"_s, store.file(), out});
    EXPECT_EQ(payroll.code, 0) << testing::PrintToString(payroll);
    EXPECT_EQ(payroll.out, u"count=0 total=0.00\n"_s);
}

TEST(BankdbImport, APayrollAmountOutOfRangeStopsTheImportKeepingTheRowsBefore) {
    TempStore store;
    const QString workbook = store.path() + u"/payroll.xls"_s;
    WriteSheet(workbook,
               {{u"1"_s, u"甲"_s, CardNumber(1), u"1.00"_s, QString()},
                {u"2"_s, u"乙"_s, CardNumber(2), u"0"_s, QString()},
                {u"3"_s, u"丙"_s, CardNumber(3), u"3.00"_s, QString()}},
               u"3"_s, u"4.00"_s);
    const Ran ran = RunBankdb({u"import"_s, u"payroll"_s, store.file(), workbook});
    EXPECT_EQ(ran.code, 1) << testing::PrintToString(ran);
    EXPECT_EQ(ran.out, u"added=1 refused=0 stopped=3\n"_s);
    EXPECT_EQ(ErrLines(ran),
              (QStringList{u"sheet row 3: 金额范围为:0.01~100000000"_s,
                           u"sheet row 3 stopped the import; the rows before it are stored"_s}));
    EXPECT_EQ(store.rows(u"select acctname from SalaryExpenseFile"_s),
              QList<QStringList>{{u"甲"_s}});
}

// A bank's IT may run bankdb as root on a clerk's store: the kept copies it makes beside the store
// belong to the clerk, so that the program can still keep copies and the launcher still starts.
TEST(BankdbImport, AsRootKeepsTheCopiesInAFileOfTheStoresOwner) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root, to run bankdb on a store of another account";
    TempStore store;
    constexpr uid_t kNobody = 65534;
    ASSERT_EQ(::chown(QFile::encodeName(store.file()).constData(), kNobody, kNobody), 0);
    const QString workbook = store.path() + u"/payers.xls"_s;
    WriteSheet(workbook, {{CardNumber(1), u"甲"_s}});
    const Ran ran = RunBankdb({u"import"_s, u"payers"_s, store.file(), workbook});
    EXPECT_EQ(ran.code, 0) << testing::PrintToString(ran);
    struct stat kept {};
    ASSERT_EQ(::stat(QFile::encodeName(store.path() + u"/BankDB.kept"_s).constData(), &kept), 0);
    EXPECT_EQ(kept.st_uid, kNobody);
    EXPECT_EQ(kept.st_gid, kNobody);
}

} // namespace
