// The five workbook imports replace their table as a whole or not at all: a file that cannot be
// read, a store that refuses the clearing or gives the transaction up, and a process killed in
// the middle of an import all leave the stored rows and the list as they were; a finished import
// names the refused sheet rows under its summary.
#include "CardNumbers.h"
#include "ImportForms.h"
#include "ListRows.h"
#include "QtPrinters.h"
#include "ScriptedToolkit.h"
#include "SpreadsheetBridge.h"
#include "TempStore.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QProcess>
#include <QTableView>
#include <functional>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

const QString kStoredName = u"拒绝"_s; // a row with this name is refused by the store's trigger

struct FormCase {
    const char *form;
    QString table;
    QString seed;       // inserts the two rows that the table holds before the import
    QString nameColumn; // the column that the refusing trigger looks at
    bool upload;        // the workbook's first row holds the count and the total
    std::function<RowList(int i)> row; // valid data row i
    int nameIndex;                     // the position of the name in a row
    int checkedIndex;                  // an account that the row check wants of 12 digits or more
    int accountIndex;                  // the position of the account that the store refusal names
    QString storeRefusal;
    QString refusalCaption;
    std::function<QString(int rows, int stored, int refused)> summary;
    bool checksAccount; // the account at checkedIndex is a payee's, checked as a card number
    int bankIndex;      // the position of a bank number that is checked, or -1
};

void PrintTo(const FormCase &c, std::ostream *os) {
    *os << c.form;
}

const QString kMasterSummary = u"表格为%1行,添加成功%2行"_s;

const FormCase kForms[] = {
    {"CFKZHWH", u"PayAccountMaintain"_s,
     u"insert into PayAccountMaintain values('622200000000000901','旧甲','k1'),"
     "('622200000000000902','旧乙','k2');"_s,
     u"acctname"_s, false,
     [](int i) {
         return RowList{CardNumber(i), u"名%1"_s.arg(i)};
     },
     1, 0, 0, u"添加错误,账号:%1"_s, QString(),
     [](int rows, int stored, int) { return kMasterSummary.arg(rows).arg(stored); }, false, -1},
    {"CSKZHWH", u"ReceiptAccountMaintain"_s,
     u"insert into ReceiptAccountMaintain values('622200000000000901','旧甲',1,'','','k1'),"
     "('622200000000000902','旧乙',1,'','','k2');"_s,
     u"REC_ACCTNAME"_s, false,
     [](int i) {
         return RowList{CardNumber(i), u"名%1"_s.arg(i), u"1"_s, QString(), QString()};
     },
     1, 0, 0, u"添加错误,账号:%1"_s, QString(),
     [](int rows, int stored, int) { return kMasterSummary.arg(rows).arg(stored); }, true, 3},
    {"CGZBXWH", u"SalaryExpenseMaintenance"_s,
     u"insert into SalaryExpenseMaintenance values('622200000000000901','旧甲','k1'),"
     "('622200000000000902','旧乙','k2');"_s,
     u"acctname"_s, false,
     [](int i) {
         return RowList{CardNumber(i), u"名%1"_s.arg(i)};
     },
     1, 0, 0, u"添加错误,账号:%1"_s, u"导入"_s,
     [](int rows, int stored, int) { return kMasterSummary.arg(rows).arg(stored); }, true, -1},
    {"CDFGZBXWJ", u"SalaryExpenseFile"_s,
     u"insert into SalaryExpenseFile values('622200000000000901','旧甲','1.00','旧','k1'),"
     "('622200000000000902','旧乙','2.00','旧','k2');"_s,
     u"acctname"_s, true,
     [](int i) {
         return RowList{QString::number(i), u"名%1"_s.arg(i), CardNumber(i), u"1.00"_s, u"工资"_s};
     },
     1, 2, 2, u"账号%1导入失败！"_s, u"失败提示"_s,
     [](int, int stored, int) { return u"添加成功%1行"_s.arg(stored); }, true, -1},
    {"CPLZZWJ", u"BatchTransferFile"_s,
     u"insert into BatchTransferFile values('k1','622200009999888877','付款单位',"
     "'622200000000000901','旧甲','云杉银行上海分行','102100000021','0','CNY','1.00','0','0','1',"
     "'货款','旧'),('k2','622200009999888877','付款单位','622200000000000902','旧乙',"
     "'云杉银行上海分行','102100000021','0','CNY','2.00','0','0','1','货款','旧');"_s,
     u"REV_ACCTNAME"_s, true,
     [](int i) {
         return RowList{u"622200009999888877"_s,
                        u"付款单位"_s,
                        CardNumber(i),
                        u"名%1"_s.arg(i),
                        u"云杉银行上海分行"_s,
                        u"102100000021"_s,
                        u"0"_s,
                        u"CNY"_s,
                        u"1.00"_s,
                        u"0"_s,
                        u"0"_s,
                        u"1"_s,
                        u"货款"_s,
                        u"备注"_s};
     },
     3, 2, 0, u"账号%1添加失败！"_s, u"失败提示"_s,
     [](int, int stored, int refused) {
         return u"添加成功%1行,失败%2行"_s.arg(stored).arg(refused);
     },
     true, 5},
};

