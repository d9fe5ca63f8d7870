// The payroll and reimbursement payee form over a real temporary store: where it differs from
// the payer account form (order of checks, 13-digit minimum, its own messages, export of the
// form's records).
#include "CGZBXWH.h"
#include "MaintenanceTestSupport.h"
#include "Toolkit.h"

#include <QDate>
#include <QFile>
#include <QTest>

namespace {

const QString kIdle = u"新增 导入Excel 导出Excel"_s;
const QString kAfterReset = u"新增 重置 导入Excel 导出Excel"_s;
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
    void refuse(const char *operation) {
        store.exec(u"create trigger refuse_%1 before %1 on SalaryExpenseMaintenance "
                   "begin select raise(abort, 'refused'); end;"_s.arg(QLatin1String(operation)));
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

TEST_F(PayrollPayeeForm, OpensWithItsColumnsAndRecords) {
    seedThree();
    open();
    EXPECT_EQ(c.headers(), (QStringList{u"序号"_s, u"收款账号"_s, u"收款户名"_s}));
    EXPECT_EQ(c.rows(), (QList<QStringList>{{u"1"_s, kAccountA, u"张三"_s},
                                            {u"2"_s, kAccountB, u"李四"_s},
                                            {u"3"_s, kAccountC, u"王五"_s}}));
    EXPECT_EQ(c.enabledButtons(), kIdle);
    EXPECT_EQ(c.account->maxLength(), 32);
}

TEST_F(PayrollPayeeForm, LiveCheckRefusesAPoint) {
    open();
    ui.answerMessage();
    QTest::keyClicks(c.account, u"12."_s);
    EXPECT_EQ(shown(), QStringList{u"|账号只能是数字"_s});
    EXPECT_EQ(c.account->text(), u"12"_s);
}

// --- Add ------------------------------------------------------------------------------------

TEST_F(PayrollPayeeForm, AddRefusesInItsOwnOrderAndKeepsTheFields) {
    struct Case {
        QString account, name, message;
    };
    const QList<Case> cases = {
        {u""_s, u""_s, u"账号最小应大于12位"_s},
        {u"123456789012"_s, u"赵六"_s, u"账号最小应大于12位"_s},
        {u"1234567890123"_s, u" "_s, u"账号或户名不能为空"_s},
        {u"12345678901a3"_s, u"赵六"_s, u"账号只能为数字"_s},
        // The name test comes before the duplicate test.
        {kAccountA, u"赵 六"_s, u"输入中包含特殊字符,请更改输入正确值"_s},
        {u"  "_s + kAccountA, u"赵六"_s, u"账号已经存在"_s},
    };
    seedThree();
    open();
    for (const Case &test : cases) {
        SCOPED_TRACE(test.account.toStdString() + " / " + test.name.toStdString());
        ui.clearPrompts();
        c.fill(test.account, test.name);
        ui.answerMessage();
        c.add->click();
        EXPECT_EQ(shown(), QStringList{u"|"_s + test.message});
        EXPECT_EQ(c.account->text(), test.account);
        EXPECT_EQ(c.name->text(), test.name);
    }
    EXPECT_EQ(stored().size(), 3);
    EXPECT_EQ(c.list->rowCount(), 3);
}

TEST_F(PayrollPayeeForm, AddStoresAThirteenDigitAccountAndSaysSo) {
    seedThree();
    open();
    ui.answerMessage();
    c.fill(u"1234567890123"_s, u" 赵六 "_s);
    c.add->click();
    EXPECT_EQ(shown(), QStringList{u"|新增个人账号成功"_s});
    EXPECT_EQ(c.rows().value(3), (QStringList{u"4"_s, u"1234567890123"_s, u"赵六"_s}));
    EXPECT_EQ(stored().value(3), (QStringList{u"1234567890123"_s, u"赵六"_s}));
    EXPECT_TRUE(c.account->text().isEmpty() && c.name->text().isEmpty());
}

TEST_F(PayrollPayeeForm, AddFailureIsToldUnderTheImportCaptionAndKeepsTheFields) {
    open();
    refuse("insert");
    ui.answerMessages(2);
    c.fill(u"1234567890123"_s, u"赵六"_s);
    c.add->click();
    EXPECT_EQ(shown(), (QStringList{u"导入|添加错误,账号:1234567890123"_s, u"|添加数据失败"_s}));
    EXPECT_EQ(c.account->text(), u"1234567890123"_s);
    EXPECT_EQ(c.name->text(), u"赵六"_s);
    EXPECT_EQ(c.list->rowCount(), 0);
}

// --- Delete ---------------------------------------------------------------------------------

TEST_F(PayrollPayeeForm, DeleteRemovesTheRecordRenumbersAndResets) {
    seedThree();
    open();
    c.list->selectRow(0);
    ui.answerMessage(MessageResult::Yes);
    ui.answerMessage();
    c.remove->click();
    EXPECT_EQ(shown(), (QStringList{u"删除|删除选中数据，请核对并确认是否要继续？"_s,
                                    u"|账号:%1\n删除成功!"_s.arg(kAccountA)}));
    EXPECT_EQ(ui.prompts()[0].buttons, MessageButtons::YesNo);
    EXPECT_EQ(stored(), (QList<QStringList>{{kAccountB, u"李四"_s}, {kAccountC, u"王五"_s}}));
    EXPECT_EQ(c.rows(),
              (QList<QStringList>{{u"1"_s, kAccountB, u"李四"_s}, {u"2"_s, kAccountC, u"王五"_s}}));
    EXPECT_EQ(c.selectedRow(), -1);
    EXPECT_TRUE(c.account->text().isEmpty() && c.name->text().isEmpty());
    EXPECT_EQ(c.enabledButtons(), kIdle);
}

TEST_F(PayrollPayeeForm, DeleteFailureIsToldAndResets) {
    seedThree();
    open();
    refuse("delete");
    c.list->selectRow(1);
    ui.answerMessage(MessageResult::Yes);
    ui.answerMessage();
    c.remove->click();
    EXPECT_EQ(shown().value(1), u"|数据删除错误"_s);
    EXPECT_EQ(stored().size(), 3);
    EXPECT_EQ(c.list->rowCount(), 3);
    EXPECT_TRUE(c.account->text().isEmpty() && c.name->text().isEmpty());
    EXPECT_EQ(c.enabledButtons(), kAfterReset);
}

TEST_F(PayrollPayeeForm, DeleteOfADuplicateRemovesTheSelectedRecord) {
    seed(kAccountA, u"第一"_s, u"k1"_s);
    seed(kAccountA, u"第二"_s, u"k2"_s);
    open();
    c.list->selectRow(1);
    ui.answerMessage(MessageResult::Yes);
    ui.answerMessage();
    c.remove->click();
    EXPECT_EQ(stored(), (QList<QStringList>{{kAccountA, u"第一"_s}}));
    EXPECT_EQ(c.rows(), (QList<QStringList>{{u"1"_s, kAccountA, u"第一"_s}}));
}

// --- Modify ---------------------------------------------------------------------------------

TEST_F(PayrollPayeeForm, ModifyRefusesInItsOwnOrderBeforeAsking) {
    struct Case {
        QString account, name, message;
    };
    const QList<Case> cases = {
        {u""_s, u"李四"_s, u"账号最小应大于12位"_s},
        {u"123456789012"_s, u"李四"_s, u"账号最小应大于12位"_s},
        {u"12345678901a3"_s, u"李四"_s, u"账号只能为数字"_s},
        {kAccountB, u""_s, u"输入中包含特殊字符,请更改输入正确值"_s},
        // The name test comes before the duplicate test.
        {kAccountC, u"李-四"_s, u"输入中包含特殊字符,请更改输入正确值"_s},
    };
    seedThree();
    open();
    for (const Case &test : cases) {
        SCOPED_TRACE(test.account.toStdString() + " / " + test.name.toStdString());
        ui.clearPrompts();
        c.list->selectRow(1);
        c.fill(test.account, test.name);
        ui.answerMessage();
        c.modify->click();
        EXPECT_EQ(shown(), QStringList{u"|"_s + test.message});
        EXPECT_EQ(c.selectedRow(), 1);
    }
    EXPECT_EQ(stored()[1], (QStringList{kAccountB, u"李四"_s}));
}

TEST_F(PayrollPayeeForm, ModifyToAnotherRecordsAccountDropsTheSelectionAndResets) {
    seedThree();
    open();
    c.list->selectRow(1);
    c.account->setText(kAccountC);
    ui.answerMessage();
    c.modify->click();
    EXPECT_EQ(shown(), QStringList{u"|修改后的账号已经存在维护列表，请选择该账号进行修改"_s});
    EXPECT_EQ(c.selectedRow(), -1);
    EXPECT_TRUE(c.account->text().isEmpty() && c.name->text().isEmpty());
    EXPECT_EQ(c.enabledButtons(), kIdle);
}

TEST_F(PayrollPayeeForm, ModifyStoresAfterConfirmation) {
    seedThree();
    open();
    c.list->selectRow(1);
    c.fill(u"6222000011119996"_s, u"李四（新）"_s);
    ui.answerMessage(MessageResult::Yes);
    ui.answerMessage();
    c.modify->click();
    EXPECT_EQ(shown(), (QStringList{u"更新|确认更新此条信息？"_s,
                                    u"|账号:6222000011119996\n用户名修改成功!"_s}));
    EXPECT_EQ(store.rows(u"select * from SalaryExpenseMaintenance where serseq_no='k2'"_s),
              (QList<QStringList>{{u"6222000011119996"_s, u"李四（新）"_s, u"k2"_s}}));
    EXPECT_EQ(c.rows()[1], (QStringList{u"2"_s, u"6222000011119996"_s, u"李四（新）"_s}));
    EXPECT_EQ(c.selectedRow(), -1);
    EXPECT_TRUE(c.account->text().isEmpty() && c.name->text().isEmpty());
    EXPECT_EQ(c.enabledButtons(), kIdle);
}

TEST_F(PayrollPayeeForm, ModifyFailureIsToldAndKeepsTheScreen) {
    seedThree();
    open();
    refuse("update");
    c.list->selectRow(1);
    c.name->setText(u"李四新"_s);
    ui.answerMessage(MessageResult::Yes);
    ui.answerMessage();
    c.modify->click();
    EXPECT_EQ(shown().value(1), u"|修改失败"_s);
    EXPECT_EQ(stored()[1], (QStringList{kAccountB, u"李四"_s}));
    EXPECT_EQ(c.selectedRow(), 1);
    EXPECT_EQ(c.name->text(), u"李四新"_s);
}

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
    EXPECT_EQ(ui.prompts()[0].fileName,
              u"dfdbx-"_s + QDate::currentDate().toString(u"yyyyMMdd"_s) + u".xls"_s);
    EXPECT_EQ(ui.prompts()[0].filter, kExcelSaveFilter);
    EXPECT_EQ(shown(), QStringList{u"TOLVA-TOOL|导出数据成功,共导出数据2条"_s});
    const WrittenWorkbook book = ReadWrittenWorkbook(path);
    EXPECT_EQ(book.sheets.value(0), u"代发工资代报销"_s);
    EXPECT_EQ(book.rows,
              (QList<QStringList>{{kAccountA, u"张三"_s}, {u"1234567890123"_s, u"赵六"_s}}));
    EXPECT_TRUE(book.allText);
}

TEST_F(PayrollPayeeForm, ExportWithoutRecordsWritesNoFile) {
    open();
    const QString path = WorkbookPath(store, u"out.xls"_s);
    ui.answerFile(path);
    ui.answerMessage();
    c.exportButton->click();
    EXPECT_EQ(shown(), QStringList{u"|导出数据失败，没有导出数据"_s});
    EXPECT_FALSE(QFile::exists(path));
}

TEST_F(PayrollPayeeForm, AnExportImportsBackUnchanged) {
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
    EXPECT_EQ(shown().value(2), u"数据导入|表格为2行,添加成功2行"_s);
    EXPECT_EQ(stored(), before);

    // Right after the import the export writes the imported rows.
    ui.clearPrompts();
    ui.answerFile(path);
    ui.answerMessage();
    c.exportButton->click();
    EXPECT_EQ(shown(), QStringList{u"TOLVA-TOOL|导出数据成功,共导出数据2条"_s});
    EXPECT_EQ(ReadWrittenWorkbook(path).rows, before);
}

} // namespace
