// The payer account form over a real temporary store: every command through its real widgets.
#include "CFKZHWH.h"
#include "MaintenanceTestSupport.h"
#include "Toolkit.h"

#include <QDate>
#include <QFile>
#include <QTest>

namespace {

const QString kIdle = u"新增 导入Excel 导出Excel"_s;
const QString kRowSelected = u"删除 修改 重置 导入Excel 导出Excel"_s;
const QString kAccountA = u"622200001111222201"_s;
const QString kAccountB = u"622200001111222202"_s;
const QString kAccountC = u"622200001111222203"_s;

class PayerAccountForm : public ::testing::Test {
protected:
    void seed(const QString &account, const QString &name, const QString &key) {
        store.exec(
            u"insert into PayAccountMaintain values('%1','%2','%3');"_s.arg(account, name, key));
    }
    void seedThree() {
        seed(kAccountA, u"甲公司"_s, u"k1"_s);
        seed(kAccountB, u"乙公司"_s, u"k2"_s);
        seed(kAccountC, u"丙公司"_s, u"k3"_s);
    }
    void open() {
        form.reset();
        form = std::make_unique<CFKZHWH>();
        c = ControlsOf(*form);
    }
    void refuse(const char *operation) {
        store.exec(u"create trigger refuse_%1 before %1 on PayAccountMaintain "
                   "begin select raise(abort, 'refused'); end;"_s.arg(QLatin1String(operation)));
    }
    QList<QStringList> stored() const {
        return store.rows(u"select acctno, acctname from PayAccountMaintain order by rowid"_s);
    }
    QList<QStringList> storedWithKeys() const {
        return store.rows(u"select * from PayAccountMaintain order by rowid"_s);
    }
    QStringList shown() const { return MessagesWithCaptions(ui); }

