// The payee account form over a real temporary store: two kinds of payee in one table, listed
// one kind at a time, other-bank payees with a bank from the bank lookup (what the four
// maintenance forms do alike is in MaintenanceFormsTest.cpp, with this form's in-bank list).
#include "BankLookupScript.h"
#include "CSKZHWH.h"
#include "MaintenanceTestSupport.h"
#include "ToolTips.h"
#include "Toolkit.h"

#include <QDialog>
#include <QRadioButton>
#include <QTest>

namespace {

const QString kIdle = u"新增 导入Excel 导出Excel"_s;
const QString kRowSelected = u"删除 修改 重置 导入Excel 导出Excel"_s;
const QString kInA = u"622200001111222201"_s;
const QString kInB = u"622200001111222219"_s;
const QString kOtherA = u"955880000000000001"_s;
const QString kOtherB = u"955880000000000002"_s;
const QString kBankNoA = u"102100099996"_s;
const QString kBankA = u"中国工商银行北京分行"_s;
const QString kBankNoB = u"103100000026"_s;
const QString kBankB = u"中国农业银行北京分行"_s;
// Two banks of the lookup's directory (category 中国工商银行, city 北京市).
const QString kIcbc = u"中国工商银行"_s;
const QString kBeijing = u"北京市"_s;
const QString kPickedNoA = u"102100099996"_s;
const QString kPickedA = u"中国工商银行北京市分行营业部"_s;
const QString kPickedNoB = u"102100000072"_s;
const QString kPickedB = u"中国工商银行北京西单支行"_s;
const QString kBankRequired = u"|收款类型为他行,必须选择开户行!"_s;
const QString kConfirmUpdate = u"更新|确认更新此条信息？"_s;

class PayeeAccountForm : public ::testing::Test {
protected:
    void seed(const QString &account, const QString &name, int type, const QString &bankNo,
              const QString &bankName, const QString &key) {
        store.exec(u"insert into ReceiptAccountMaintain values('%1','%2',%3,'%4','%5','%6');"_s.arg(
            account, name, QString::number(type), bankNo, bankName, key));
    }
    // The lookup's directory: the two banks above.
    void seedDirectory() {
        store.exec(u"delete from UnionPayBankInf;"_s);
        for (const auto &[no, name] : {std::pair{kPickedNoA, kPickedA}, {kPickedNoB, kPickedB}})
            store.exec(
                u"insert into UnionPayBankInf values('%1','102','1000','%2','');"_s.arg(no, name));
    }
    // Picks the bank whose name holds the keyword through the lookup.
    void pickBank(const QString &keyword) {
        ui.answerModal(PickBank(kIcbc, kBeijing, kBeijing, 0, keyword));
        bankButton->click();
    }
    // Two in-bank payees around two other-bank payees.
    void seedFour() {
        seed(kInA, u"甲公司"_s, 1, u""_s, u""_s, u"k1"_s);
        seed(kOtherA, u"乙公司"_s, 0, kBankNoA, kBankA, u"k2"_s);
        seed(kOtherB, u"丙公司"_s, 0, kBankNoB, kBankB, u"k3"_s);
        seed(kInB, u"丁公司"_s, 1, u""_s, u""_s, u"k4"_s);
    }
    void open() {
        form.reset();
        form = std::make_unique<CSKZHWH>();
        c = ControlsOf(*form);
        inBank = form->findChild<QRadioButton *>(u"inBankRadio"_s);
        otherBank = form->findChild<QRadioButton *>(u"otherBankRadio"_s);
        bank = form->findChild<QLineEdit *>(u"bankEdit"_s);
        bankButton = form->findChild<QPushButton *>(u"bankButton"_s);
        ASSERT_TRUE(inBank && otherBank && bank && bankButton);
    }
    // Account, name, type, bank number, bank name: the table's order.
    QList<QStringList> stored() const {
        return store.rows(u"select REC_ACCTNO, REC_ACCTNAME, CUST_TYPE, PUN_BANKNO, PUN_BANKNAME "
                          "from ReceiptAccountMaintain order by rowid"_s);
    }
    QList<QStringList> storedWithKeys() const {
        return store.rows(u"select * from ReceiptAccountMaintain order by rowid"_s);
    }
    QStringList shown() const { return MessagesWithCaptions(ui); }
    void confirmAndTell() {
        ui.answerMessage(MessageResult::Yes);
        ui.answerMessage();
    }
    void importWorkbook(const QString &path) {
        ui.answerFile(path);
        confirmAndTell();
        c.import->click();
    }