// What a data row of the workbook is.
enum class Row { Valid, Invalid, RefusedByStore };

class WorkbookImport : public testing::TestWithParam<FormCase> {
protected:
    TempStore store;
    ScriptedToolkit ui;

    void SetUp() override { store.exec(GetParam().seed); }

    QList<QStringList> stored() const {
        return store.rows(u"select * from %1;"_s.arg(GetParam().table));
    }

    // A workbook of the form's layout: data row i (from 1) is of kinds[i - 1], changed by
    // `change` when given.
    QString workbook(const QList<Row> &kinds,
                     const std::function<void(int i, RowList &row)> &change = {}) const {
        const FormCase &c = GetParam();
        std::map<int, RowList> rows;
        for (int i = 1; i <= kinds.size(); ++i) {
            RowList row = c.row(i);
            if (change)
                change(i, row);
            if (kinds[i - 1] == Row::Invalid)
                row[c.checkedIndex] = u"123"_s;
            if (kinds[i - 1] == Row::RefusedByStore)
                row[c.nameIndex] = kStoredName;
            rows.emplace(i, row);
        }
        const QString path = store.path() + u"/import.xls"_s;
        WriteWorkbook(c.upload, path, u"sheet"_s, 0, QString::number(kinds.size()), u"0.00"_s,
                      rows);
        return path;
    }

    // The account that the store refusal of data row i names.
    QString refusedAccount(int i) const { return GetParam().row(i)[GetParam().accountIndex]; }

    void refuseNamedRows(const char *how) {
        store.exec(
            u"create trigger refuse_row before insert on %1 when new.%2 = '%3' "
            "begin select raise(%4, 'refused'); end;"_s.arg(GetParam().table, GetParam().nameColumn,
                                                            kStoredName, QString::fromLatin1(how)));
    }

    // Chooses the file, answers Yes and OK to `oks` messages, and clicks the import button.
    void import(QWidget &form, const QString &path, int oks) {
        ui.answerFile(path);
        ui.answerMessage(MessageResult::Yes);
        ui.answerMessages(oks);
        form.findChild<QAbstractButton *>(u"importButton"_s)->click();
    }

    // The messages after the question, as "caption|text".
    QStringList told() const {
        QStringList result;
        for (const auto &prompt : ui.prompts().mid(2))
            result.append(prompt.caption.shown() + u'|' + prompt.text);
        return result;
    }
};

QList<QStringList> listTexts(QWidget &form) {
    return ListRows(*form.findChild<QTableView *>(u"list"_s));
}

