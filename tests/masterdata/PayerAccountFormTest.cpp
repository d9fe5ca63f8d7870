// The payer account form over a real temporary store: what it does on its own (what the four
// maintenance forms do alike is in MaintenanceFormsTest.cpp).
#include "CFKZHWH.h"
#include "MaintenanceTestSupport.h"
#include "Toolkit.h"

namespace {

// Opens the payer account form on a table filled by SQL, works its Add and Import buttons and
// compares the list, the stored rows and the messages. Rows seeded before open() are in the form's
// list from the start. The import tests account for the rows of a sheet as added, failed or, above
// row 13 under a header, neither, and hold the summary against what the table then contains.
const QString kAccountA = u"622200001111222201"_s;
const QString kAccountB = u"622200001111222202"_s;
const QString kAccountC = u"622200001111222203"_s;

// Members are destroyed in reverse order, so the form goes before the toolkit and the store it
// works with; keep it declared after them.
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
        // Destroys the old form before the new one is built; assignment alone would have both
        // alive for a moment. The controls belong to one form, so they are looked up again.
        form.reset();
        form = std::make_unique<CFKZHWH>();
        c = ControlsOf(*form);
    }
    // Leaves out the key, which the form makes up itself, and sorts by rowid so that rows come in
    // the order they were inserted.
    QList<QStringList> stored() const {
        return store.rows(u"select acctno, acctname from PayAccountMaintain order by rowid"_s);
    }
    // Columns in table order: account, name, key.
    QList<QStringList> storedWithKeys() const {
        return store.rows(u"select * from PayAccountMaintain order by rowid"_s);
    }
    QStringList shown() const { return MessagesWithCaptions(ui); }

    TempStore store;
    ScriptedToolkit ui;
    std::unique_ptr<CFKZHWH> form;
    FormControls c;
};

// --- Add ------------------------------------------------------------------------------------

TEST_F(PayerAccountForm, AddTakesTheLongestAccountAndGivesEachRecordAKeyOfItsOwn) {
    seedThree();
    open();
    const QString longest(32, u'9');
    c.fill(longest, u"Acme公司2"_s);
    c.add->click();
    // One digit is enough here, although the import below refuses eleven.
    c.fill(u"7"_s, u"北京分公司"_s);
    c.add->click();

    // An add that succeeds shows no message, which is why no answer was queued.
    EXPECT_TRUE(ui.prompts().isEmpty());
    // Skips the three seeded rows; the new ones are numbered on from them, 4 and 5.
    EXPECT_EQ(c.rows().mid(3), (QList<QStringList>{{u"4"_s, longest, u"Acme公司2"_s},
                                                   {u"5"_s, u"7"_s, u"北京分公司"_s}}));
    const auto rows = storedWithKeys();
    ASSERT_EQ(rows.size(), 5);
    EXPECT_EQ(rows[3].mid(0, 2), (QStringList{longest, u"Acme公司2"_s}));
    // Only the difference between the keys is tested, not their form.
    EXPECT_NE(rows[3][2], rows[4][2]);
}

// --- Import ---------------------------------------------------------------------------------

TEST_F(PayerAccountForm, ImportReplacesTheTableWithTheRowsThatPassAndCountsThem) {
    seedThree();
    open();
    const QString name200(200, u'名');
    const QString path = WorkbookPath(store, u"payers.xlsx"_s);
    // Rows 1 and 2 hold the shortest and the longest account, 12 and 32 digits, and row 2 also the
    // longest name, 200 characters. Rows 3 to 5 miss these limits by one; 6 is empty, 7 a number
    // cell, 8 starts with a space.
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

    // File choice, warning and summary, in this order; the indexes below rely on the count.
    ASSERT_EQ(ui.prompts().size(), 3);
    EXPECT_EQ(ui.prompts()[0].kind, ScriptedToolkit::Prompt::Kind::OpenFile);
    EXPECT_EQ(ui.prompts()[0].filter, kExcelFileFilter);
    EXPECT_EQ(ui.prompts()[1].text,
              u"文件导入时原有数据将被全部清空，请先用\"导出Execl\"功能保存，请确认是否要继续?"_s);
    EXPECT_EQ(ui.prompts()[1].caption, Caption::of(u"删除"_s));
    EXPECT_EQ(ui.prompts()[1].buttons, MessageButtons::YesNo);
    EXPECT_EQ(shown().value(1), u"数据导入|表格为10行,添加成功4行\n失败行号:3,4,5,6,7,8"_s);

    // The seeded accounts are gone, the repeated account is kept twice, and the spaces around A-B
    // are not trimmed.
    const QList<QStringList> expected = {{u"123456789012"_s, u"十二位"_s},
                                         {QString(32, u'3'), name200},
                                         {u"123456789012"_s, u"重复账号"_s},
                                         {u"123456789017"_s, u" A-B "_s}};
    EXPECT_EQ(stored(), expected);
    // Stops the test on a wrong count, before the loop indexes rows that may not exist.
    ASSERT_EQ(ListRowCount(*c.list), 4);
    for (int r = 0; r < 4; ++r)
        EXPECT_EQ(c.rows()[r], QStringList{QString::number(r + 1)} + expected[r]);
}

// With a header in A1 the rows above row 13 are not read: they are not counted as added.
TEST_F(PayerAccountForm, ImportSummaryCountsOnlyRowsActuallyStored) {
    open();
    QList<QStringList> rows = {{u"ACCTNO"_s, u"ACCTNAME"_s}};
    // Padded to two digits, so row 2 gives 123456789002: twelve digits that would pass the length
    // check. Only the skipping keeps these rows out.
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
    // Of 15 rows two are added and one fails; the other twelve, the header and rows 2 to 12, count
    // in the total but are not listed as failed.
    EXPECT_EQ(shown().value(1), u"数据导入|表格为15行,添加成功2行\n失败行号:15"_s);
    EXPECT_EQ(stored(), (QList<QStringList>{{u"999999999913"_s, u"第十三行"_s},
                                            {u"999999999914"_s, u"第十四行"_s}}));
}

} // namespace
