// The payroll and reimbursement payee form over a real temporary store: what it does on its own
// (what the four maintenance forms do alike, with this form's order of checks, 13-digit minimum
// and messages, is in MaintenanceFormsTest.cpp): the import's 12-digit rows and the export of
// the form's own records.
#include "CGZBXWH.h"
#include "MaintenanceTestSupport.h"
#include "Toolkit.h"

namespace {

const QString kAccountA = u"6222000011112009"_s;
const QString kAccountB = u"6222000011112017"_s;
const QString kAccountC = u"6222000011112223"_s;

class PayrollPayeeForm : public ::testing::Test {
protected:
    void seed(const QString &account, const QString &name, const QString &key) {
        store.exec(u"insert into SalaryExpenseMaintenance values('%1','%2','%3');"_s.arg(
            account, name, key));
    }
    void seedThree() {
        seed(kAccountA, u"张三"_s, u"k1"_s);
        seed(kAccountB, u"李四"_s, u"k2"_s);
        seed(kAccountC, u"王五"_s, u"k3"_s);
    }
    void open() {
        form.reset();
        form = std::make_unique<CGZBXWH>();
        c = ControlsOf(*form);
    }
    QList<QStringList> stored() const {
        return store.rows(
            u"select acctno, acctname from SalaryExpenseMaintenance order by rowid"_s);
    }
    QStringList shown() const { return MessagesWithCaptions(ui); }

    TempStore store;
    ScriptedToolkit ui;
    std::unique_ptr<CGZBXWH> form;
    FormControls c;
};

// --- Import and export ----------------------------------------------------------------------

TEST_F(PayrollPayeeForm, ImportAcceptsTwelveDigitsAndCountsStoredRows) {
    seedThree();
    open();
    const QString path = WorkbookPath(store, u"payees.xlsx"_s);
    MakeWorkbook(path, QJsonArray{
                           QJsonArray{u"123456789012"_s, u"十二位"_s},
                           QJsonArray{u"12345678901"_s, u"十一位"_s},
                           QJsonArray{},
                           QJsonArray{u"1234567890123"_s, QString(201, u'长')},
                           QJsonArray{u"1234567890124"_s, u"赵六"_s},
                       });
    ui.answerFile(path);
    ui.answerMessage(MessageResult::Yes);
    ui.answerMessage();
    c.import->click();
    EXPECT_EQ(shown().value(1), u"数据导入|表格为5行,添加成功2行\n失败行号:2,3,4"_s);
    EXPECT_EQ(stored(), (QList<QStringList>{{u"123456789012"_s, u"十二位"_s},
                                            {u"1234567890124"_s, u"赵六"_s}}));
    EXPECT_EQ(c.rows(), (QList<QStringList>{{u"1"_s, u"123456789012"_s, u"十二位"_s},
                                            {u"2"_s, u"1234567890124"_s, u"赵六"_s}}));
}

TEST_F(PayrollPayeeForm, ExportWritesTheFormsOwnRecords) {
    seed(kAccountA, u"张三"_s, u"k1"_s);
    open();
    ui.answerMessage();
    c.fill(u"1234567890123"_s, u"赵六"_s);
    c.add->click();
    // A row that reached the store behind the form's back is not in its records.
    seed(kAccountC, u"王五"_s, u"k3"_s);

    const QString path = WorkbookPath(store, u"out.xls"_s);
    ui.clearPrompts();
    ui.answerFile(path);
    ui.answerMessage();
    c.exportButton->click();
    EXPECT_EQ(shown(), QStringList{u"TOLVA-TOOL|导出数据成功,共导出数据2条"_s});
    const WrittenWorkbook book = ReadWrittenWorkbook(path);
    EXPECT_EQ(book.sheets.value(0), u"代发工资代报销"_s);
    EXPECT_EQ(book.rows,
              (QList<QStringList>{{kAccountA, u"张三"_s}, {u"1234567890123"_s, u"赵六"_s}}));
    EXPECT_TRUE(book.allText);
}

// The export writes the form's records: right after an import, the rows it stored.
TEST_F(PayrollPayeeForm, AnExportRightAfterAnImportWritesTheImportedRows) {
    seed(u"000000000000123"_s, u"张三"_s, u"k1"_s);
    seed(kAccountB, u"Li Si-2"_s, u"k2"_s);
    open();
    const auto before = stored();
    const QString path = WorkbookPath(store, u"roundtrip.xls"_s);
    ui.answerFile(path);
    ui.answerMessage();
    c.exportButton->click();
    ui.answerFile(path);
    ui.answerMessage(MessageResult::Yes);
    ui.answerMessage();
    c.import->click();

    ui.clearPrompts();
    ui.answerFile(path);
    ui.answerMessage();
    c.exportButton->click();
    EXPECT_EQ(shown(), QStringList{u"TOLVA-TOOL|导出数据成功,共导出数据2条"_s});
    EXPECT_EQ(ReadWrittenWorkbook(path).rows, before);
}

} // namespace