    TempStore store;
    ScriptedToolkit ui;
    std::unique_ptr<CFKZHWH> form;
    FormControls c;
};

// --- Open, selection, live check, reset -------------------------------------------------------

TEST_F(PayerAccountForm, OpensWithStoredRecordsNumberedFromOne) {
    seedThree();
    open();
    EXPECT_EQ(c.headers(), (QStringList{u"序号"_s, u"付款账号"_s, u"付款户名"_s}));
    EXPECT_EQ(c.rows(), (QList<QStringList>{{u"1"_s, kAccountA, u"甲公司"_s},
                                            {u"2"_s, kAccountB, u"乙公司"_s},
                                            {u"3"_s, kAccountC, u"丙公司"_s}}));
    EXPECT_EQ(c.enabledButtons(), kIdle);
    EXPECT_EQ(c.account->maxLength(), 32);
    EXPECT_TRUE(c.account->text().isEmpty() && c.name->text().isEmpty());
    EXPECT_TRUE(ui.prompts().isEmpty());
}

TEST_F(PayerAccountForm, OpensEmptyWhenTheStoreCannotBeReadAndSaysSo) {
    store.exec(u"drop table PayAccountMaintain;"_s);
    ui.answerMessage();
    open();
    EXPECT_EQ(c.list->rowCount(), 0);
    EXPECT_EQ(c.enabledButtons(), kIdle);
    EXPECT_EQ(shown(), QStringList{u"TOLVA-TOOL|数据读取失败!"_s});
}

TEST_F(PayerAccountForm, SelectionFillsFieldsAndSwitchesButtons) {
    seedThree();
    open();
    c.list->selectRow(1);
    EXPECT_EQ(c.account->text(), kAccountB);
    EXPECT_EQ(c.name->text(), u"乙公司"_s);
    EXPECT_EQ(c.enabledButtons(), kRowSelected);

    c.list->clearSelection();
    EXPECT_EQ(c.enabledButtons(), kIdle);
    EXPECT_EQ(c.account->text(), kAccountB) << "the fields keep their texts";
    EXPECT_TRUE(ui.prompts().isEmpty());
}

TEST_F(PayerAccountForm, LiveCheckRefusesALastCharacterOtherThanDigitOrPoint) {
    open();
    ui.answerMessage();
    QTest::keyClicks(c.account, u"12a"_s);
    EXPECT_EQ(shown(), QStringList{u"|账号只能是数字"_s});
    EXPECT_EQ(c.account->text(), u"12"_s);

    QTest::keyClicks(c.account, u"."_s);
    EXPECT_EQ(c.account->text(), u"12."_s) << "a point is accepted while typing";
    EXPECT_EQ(ui.prompts().size(), 1);

    // Only the last character is looked at: a pasted text with a letter inside passes.
    c.account->setText(u"1a2"_s);
    EXPECT_EQ(c.account->text(), u"1a2"_s);
    EXPECT_EQ(ui.prompts().size(), 1);
}

TEST_F(PayerAccountForm, ResetClearsFieldsAndKeepsTheSelection) {
    seedThree();
    open();
    c.list->selectRow(2);
    c.reset->click();
    EXPECT_TRUE(c.account->text().isEmpty() && c.name->text().isEmpty());
    EXPECT_EQ(c.enabledButtons(), u"新增 重置 导入Excel 导出Excel"_s);
    EXPECT_EQ(c.selectedRow(), 2);
}

// --- Add ------------------------------------------------------------------------------------

TEST_F(PayerAccountForm, AddRefusesInOrderAndKeepsTheFields) {
    struct Case {
        QString account, name, message;
    };
    const QList<Case> cases = {
        {u""_s, u"丁公司"_s, u"账号或户名不能为空"_s},
        {u"123"_s, u"   "_s, u"账号或户名不能为空"_s},
        {u"12.5"_s, u"丁公司"_s, u"账号只能为数字"_s},
        {u"1a2"_s, u"丁公司"_s, u"账号只能为数字"_s},
        // Trimmed before the comparison.
        {u"  "_s + kAccountA, u"丁公司"_s, u"账号已经存在"_s},
        // The duplicate test comes before the name test.
        {kAccountA, u"A B"_s, u"账号已经存在"_s},
        {u"999"_s, u"A B"_s, u"输入中包含特殊字符,请更改输入正确值"_s},
        {u"999"_s, u"A-1"_s, u"输入中包含特殊字符,请更改输入正确值"_s},
        {u"999"_s, u"丁公司."_s, u"输入中包含特殊字符,请更改输入正确值"_s},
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
        EXPECT_EQ(c.list->rowCount(), 3);
    }
    EXPECT_EQ(stored().size(), 3);
}

TEST_F(PayerAccountForm, AddStoresTrimmedTextsAndAppendsTheNextNumber) {
    seedThree();
    open();
    const QString longest(32, u'9');
    c.fill(u" 7"_s, u" 北京分公司（总部），财务 "_s);
    c.add->click();
    c.fill(longest, u"Acme公司2"_s);
    c.add->click();

    EXPECT_TRUE(ui.prompts().isEmpty());
    EXPECT_EQ(c.rows().mid(3), (QList<QStringList>{{u"4"_s, u"7"_s, u"北京分公司（总部），财务"_s},
                                                   {u"5"_s, longest, u"Acme公司2"_s}}));
    const auto rows = storedWithKeys();
    ASSERT_EQ(rows.size(), 5);
    EXPECT_EQ(rows[3].mid(0, 2), (QStringList{u"7"_s, u"北京分公司（总部），财务"_s}));
    EXPECT_GE(rows[3][2].size(), 20);
    EXPECT_NE(rows[3][2], rows[4][2]);
    EXPECT_TRUE(c.account->text().isEmpty() && c.name->text().isEmpty());
    EXPECT_EQ(c.enabledButtons(), kIdle);

    // The new record counts for the duplicate test at once.
    ui.answerMessage();
    c.fill(u"7"_s, u"戊"_s);
    c.add->click();
    EXPECT_EQ(shown(), QStringList{u"|账号已经存在"_s});
}

TEST_F(PayerAccountForm, AddTellsTwiceWhenTheStoreRefusesAndClearsTheFields) {
    open();
    refuse("insert");
    ui.answerMessages(2);
    c.fill(u"123"_s, u"甲"_s);
    c.add->click();
    EXPECT_EQ(shown(), (QStringList{u"|添加错误,账号:123"_s, u"|添加数据失败"_s}));
    EXPECT_EQ(c.list->rowCount(), 0);
    EXPECT_TRUE(c.account->text().isEmpty() && c.name->text().isEmpty());
}

// --- Delete ---------------------------------------------------------------------------------

TEST_F(PayerAccountForm, DeleteAsksThenRemovesTheRecordAndRenumbers) {
    seedThree();
    open();
    c.list->selectRow(1);

    ui.answerMessage(MessageResult::No);
    c.remove->click();
    ASSERT_EQ(ui.prompts().size(), 1);
    EXPECT_EQ(ui.prompts()[0].caption, Caption::of(u"删除"_s));
    EXPECT_EQ(ui.prompts()[0].buttons, MessageButtons::YesNo);
    EXPECT_EQ(ui.prompts()[0].text, u"删除选中数据，请核对并确认是否要继续？"_s);
    EXPECT_EQ(stored().size(), 3);
    EXPECT_EQ(c.selectedRow(), 1);

    ui.clearPrompts();
    ui.answerMessage(MessageResult::Yes);
    ui.answerMessage();
    c.remove->click();
    EXPECT_EQ(shown(), (QStringList{u"删除|删除选中数据，请核对并确认是否要继续？"_s,
                                    u"|账号:%1\n删除成功!"_s.arg(kAccountB)}));
    EXPECT_EQ(stored(), (QList<QStringList>{{kAccountA, u"甲公司"_s}, {kAccountC, u"丙公司"_s}}));
    EXPECT_EQ(c.rows(), (QList<QStringList>{{u"1"_s, kAccountA, u"甲公司"_s},
                                            {u"2"_s, kAccountC, u"丙公司"_s}}));
    EXPECT_EQ(c.selectedRow(), -1);
    EXPECT_TRUE(c.account->text().isEmpty() && c.name->text().isEmpty());
    EXPECT_EQ(c.enabledButtons(), kIdle);
}

TEST_F(PayerAccountForm, DeleteFailureIsToldAndClearsSelectionAndFields) {
    seedThree();
    open();
    refuse("delete");
    c.list->selectRow(0);
    ui.answerMessage(MessageResult::Yes);
    ui.answerMessage();
    c.remove->click();
    EXPECT_EQ(shown().value(1), u"|账号:%1\n删除失败!"_s.arg(kAccountA));
    EXPECT_EQ(stored().size(), 3);
    EXPECT_EQ(c.list->rowCount(), 3);
    EXPECT_EQ(c.selectedRow(), -1);
    EXPECT_TRUE(c.account->text().isEmpty() && c.name->text().isEmpty());
    EXPECT_EQ(c.enabledButtons(), kIdle);
}

// Two records may share an account number after an import: Delete and Modify work on the
// record of the selected row, not on the first record with that account number.
TEST_F(PayerAccountForm, DuplicateAccountsDeleteAndModifyTheSelectedRecord) {
    seed(kAccountA, u"第一"_s, u"k1"_s);
    seed(kAccountA, u"第二"_s, u"k2"_s);
    seed(kAccountA, u"第三"_s, u"k3"_s);
    open();

    c.list->selectRow(2);
    c.name->setText(u"第三改"_s);
    ui.answerMessage(MessageResult::Yes);
    ui.answerMessage();
    c.modify->click();
    EXPECT_EQ(stored(),
              (QList<QStringList>{
                  {kAccountA, u"第一"_s}, {kAccountA, u"第二"_s}, {kAccountA, u"第三改"_s}}));

    c.list->selectRow(1);
    ui.answerMessage(MessageResult::Yes);
    ui.answerMessage();
    c.remove->click();
    EXPECT_EQ(stored(), (QList<QStringList>{{kAccountA, u"第一"_s}, {kAccountA, u"第三改"_s}}));
    EXPECT_EQ(c.rows(), (QList<QStringList>{{u"1"_s, kAccountA, u"第一"_s},
                                            {u"2"_s, kAccountA, u"第三改"_s}}));
}

// --- Modify ---------------------------------------------------------------------------------

TEST_F(PayerAccountForm, ModifyWithTheAccountKeptRenamesTheRecord) {
    seedThree();
    open();
    c.list->selectRow(1);
    c.name->setText(u" 乙公司（新） "_s);
    ui.answerMessage(MessageResult::Yes);
    ui.answerMessage();
    c.modify->click();
    EXPECT_EQ(shown(), (QStringList{u"更新|确认更新此条信息？"_s,
                                    u"|账号:%1\n用户名修改成功!"_s.arg(kAccountB)}));
    EXPECT_EQ(ui.prompts()[0].buttons, MessageButtons::YesNo);
    EXPECT_EQ(storedWithKeys()[1], (QStringList{kAccountB, u"乙公司（新）"_s, u"k2"_s}));
    EXPECT_EQ(c.rows()[1], (QStringList{u"2"_s, kAccountB, u"乙公司（新）"_s}));
    EXPECT_EQ(c.selectedRow(), -1);
    EXPECT_TRUE(c.account->text().isEmpty() && c.name->text().isEmpty());
    EXPECT_EQ(c.enabledButtons(), kIdle);
}

TEST_F(PayerAccountForm, ModifyToANewAccountNumber) {
    seedThree();
    open();
    c.list->selectRow(0);
    c.account->setText(u"0001"_s);
    ui.answerMessage(MessageResult::Yes);
    ui.answerMessage();
    c.modify->click();
    EXPECT_EQ(shown().value(1), u"|账号:0001\n用户名修改成功!"_s);
    EXPECT_EQ(storedWithKeys()[0], (QStringList{u"0001"_s, u"甲公司"_s, u"k1"_s}));
}

TEST_F(PayerAccountForm, ModifyRefusesBeforeAsking) {
    struct Case {
        QString account, name, message;
    };
    const QList<Case> cases = {
        {u""_s, u"乙公司"_s, u"账号只能为数字"_s},
        {u"1a2"_s, u"乙公司"_s, u"账号只能为数字"_s},
        {u"12."_s, u"乙公司"_s, u"账号只能为数字"_s},
        {kAccountB, u""_s, u"输入中包含特殊字符,请更改输入正确值"_s},
        {kAccountB, u"乙 公司"_s, u"输入中包含特殊字符,请更改输入正确值"_s},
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
        EXPECT_EQ(c.name->text(), test.name);
    }
    EXPECT_EQ(stored()[1], (QStringList{kAccountB, u"乙公司"_s}));
}

TEST_F(PayerAccountForm, ModifyToAnotherRecordsAccountDropsTheSelection) {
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
    EXPECT_EQ(stored()[1], (QStringList{kAccountB, u"乙公司"_s}));
}

TEST_F(PayerAccountForm, ModifyDeclinedLeavesEverythingAsItWas) {
    seedThree();
    open();
    c.list->selectRow(1);
    c.name->setText(u"新名"_s);
    ui.answerMessage(MessageResult::No);
    c.modify->click();
    EXPECT_EQ(stored()[1], (QStringList{kAccountB, u"乙公司"_s}));
    EXPECT_EQ(c.selectedRow(), 1);
    EXPECT_EQ(c.name->text(), u"新名"_s);
    EXPECT_EQ(c.enabledButtons(), kRowSelected);
}

TEST_F(PayerAccountForm, ModifyFailureIsTold) {
    seedThree();
    open();
    refuse("update");
    c.list->selectRow(1);
    c.name->setText(u"新名"_s);
    ui.answerMessage(MessageResult::Yes);
    ui.answerMessage();
    c.modify->click();
    EXPECT_EQ(shown().value(1), u"|修改失败"_s);
    EXPECT_EQ(stored()[1], (QStringList{kAccountB, u"乙公司"_s}));
    EXPECT_EQ(c.rows()[1], (QStringList{u"2"_s, kAccountB, u"乙公司"_s}));
    EXPECT_EQ(c.selectedRow(), -1);
    EXPECT_TRUE(c.account->text().isEmpty() && c.name->text().isEmpty());
}

// --- Import ---------------------------------------------------------------------------------

TEST_F(PayerAccountForm, ImportReplacesTheTableWithTheRowsThatPassAndCountsThem) {
    seedThree();
    open();
    const QString name200(200, u'名');
    const QString path = WorkbookPath(store, u"payers.xlsx"_s);
    MakeWorkbook(path, QJsonArray{
                           QJsonArray{u"123456789012"_s, u"十二位"_s},
                           QJsonArray{QString(32, u'3'), name200},
                           QJsonArray{u"12345678901"_s, u"十一位"_s},
                           QJsonArray{QString(33, u'3'), u"三十三位"_s},
                           QJsonArray{u"123456789014"_s, name200 + u'x'},
                           QJsonArray{},
                           QJsonArray{123456789015.0, u"数字单元格"_s},
                           QJsonArray{u" 123456789016"_s, u"前导空格"_s},
                           QJsonArray{u"123456789012"_s, u"重复账号"_s},
                           QJsonArray{u"123456789017"_s, u" A-B "_s},
                       });
    ui.answerFile(path);
    ui.answerMessage(MessageResult::Yes);
    ui.answerMessage();
    c.import->click();

    ASSERT_EQ(ui.prompts().size(), 3);
    EXPECT_EQ(ui.prompts()[0].kind, ScriptedToolkit::Prompt::Kind::OpenFile);
    EXPECT_EQ(ui.prompts()[0].filter, kExcelFileFilter);
    EXPECT_EQ(ui.prompts()[1].text,
              u"文件导入时原有数据将被全部清空，请先用\"导出Execl\"功能保存，请确认是否要继续?"_s);
    EXPECT_EQ(ui.prompts()[1].caption, Caption::of(u"删除"_s));
    EXPECT_EQ(ui.prompts()[1].buttons, MessageButtons::YesNo);
    EXPECT_EQ(shown().value(1), u"数据导入|表格为10行,添加成功4行\n失败行号:3,4,5,6,7,8"_s);

    const QList<QStringList> expected = {{u"123456789012"_s, u"十二位"_s},
                                         {QString(32, u'3'), name200},
                                         {u"123456789012"_s, u"重复账号"_s},
                                         {u"123456789017"_s, u" A-B "_s}};
    EXPECT_EQ(stored(), expected);
    ASSERT_EQ(c.list->rowCount(), 4);
    for (int r = 0; r < 4; ++r)
        EXPECT_EQ(c.rows()[r], QStringList{QString::number(r + 1)} + expected[r]);
}

// With a header in A1 the rows above row 13 are not read: they are not counted as added.
TEST_F(PayerAccountForm, ImportSummaryCountsOnlyRowsActuallyStored) {
    open();
    QList<QStringList> rows = {{u"ACCTNO"_s, u"ACCTNAME"_s}};
    for (int r = 2; r <= 12; ++r)
        rows.append({u"1234567890%1"_s.arg(r, 2, 10, QChar(u'0')), u"表头区"_s});
    rows.append({u"999999999913"_s, u"第十三行"_s});
    rows.append({u"999999999914"_s, u"第十四行"_s});
    rows.append({u"123"_s, u"短账号"_s});
    const QString path = WorkbookPath(store, u"header.xlsx"_s);
    MakeTextWorkbook(path, rows);

    ui.answerFile(path);
    ui.answerMessage(MessageResult::Yes);
    ui.answerMessage();
    c.import->click();
    EXPECT_EQ(shown().value(1), u"数据导入|表格为15行,添加成功2行\n失败行号:15"_s);
    EXPECT_EQ(stored(), (QList<QStringList>{{u"999999999913"_s, u"第十三行"_s},
                                            {u"999999999914"_s, u"第十四行"_s}}));
}

TEST_F(PayerAccountForm, ImportThatCannotReadShowsWhyAndKeepsTheTable) {
    struct Case {
        QString name;
        QJsonArray rows; // empty: no workbook is made
        QString contents;
        QString message;
    };
    const QList<Case> cases = {
        {u"date.xlsx"_s,
         {QJsonArray{u"123456789012"_s, u"甲"_s},
          QJsonArray{u"123456789013"_s, QJsonObject{{u"date"_s, u"2024-01-31"_s}}}},
         {},
         u"excel格式错误，请将单元格设置成文本格式"_s},
        {u"bool.xlsx"_s,
         {QJsonArray{QJsonObject{{u"bool"_s, true}}, u"甲"_s}},
         {},
         u"excel格式错误，请将单元格设置成文本格式"_s},
        // openpyxl stores an error code text as an error value.
        {u"error.xlsx"_s,
         {QJsonArray{u"123456789012"_s, u"#N/A"_s}},
         {},
         u"excel格式错误，请将单元格设置成文本格式"_s},
        {u"short-header.xlsx"_s,
         {QJsonArray{u"ACCTNO"_s}, QJsonArray{u"123456789012"_s, u"甲"_s}},
         {},
         u"文件格式错误,不能有表头,导入失败"_s},
        {u"not-a-workbook.xls"_s, {}, u"acctno,acctname\n"_s, u"打开Excel文件失败!"_s},
        {u"vanished.xls"_s, {}, {}, u"打开Excel文件失败!"_s},
    };
    for (const Case &test : cases) {
        SCOPED_TRACE(test.name.toStdString());
        store.exec(u"delete from PayAccountMaintain;"_s);
        seedThree();
        open();
        ui.clearPrompts();
        const QString path = WorkbookPath(store, test.name);
        if (!test.rows.isEmpty()) {
            MakeWorkbook(path, test.rows);
        } else if (!test.contents.isEmpty()) {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(test.contents.toUtf8());
        }
        ui.answerFile(path);
        ui.answerMessage(MessageResult::Yes);
        ui.answerMessage();
        c.import->click();
        EXPECT_EQ(shown().value(1), u"TOLVA-TOOL|"_s + test.message);
        EXPECT_EQ(ui.prompts().size(), 3);
        EXPECT_EQ(stored().size(), 3);
        EXPECT_EQ(c.list->rowCount(), 3);
    }
}

TEST_F(PayerAccountForm, ImportCancelledOrDeclinedKeepsTheTable) {
    seedThree();
    open();
    ui.cancelFile();
    c.import->click();
    ui.answerFile(WorkbookPath(store, u"any.xlsx"_s));
    ui.answerMessage(MessageResult::No);
    c.import->click();
    EXPECT_EQ(ui.prompts().size(), 3);
    EXPECT_EQ(stored().size(), 3);
    EXPECT_EQ(c.list->rowCount(), 3);
}

// --- Export ---------------------------------------------------------------------------------

TEST_F(PayerAccountForm, ExportWritesTheStoredRecordsAsTextWithoutTheirKeys) {
    seed(u"000123456789"_s, u"甲公司"_s, u"k1"_s);
    seed(kAccountB, u"乙 公司"_s, u"k2"_s);
    open();
    const QString path = WorkbookPath(store, u"out.xls"_s);
    ui.answerFile(path);
    ui.answerMessage();
    c.exportButton->click();

    ASSERT_EQ(ui.prompts().size(), 2);
    EXPECT_EQ(ui.prompts()[0].kind, ScriptedToolkit::Prompt::Kind::SaveFile);
    EXPECT_EQ(ui.prompts()[0].filter, kExcelSaveFilter);
    EXPECT_EQ(ui.prompts()[0].fileName,
              u"fkzhwh-"_s + QDate::currentDate().toString(u"yyyyMMdd"_s) + u".xls"_s);
    EXPECT_EQ(shown(), QStringList{u"TOLVA-TOOL|导出数据成功,共导出数据2条"_s});

    const WrittenWorkbook book = ReadWrittenWorkbook(path);
    EXPECT_EQ(book.sheets.value(0), u"付款账号信息"_s);
    EXPECT_EQ(book.columns, 2);
    EXPECT_EQ(book.rows,
              (QList<QStringList>{{u"000123456789"_s, u"甲公司"_s}, {kAccountB, u"乙 公司"_s}}));
    EXPECT_TRUE(book.allText);
}

TEST_F(PayerAccountForm, ExportOfAnEmptyTableWritesNoFile) {
    open();
    const QString path = WorkbookPath(store, u"out.xls"_s);
    ui.answerFile(path);
    ui.answerMessage();
    c.exportButton->click();
    EXPECT_EQ(shown(), QStringList{u"TOLVA-TOOL|导出数据失败,没有导出记录!"_s});
    EXPECT_FALSE(QFile::exists(path));

    ui.cancelFile();
    c.exportButton->click();
    EXPECT_EQ(ui.prompts().size(), 3);
}

TEST_F(PayerAccountForm, ExportToAFolderThatDoesNotExistIsToldNotCelebrated) {
    seedThree();
    open();
    ui.answerFile(store.path() + u"/missing/out.xls"_s);
    ui.answerMessage();
    c.exportButton->click();
    ASSERT_EQ(ui.prompts().size(), 2);
    EXPECT_EQ(ui.prompts()[1].caption, Caption::none());
    EXPECT_FALSE(ui.prompts()[1].text.contains(u"成功"_s)) << ui.prompts()[1].text.toStdString();
    EXPECT_FALSE(ui.prompts()[1].text.isEmpty());
}

TEST_F(PayerAccountForm, AnExportImportsBackUnchanged) {
    seed(u"000123456789"_s, u"甲公司"_s, u"k1"_s);
    seed(kAccountB, QString(200, u'乙'), u"k2"_s);
    seed(QString(32, u'8'), u"A B-C"_s, u"k3"_s);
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
    EXPECT_EQ(shown().value(2), u"数据导入|表格为3行,添加成功3行"_s);
    EXPECT_EQ(stored(), before);
}

} // namespace