    TempStore store;
    ScriptedToolkit ui;
    std::unique_ptr<CSKZHWH> form;
    FormControls c;
    QRadioButton *inBank = nullptr;
    QRadioButton *otherBank = nullptr;
    QLineEdit *bank = nullptr;
    QPushButton *bankButton = nullptr;
};

// --- Open, type change, selection ------------------------------------------------------------

TEST_F(PayeeAccountForm, OpensOnTheInBankListAndTheRadioButtonsSwitchTheList) {
    seedFour();
    open();
    EXPECT_TRUE(inBank->isChecked() && !otherBank->isChecked());
    const QList<QStringList> inBankRows = {{u"1"_s, kInA, u"甲公司"_s, u""_s},
                                           {u"2"_s, kInB, u"丁公司"_s, u""_s}};
    EXPECT_EQ(c.rows(), inBankRows);
    EXPECT_FALSE(bank->isEnabled() || bankButton->isEnabled());

    c.account->setText(u"123"_s);
    c.name->setText(u"某"_s);
    otherBank->click();
    EXPECT_EQ(c.rows(), (QList<QStringList>{{u"1"_s, kOtherA, u"乙公司"_s, kBankA},
                                            {u"2"_s, kOtherB, u"丙公司"_s, kBankB}}));
    EXPECT_TRUE(bank->isEnabled() && bankButton->isEnabled());
    EXPECT_TRUE(c.account->text().isEmpty() && c.name->text().isEmpty());

    inBank->click();
    EXPECT_EQ(c.rows(), inBankRows);
    EXPECT_FALSE(bank->isEnabled() || bankButton->isEnabled());
    EXPECT_TRUE(ui.prompts().isEmpty());
}

TEST_F(PayeeAccountForm, CutNamesShowWholeAsToolTip) {
    // Branches of one city differ only at the end of their long names.
    const QString name = u"北京某某某某某某某某科技发展有限责任公司第二分公司"_s;
    const QString bankName =
        u"中国工商银行股份有限公司北京市海淀区中关村科技园区西区第二支行营业部对公业务室"_s;
    seed(kOtherA, name, 0, kBankNoA, bankName, u"k1"_s);
    open();
    otherBank->click();
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    EXPECT_EQ(ToolTipOver(*c.list, 0, 2), name);
    EXPECT_EQ(ToolTipOver(*c.list, 0, 3), bankName);
    EXPECT_EQ(ToolTipOver(*c.list, 0, 1), QString()); // the account number shows whole
}

TEST_F(PayeeAccountForm, SelectionShowsTheRowsBankAndSwitchingTheTypeDropsIt) {
    seedFour();
    open();
    otherBank->click();
    c.list->selectRow(1);
    EXPECT_EQ(c.account->text(), kOtherB);
    EXPECT_EQ(c.name->text(), u"丙公司"_s);
    EXPECT_EQ(bank->text(), kBankB);
    EXPECT_EQ(c.enabledButtons(), kRowSelected);

    // The emptied list has no selection left to delete or modify.
    inBank->click();
    EXPECT_EQ(c.selectedRow(), -1);
    EXPECT_EQ(c.enabledButtons(), kIdle);
    EXPECT_TRUE(bank->text().isEmpty());
}

// --- Add ------------------------------------------------------------------------------------

TEST_F(PayeeAccountForm, AnOtherBankPayeeIsStoredWithTheBankPickedInTheLookup) {
    seedDirectory();
    seed(kInA, u"甲公司"_s, 1, u""_s, u""_s, u"k1"_s);
    open();
    otherBank->click();
    pickBank(u"西单"_s);
    EXPECT_EQ(ui.prompts().size(), 1);
    EXPECT_EQ(ui.prompts()[0].dialog, u"CBankFilterDlg"_s);
    EXPECT_EQ(bank->text(), kPickedB);

    // The same account number as an in-bank payee.
    ui.clearPrompts();
    c.fill(kInA, u"乙公司"_s);
    ui.answerMessage();
    c.add->click();
    EXPECT_EQ(shown(), QStringList{u"|账号已经存在"_s});

    ui.clearPrompts();
    c.fill(kOtherA, u"乙公司"_s);
    ui.answerMessage();
    c.add->click();
    EXPECT_EQ(shown(), QStringList{u"|账号:%1\n添加成功"_s.arg(kOtherA)});
    EXPECT_EQ(stored().last(), (QStringList{kOtherA, u"乙公司"_s, u"0"_s, kPickedNoB, kPickedB}));
    EXPECT_EQ(c.rows(), (QList<QStringList>{{u"1"_s, kOtherA, u"乙公司"_s, kPickedB}}));
    EXPECT_TRUE(bank->text().isEmpty() && c.account->text().isEmpty());

    // Reset forgot the bank: the next other-bank payee needs one of its own.
    ui.clearPrompts();
    c.fill(kOtherB, u"丙公司"_s);
    ui.answerMessage();
    c.add->click();
    EXPECT_EQ(shown(), QStringList{kBankRequired});
}

// What Add and Modify store is only ever the bank the field shows: a type change forgets the bank
// picked or taken from a selected row, however often the clerk switches before pressing.
TEST_F(PayeeAccountForm, AddAndModifyStoreOnlyTheBankTheFieldShowsAfterTypeSwitches) {
    struct Case {
        const char *name;
        std::function<void()> steps; // switches, picks and selections before the command
        bool modify;                 // "修改" of the selected row, else "新增" of kNew
        QStringList messages;
        QStringList row; // the stored payee that the command made or changed; empty: none
    };
    const QString kNew = u"6222000099990003"_s; // a card number that passes its check
    const QString kAdded = u"|账号:%1\n添加成功"_s.arg(kNew);
    const auto select = [this](int row, const QString &newName) {
        c.list->selectRow(row);
        c.name->setText(newName);
    };
    const QList<Case> cases = {
        {"OtherBankRowSelectedThenInBank",
         [&] {
             otherBank->click();
             c.list->selectRow(0);
             inBank->click();
         },
         false,
         {kAdded},
         {kNew, u"戊公司"_s, u"1"_s, u""_s, u""_s}},
        {"OtherBankRowSelectedThenInBankAndBack",
         [&] {
             otherBank->click();
             c.list->selectRow(0);
             inBank->click();
             otherBank->click();
         },
         false,
         {kBankRequired},
         {}},
        {"BankPickedThenInBank",
         [&] {
             otherBank->click();
             pickBank(u"西单"_s);
             inBank->click();
         },
         false,
         {kAdded},
         {kNew, u"戊公司"_s, u"1"_s, u""_s, u""_s}},
        {"BankPickedThenAwayAndBack",
         [&] {
             otherBank->click();
             pickBank(u"西单"_s);
             inBank->click();
             otherBank->click();
         },
         false,
         {kBankRequired},
         {}},
        {"SeveralSwitchesThenABankPicked",
         [&] {
             otherBank->click();
             c.list->selectRow(1);
             inBank->click();
             otherBank->click();
             inBank->click();
             otherBank->click();
             pickBank(u"营业部"_s);
         },
         false,
         {kAdded},
         {kNew, u"戊公司"_s, u"0"_s, kPickedNoA, kPickedA}},
        {"BankPickedSwitchedThenInBankRowModified",
         [&] {
             otherBank->click();
             pickBank(u"西单"_s);
             inBank->click();
             otherBank->click();
             inBank->click();
             select(0, u"甲公司（新）"_s);
         },
         true,
         {kConfirmUpdate, u"|账号:%1,\n修改成功!"_s.arg(kInA)},
         {kInA, u"甲公司（新）"_s, u"1"_s, u""_s, u""_s}},
        {"RowAndPickSwitchedAwayThenAnotherRowModified",
         [&] {
             otherBank->click();
             c.list->selectRow(0);
             pickBank(u"西单"_s);
             inBank->click();
             otherBank->click();
             select(1, u"丙公司（新）"_s);
         },
         true,
         {kConfirmUpdate, u"|账号:%1,\n修改成功!"_s.arg(kOtherB)},
         {kOtherB, u"丙公司（新）"_s, u"0"_s, kBankNoB, kBankB}},
    };
    seedDirectory();
    for (const Case &test : cases) {
        SCOPED_TRACE(test.name);
        store.exec(u"delete from ReceiptAccountMaintain;"_s);
        seedFour();
        open();
        test.steps();
        EXPECT_EQ(bank->text(), test.row.value(4)) << "the field shows the bank to be stored";
        ui.clearPrompts();
        const QString account = test.modify ? c.account->text() : kNew;
        if (test.modify) {
            confirmAndTell();
            c.modify->click();
        } else {
            c.fill(kNew, u"戊公司"_s);
            ui.answerMessage();
            c.add->click();
        }
        EXPECT_EQ(shown(), test.messages);
        EXPECT_EQ(store.rows(u"select REC_ACCTNO, REC_ACCTNAME, CUST_TYPE, PUN_BANKNO, "
                             "PUN_BANKNAME from ReceiptAccountMaintain where REC_ACCTNO='%1'"_s.arg(
                                 account)),
                  test.row.isEmpty() ? QList<QStringList>{} : QList<QStringList>{test.row});
        EXPECT_EQ(stored().size(), test.modify || test.row.isEmpty() ? 4 : 5);
    }
}

TEST_F(PayeeAccountForm, AnOtherBankPayeeNeedsABankBeforeAnyFieldIsTested) {
    seedDirectory();
    open();
    otherBank->click();
    ui.answerMessage();
    c.add->click();
    EXPECT_EQ(shown(), QStringList{kBankRequired});

    // A lookup that does not end with OK chooses nothing.
    ui.clearPrompts();
    ui.answerModal(CancelBankLookup());
    ui.answerMessage();
    bankButton->click();
    EXPECT_EQ(shown(), QStringList{u"|联行号选择失败!"_s});
    EXPECT_TRUE(bank->text().isEmpty());

    ui.clearPrompts();
    c.fill(kOtherA, u"乙公司"_s);
    ui.answerMessage();
    c.add->click();
    EXPECT_EQ(shown(), QStringList{kBankRequired});
    EXPECT_TRUE(stored().isEmpty());

    // A cancelled lookup keeps the bank picked before.
    pickBank(u"西单"_s);
    ui.answerModal(CancelBankLookup());
    ui.answerMessage();
    bankButton->click();
    EXPECT_EQ(bank->text(), kPickedB);
}

// --- Delete ---------------------------------------------------------------------------------

TEST_F(PayeeAccountForm, DeleteOfAnOtherBankPayeeEmptiesTheBankField) {
    seedFour();
    open();
    otherBank->click();
    c.list->selectRow(0);
    EXPECT_EQ(bank->text(), kBankA);
    confirmAndTell();
    c.remove->click();
    EXPECT_EQ(shown().value(1), u"|账号:%1\n删除成功!"_s.arg(kOtherA));
    EXPECT_EQ(c.rows(), (QList<QStringList>{{u"1"_s, kOtherB, u"丙公司"_s, kBankB}}));
    EXPECT_EQ(stored().size(), 3);
    EXPECT_TRUE(bank->text().isEmpty());
}

// An import may store one account number twice: the bank shown and what Modify stores belong to
// the record of the selected row, not to the first record with that account number.
TEST_F(PayeeAccountForm, DuplicateAccountsShowAndKeepTheBankOfTheSelectedRecord) {
    seed(kOtherA, u"第一"_s, 0, kBankNoA, kBankA, u"k1"_s);
    seed(kOtherA, u"第二"_s, 0, kBankNoB, kBankB, u"k2"_s);
    seed(kOtherA, u"第三"_s, 0, kBankNoA, kBankA, u"k3"_s);
    open();
    otherBank->click();

    c.list->selectRow(1);
    EXPECT_EQ(bank->text(), kBankB);
    c.name->setText(u"第二改"_s);
    confirmAndTell();
    c.modify->click();
    EXPECT_EQ(shown().value(1), u"|账号:%1,\n修改成功!"_s.arg(kOtherA));
    EXPECT_EQ(stored(), (QList<QStringList>{{kOtherA, u"第一"_s, u"0"_s, kBankNoA, kBankA},
                                            {kOtherA, u"第二改"_s, u"0"_s, kBankNoB, kBankB},
                                            {kOtherA, u"第三"_s, u"0"_s, kBankNoA, kBankA}}));
}

// --- Modify ---------------------------------------------------------------------------------

TEST_F(PayeeAccountForm, ModifyKeepsTheTypeAndTheBankOfAnOtherBankPayee) {
    seedFour();
    open();
    otherBank->click();
    c.list->selectRow(0);
    c.name->setText(u"乙公司（新）"_s);
    confirmAndTell();
    c.modify->click();
    EXPECT_EQ(stored()[1], (QStringList{kOtherA, u"乙公司（新）"_s, u"0"_s, kBankNoA, kBankA}));
    EXPECT_EQ(c.rows()[0], (QStringList{u"1"_s, kOtherA, u"乙公司（新）"_s, kBankA}));
}

TEST_F(PayeeAccountForm, ModifyOfAnOtherBankPayeeNeedsABankAndTakesANewlyPickedOne) {
    seedDirectory();
    seed(kOtherA, u"乙公司"_s, 0, u""_s, u""_s, u"k1"_s); // imported without bank data
    open();
    otherBank->click();
    c.list->selectRow(0);
    c.name->setText(u"乙公司（新）"_s);
    confirmAndTell();
    c.modify->click();
    EXPECT_EQ(shown(), (QStringList{kConfirmUpdate, kBankRequired}));
    EXPECT_EQ(stored()[0], (QStringList{kOtherA, u"乙公司"_s, u"0"_s, u""_s, u""_s}));

    ui.clearPrompts();
    pickBank(u"营业部"_s);
    confirmAndTell();
    c.modify->click();
    EXPECT_EQ(shown().value(1), u"|账号:%1,\n修改成功!"_s.arg(kOtherA));
    EXPECT_EQ(stored()[0], (QStringList{kOtherA, u"乙公司（新）"_s, u"0"_s, kPickedNoA, kPickedA}));
    EXPECT_EQ(c.rows(), (QList<QStringList>{{u"1"_s, kOtherA, u"乙公司（新）"_s, kPickedA}}));
}

// --- Import ---------------------------------------------------------------------------------

TEST_F(PayeeAccountForm, ImportReplacesTheTableWithTheRowsThatPass) {
    seedFour();
    open();
    const QString path = WorkbookPath(store, u"payees.xlsx"_s);
    const QString name200(200, u'名');
    MakeWorkbook(
        path,
        QJsonArray{
            QJsonArray{u"123456789012"_s, u"行内甲"_s, u"1"_s},
            QJsonArray{u"123456789013"_s, u"他行乙"_s, u"0"_s, u"1234567890"_s, u"某银行"_s},
            QJsonArray{QString(32, u'3'), name200, u"0"_s, QString(20, u'2'), u"某银行"_s},
            QJsonArray{u"123456789015"_s, u"无行号"_s, u"0"_s, u""_s, u""_s},
            QJsonArray{123456789016.0, u"数字账号"_s, u"1"_s},
            QJsonArray{u"12345678901"_s, u"十一位账号"_s, u"1"_s},
            QJsonArray{QString(33, u'3'), u"三十三位账号"_s, u"1"_s},
            QJsonArray{u"123456789017"_s, u""_s, u"1"_s},
            QJsonArray{u"123456789018"_s, name200 + u'x', u"1"_s},
            QJsonArray{u"123456789019"_s, u"十一位行号"_s, u"0"_s, u"12345678901"_s, u"某银行"_s},
            QJsonArray{u"123456789020"_s, u"九位行号"_s, u"0"_s, u"123456789"_s, u"某银行"_s},
            QJsonArray{u"123456789021"_s, u"行号有字母"_s, u"0"_s, u"12345678A0"_s, u"某银行"_s},
            QJsonArray{u"123456789022"_s, u"二十一位行号"_s, u"0"_s, QString(21, u'2'),
                       u"某银行"_s},
            // The same account number as in-bank and as other-bank: the import keeps both.
            QJsonArray{u"123456789012"_s, u" 重复 "_s, u"0"_s, u"1234567890"_s, u"某银行"_s},
            QJsonArray{u"123456789023"_s, u"文字类型"_s, u"行内"_s},
        });
    importWorkbook(path);
    // Bank numbers of 10, 11 and 20 digits pass the row check but are no clearing numbers: their
    // rows are stored and named below the refused ones.
    EXPECT_EQ(shown().value(1), u"数据导入|表格为15行,添加成功7行\n失败行号:5,6,7,8,9,11,12,13\n"
                                u"联行号校验位不符行号:2,3,10,14"_s);
    EXPECT_EQ(stored(),
              (QList<QStringList>{
                  {u"123456789012"_s, u"行内甲"_s, u"1"_s, u""_s, u""_s},
                  {u"123456789013"_s, u"他行乙"_s, u"0"_s, u"1234567890"_s, u"某银行"_s},
                  {QString(32, u'3'), name200, u"0"_s, QString(20, u'2'), u"某银行"_s},
                  {u"123456789015"_s, u"无行号"_s, u"0"_s, u""_s, u""_s},
                  // A bank number has 10 to 20 digits.
                  {u"123456789019"_s, u"十一位行号"_s, u"0"_s, u"12345678901"_s, u"某银行"_s},
                  {u"123456789012"_s, u" 重复 "_s, u"0"_s, u"1234567890"_s, u"某银行"_s},
                  // A type text without leading digits is stored as 0: other-bank.
                  {u"123456789023"_s, u"文字类型"_s, u"0"_s, u""_s, u""_s},
              }));
    // The in-bank list was shown: it takes the rows of type "1" and of any text other than "0".
    EXPECT_EQ(c.rows(), (QList<QStringList>{{u"1"_s, u"123456789012"_s, u"行内甲"_s, u""_s},
                                            {u"2"_s, u"123456789023"_s, u"文字类型"_s, u""_s}}));
    otherBank->click();
    EXPECT_EQ(ListRowCount(*c.list), 6);
}

// A number cell is read with two decimals: "1.00" is stored as 1 but listed by the list shown
// during the import until the next reload; 2 is stored as 2 and belongs to neither list.
TEST_F(PayeeAccountForm, ImportedNumberTypesAreStoredByTheirLeadingDigits) {
    open();
    otherBank->click();
    const QString path = WorkbookPath(store, u"types.xlsx"_s);
    MakeWorkbook(path,
                 QJsonArray{
                     QJsonArray{u"123456789012"_s, u"数字一"_s, 1},
                     QJsonArray{u"123456789013"_s, u"数字零"_s, 0, u"102100099996"_s, u"某银行"_s},
                     QJsonArray{u"123456789014"_s, u"数字二"_s, 2},
                     QJsonArray{u"123456789015"_s, u"文字二"_s, u"2"_s},
                 });
    importWorkbook(path);
    EXPECT_EQ(shown().value(1), u"数据导入|表格为4行,添加成功4行"_s);
    EXPECT_EQ(store.rows(u"select CUST_TYPE, typeof(CUST_TYPE) from ReceiptAccountMaintain"_s),
              (QList<QStringList>{{u"1"_s, u"integer"_s},
                                  {u"0"_s, u"integer"_s},
                                  {u"2"_s, u"integer"_s},
                                  {u"2"_s, u"integer"_s}}));
    EXPECT_EQ(c.rows(), (QList<QStringList>{{u"1"_s, u"123456789012"_s, u"数字一"_s, u""_s},
                                            {u"2"_s, u"123456789013"_s, u"数字零"_s, u""_s},
                                            {u"3"_s, u"123456789014"_s, u"数字二"_s, u""_s},
                                            {u"4"_s, u"123456789015"_s, u"文字二"_s, u""_s}}));

    otherBank->click(); // a reload
    EXPECT_EQ(c.rows(),
              (QList<QStringList>{{u"1"_s, u"123456789013"_s, u"数字零"_s, u"某银行"_s}}));
    inBank->click();
    EXPECT_EQ(c.rows(), (QList<QStringList>{{u"1"_s, u"123456789012"_s, u"数字一"_s, u""_s}}));
}

} // namespace