TEST_P(WorkbookImport, NamesTheRefusedSheetRowsUnderTheSummary) {
    const FormCase &c = GetParam();
    refuseNamedRows("abort");
    // Row 1 is stored, row 2 refused by the store (told, and the import goes on), rows 3 to 25
    // fail the row check, row 26 is stored.
    QList<Row> kinds{Row::Valid, Row::RefusedByStore};
    for (int i = 3; i <= 25; ++i)
        kinds.append(Row::Invalid);
    kinds.append(Row::Valid);
    const std::unique_ptr<QWidget> form = MakeImportForm(QString::fromLatin1(c.form));
    import(*form, workbook(kinds), 2);

    const int first = c.upload ? 3 : 2; // the sheet row of data row 2
    QStringList numbers;
    for (int row = first; row < first + 20; ++row)
        numbers.append(QString::number(row));
    EXPECT_EQ(told(), (QStringList{
                          c.refusalCaption + u'|' + c.storeRefusal.arg(refusedAccount(2)),
                          u"数据导入|"_s + c.summary(26, 2, 24) + u"\n失败行号:"_s +
                              numbers.join(u',') + u",…"_s,
                      }));
    EXPECT_EQ(stored().size(), 2);
    EXPECT_EQ(listTexts(*form).size(), 2);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_P(WorkbookImport, NamesTheStoredRowsWhoseNumbersFailTheirCheck) {
    const FormCase &c = GetParam();
    // Data row 2 names a payee's card number with a wrong check digit, data row 3 (where the
    // form reads one) a bank number with a wrong check digit, row 4 both; all are stored.
    const QString path =
        workbook({Row::Valid, Row::Valid, Row::Valid, Row::Valid}, [&](int i, RowList &row) {
            if (i == 2 || i == 4)
                row[c.checkedIndex] = WrongCheckDigit(row[c.checkedIndex]);
            if ((i == 3 || i == 4) && c.bankIndex >= 0)
                row[c.bankIndex] = u"102100099997"_s;
        });
    const std::unique_ptr<QWidget> form = MakeImportForm(QString::fromLatin1(c.form));
    import(*form, path, 1);

    const int sheetRow = c.upload ? 1 : 0; // the sheet row of data row 0
    QString expected = c.summary(4, 4, 0);
    if (c.checksAccount)
        expected += u"\n卡号校验位不符行号:%1,%2"_s.arg(sheetRow + 2).arg(sheetRow + 4);
    if (c.bankIndex >= 0)
        expected += u"\n联行号校验位不符行号:%1,%2"_s.arg(sheetRow + 3).arg(sheetRow + 4);
    EXPECT_EQ(told(), QStringList{u"数据导入|"_s + expected});
    EXPECT_EQ(stored().size(), 4);
}

struct Refusal {
    const char *name;
    std::function<void()> prepare; // makes the file or the store refuse
    std::function<QStringList()> told;
};

TEST_P(WorkbookImport, ThatFailsLeavesTheStoredRowsAndTheListAsTheyWere) {
    const FormCase &c = GetParam();
    QString path;
    const QList<Refusal> refusals = {
        {"not a workbook",
         [&] {
             path = store.path() + u"/import.xls"_s;
             QFile file(path);
             ASSERT_TRUE(file.open(QIODevice::WriteOnly));
             file.write("acctno,acctname\n");
         },
         [] { return QStringList{u"TOLVA-TOOL|打开Excel文件失败!"_s}; }},
        {"clearing refused",
         [&] {
             path = workbook({Row::Valid});
             store.exec(u"create trigger refuse_clear before delete on %1 "
                        "begin select raise(abort, 'refused'); end;"_s.arg(c.table));
         },
         [] { return QStringList{u"TOLVA-TOOL|清空原有数据失败,导入失败"_s}; }},
        // SQLite rolls the whole transaction back: nothing more is stored, nothing committed.
        {"transaction given up",
         [&] {
             path = workbook({Row::Valid, Row::RefusedByStore, Row::Valid});
             refuseNamedRows("rollback");
         },
         [&] {
             return QStringList{c.refusalCaption + u'|' + c.storeRefusal.arg(refusedAccount(2)),
                                u"TOLVA-TOOL|保存导入数据失败,原有数据未改变"_s};
         }},
    };
    for (const Refusal &refusal : refusals) {
        SCOPED_TRACE(refusal.name);
        store.exec(u"drop trigger if exists refuse_clear; drop trigger if exists refuse_row;"_s);
        refusal.prepare();
        const QList<QStringList> before = stored();
        const std::unique_ptr<QWidget> form = MakeImportForm(QString::fromLatin1(c.form));
        const QList<QStringList> listed = listTexts(*form);
        ASSERT_EQ(listed.size(), 2);
        ui.clearPrompts();
        const QStringList expected = refusal.told();
        import(*form, path, int(expected.size()));
        EXPECT_EQ(told(), expected);
        EXPECT_EQ(stored(), before);
        EXPECT_EQ(listTexts(*form), listed);
    }
}

// A child process runs the import and is killed while the store holds it open, after the clearing
// and the first row: BankDB.db still holds the rows of before.
TEST_P(WorkbookImport, KilledHalfWayLeavesTheOldRows) {
    const FormCase &c = GetParam();
    refuseNamedRows("abort");
    const QString path = workbook({Row::Valid, Row::RefusedByStore, Row::Valid});
    const QList<QStringList> before = stored();
    QList<QStringList> listed;
    {
        const std::unique_ptr<QWidget> form = MakeImportForm(QString::fromLatin1(c.form));
        listed = listTexts(*form);
    }

    QProcess child;
    child.setWorkingDirectory(store.path());
    child.start(QStringLiteral(TOLVA_IMPORT_CHILD), {QString::fromLatin1(c.form), path});
    ASSERT_TRUE(child.waitForStarted());
    QByteArray said;
    while (!said.contains('\n') && child.waitForReadyRead(30000))
        said += child.readAllStandardOutput();
    EXPECT_EQ(QString::fromUtf8(said).trimmed(), c.storeRefusal.arg(refusedAccount(2)))
        << child.readAllStandardError().toStdString();
    // The import's transaction is open: its journal is there.
    EXPECT_TRUE(QFile::exists(store.path() + u"/BankDB.db-journal"_s));
    child.kill();
    child.waitForFinished();

    // Opening the store rolls the interrupted transaction back.
    const std::unique_ptr<QWidget> form = MakeImportForm(QString::fromLatin1(c.form));
    EXPECT_EQ(listTexts(*form), listed);
    EXPECT_EQ(stored(), before);
}

INSTANTIATE_TEST_SUITE_P(Forms, WorkbookImport, testing::ValuesIn(kForms),
                         [](const testing::TestParamInfo<FormCase> &info) {
                             return std::string(info.param.form);
                         });

} // namespace
