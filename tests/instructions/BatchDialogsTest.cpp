/*
 * Drives the CPLZZWJ form and the two dialogs behind its buttons, one that enters instructions and
 * one that changes a stored one, and checks the result in the messages told, in the
 * BatchTransferFile rows and in the form's list. A test first queues what happens inside a dialog
 * with ui.answerModal, and the replies to messages, then clicks the form's button; the queued
 * function runs during that click. The entry dialog stores on its OK button and stays open, so a
 * test can end it by returning Rejected. The edit dialog closes on OK even when a check then
 * fails, and its result is handed back to the form.
 */
#include "BatchTestSupport.h"
#include "CPLZZWJMOD.h"
#include "FieldRules.h"

#include <QAbstractItemView>

using namespace Qt::StringLiterals;

namespace {

// Payers in load order: a longer account number that begins with kPayer comes second (where a
// search from the second entry would find it first), and kPayer has two names.
const QString kOtherPayer = u"220000000002"_s;
// Sixteen digits whose first twelve are kPayer, so a lookup that matches by prefix would pick this
// account in place of kPayer. kLongerInPayee stands in the same relation to kInPayee.
const QString kLongerPayer = u"1100000000019999"_s;
const QString kPayer = u"110000000001"_s;
// Payees in load order: out-of-bank with its bank, in-bank longer, in-bank, out-of-bank without
// a bank.
const QString kOutPayee = u"622800000001"_s;
const QString kLongerInPayee = u"6210000000019999"_s;
const QString kInPayee = u"621000000001"_s;
const QString kOutPayeeNoBank = u"622800000002"_s;
const QString kPayeeBankNo = u"102100000005"_s;
const QString kPayeeBank = u"中国工商银行北京分行"_s;

// Both limits belong to the range: the entry test stores 0.01 and 100000000, while 0 and
// 100000000.01 bring this message.
const QString kRange = u"金额范围为:0.01~100000000"_s;
// Told for a remark of nothing but spaces and for one with brackets; an empty remark has a message
// of its own.
const QString kSpecial = u"输入中包含特殊字符,请更改输入正确值"_s;

// The tests pick list entries by position, so these records are part of what they expect. Payers
// are 0 kOtherPayer, 1 kLongerPayer, 2 and 3 kPayer with its two names. The entry dialog filters
// payees by type, so index 1 is kInPayee in-bank but kOutPayeeNoBank out-of-bank; the edit dialog
// lists the four together, where the same two are 2 and 3.
class BatchDialogs : public BatchTest {
protected:
    // The order of these calls is the order of the lists. A record put in between shifts the
    // indices used below, and one added at the end still changes the full lists that the tests
    // compare.
    void SetUp() override {
        addPayer(kOtherPayer, u"乙公司"_s);
        addPayer(kLongerPayer, u"甲公司分部"_s);
        addPayer(kPayer, u"甲公司"_s);
        addPayer(kPayer, u"甲公司二"_s);
        addPayee(kOutPayee, u"李四"_s, 0, kPayeeBankNo, kPayeeBank);
        addPayee(kLongerInPayee, u"张三丰"_s, 1);
        addPayee(kInPayee, u"张三"_s, 1);
        addPayee(kOutPayeeNoBank, u"王五"_s, 0);
        addPurpose(u"工资"_s);
        // Begins with the whole text of the next purpose and comes before it, so a prefix search
        // for the shorter one would stop here at index 1 instead of reaching index 2.
        addPurpose(u"货款运费"_s);
        addPurpose(u"货款"_s);
    }
};

// Borrowed pointers to the widgets of one open dialog, looked up by object name. The dialog owns
// them, so they are for use inside the function given to answerModal. The struct also serves the
// edit dialog, where payerName and payeeName are null because findChild finds no such list; code
// that runs on both dialogs must not touch those two.
struct EntryWidgets {
    QComboBox *payer, *payerName, *payee, *payeeName, *purpose;
    QRadioButton *inBank, *outOfBank, *urgent, *normal;
    QLineEdit *bank, *amount, *remark;
    QLabel *words;
    QPushButton *bankButton, *ok, *close;
    explicit EntryWidgets(QDialog &d)
        : payer(child<QComboBox>(d, "payerAccountCombo")),
          // The name lists of the entry dialog (the edit dialog shows the names in fields).
          payerName(d.findChild<QComboBox *>(u"payerNameCombo"_s)),
          payee(child<QComboBox>(d, "payeeAccountCombo")),
          payeeName(d.findChild<QComboBox *>(u"payeeNameCombo"_s)),
          purpose(child<QComboBox>(d, "purposeCombo")), inBank(radio(d, "inBankRadio")),
          outOfBank(radio(d, "outOfBankRadio")), urgent(radio(d, "urgentRadio")),
          normal(radio(d, "normalRadio")), bank(child<QLineEdit>(d, "bankNameEdit")),
          amount(child<QLineEdit>(d, "amountEdit")), remark(child<QLineEdit>(d, "remarkEdit")),
          words(child<QLabel>(d, "amountWordsLabel")), bankButton(button(d, "bankButton")),
          ok(button(d, "okButton")), close(button(d, "closeButton")) {}

    // What the bank controls and urgency radios allow: bank field, "...", "是", "否".
    QList<bool> outOfBankControls() const {
        return {bank->isEnabled(), bankButton->isEnabled(), urgent->isEnabled(),
                normal->isEnabled()};
    }
};

// The four controls are compared as one list, so a switch that leaves a single one of them behind
// matches neither this value nor kDisabled.
const QList<bool> kEnabled = {true, true, true, true};
const QList<bool> kDisabled = {false, false, false, false};

// Enters three instructions in one opening of the dialog: in-bank, out-of-bank urgent and
// out-of-bank normal. Entering them in a row also shows what one entry leaves behind for the next:
// the radios keep their choice while fields and selections are emptied.
TEST_F(BatchDialogs, EntryStoresInBankAndOutOfBankInstructionsWithTheirCodes) {
    CPLZZWJ form;
    ui.answerModal([&](QDialog &dialog) {
        EXPECT_EQ(dialog.windowTitle(), u"批量转账文件新增"_s);
        EntryWidgets w(dialog);
        EXPECT_TRUE(w.inBank->isChecked());
        EXPECT_TRUE(w.normal->isChecked()); // what an in-bank instruction is stored with
        EXPECT_EQ(w.outOfBankControls(), kDisabled);
        // The account with two names appears twice: the list has an entry for each payer record,
        // not for each account.
        EXPECT_EQ(comboItems(w.payer), (QStringList{kOtherPayer, kLongerPayer, kPayer, kPayer}));
        EXPECT_EQ(comboItems(w.payee), (QStringList{kLongerInPayee, kInPayee}));
        EXPECT_EQ(comboItems(w.purpose), (QStringList{u"工资"_s, u"货款运费"_s, u"货款"_s}));
        EXPECT_EQ(w.payer->currentIndex(), -1);

        // In-bank: payer by account then name; the bank fields stay empty.
        w.payer->setCurrentIndex(3);
        // Choosing an account fills the name list with the names of that account and selects the
        // first, even though entry 3 is the record of the second name. The second name therefore
        // has to be picked by hand on the line after the checks.
        EXPECT_EQ(comboItems(w.payerName), (QStringList{u"甲公司"_s, u"甲公司二"_s}));
        EXPECT_EQ(w.payerName->currentIndex(), 0);
        w.payerName->setCurrentIndex(1);
        w.payee->setCurrentIndex(1);
        EXPECT_EQ(comboItems(w.payeeName), QStringList{u"张三"_s});
        EXPECT_EQ(w.bank->text(), QString());
        // The third decimal is dropped without a message: 12.345 reads as 12 yuan 3 jiao 4 fen in
        // the words and is stored as 12.34.
        QTest::keyClicks(w.amount, u"12.345"_s);
        EXPECT_EQ(w.words->text(), u"拾贰元叁角肆分"_s);
        w.purpose->setCurrentIndex(2);
        w.remark->setText(u"十二月货款"_s);
        w.ok->click();

        // Stored and listed at once; the dialog is empty but for its lists and radios.
        EXPECT_EQ(listRows(form).size(), 1);
        // Storing does not close this dialog, and the row is already in the form's list while it
        // is open.
        EXPECT_TRUE(dialog.isVisible());
        for (QComboBox *list : {w.payer, w.payerName, w.payee, w.payeeName, w.purpose})
            EXPECT_EQ(list->currentIndex(), -1);
        // The two name lists depend on a chosen account, so they are emptied with it, while the
        // payee and purpose lists keep their entries for the next instruction.
        EXPECT_EQ(w.payerName->count(), 0);
        EXPECT_EQ(w.payeeName->count(), 0);
        EXPECT_EQ(w.payee->count(), 2);
        EXPECT_EQ(w.purpose->count(), 3);
        EXPECT_EQ(w.amount->text(), QString());
        EXPECT_EQ(w.words->text(), QString());
        EXPECT_EQ(w.remark->text(), QString());
        EXPECT_TRUE(w.inBank->isChecked());

        // Out-of-bank, the bank from the payee record, the urgency untouched ("是").
        w.outOfBank->click();
        EXPECT_EQ(w.outOfBankControls(), kEnabled);
        // The type switch itself moves the choice from normal to urgent; nothing here clicks an
        // urgency radio before OK, and the row is stored with urgency 1.
        EXPECT_TRUE(w.urgent->isChecked());
        EXPECT_EQ(comboItems(w.payee), (QStringList{kOutPayee, kOutPayeeNoBank}));
        w.payer->setCurrentIndex(0);
        w.payee->setCurrentIndex(0);
        EXPECT_EQ(w.bank->text(), kPayeeBank);
        // The lowest amount that is accepted; the third instruction uses the highest, 100000000.
        QTest::keyClicks(w.amount, u"0.01"_s);
        w.purpose->setCurrentIndex(0);
        w.remark->setText(u"货款"_s);
        w.ok->click();

        // Out-of-bank, the bank from the lookup, "否".
        w.payer->setCurrentIndex(0);
        // The payee list is still the out-of-bank one from the instruction before, so index 1 is
        // the payee without a bank, and the bank field stays empty until the lookup fills it.
        w.payee->setCurrentIndex(1);
        EXPECT_EQ(w.bank->text(), QString());
        // The answer has to be queued before the click, because the click runs the lookup to its
        // end before it returns.
        answerBankLookup(ui);
        w.bankButton->click();
        EXPECT_EQ(w.bank->text(), kPickedBank);
        w.normal->click();
        QTest::keyClicks(w.amount, u"100000000"_s);
        w.purpose->setCurrentIndex(0);
        w.remark->setText(u"运费"_s);
        w.ok->click();
        // The radios survive the storing as the clerk left them. The in-bank default belongs to a
        // newly opened dialog, not to the next instruction.
        EXPECT_TRUE(w.outOfBank->isChecked());
        EXPECT_TRUE(w.normal->isChecked());
        w.close->click();
        return dialog.result();
    });
    button(form, "newButton")->click();

    EXPECT_TRUE(ui.messages().isEmpty());
    const QString cny = u"CNY"_s;
    // Rows come without their key, so positions run from 0: 4 and 5 are the bank's name and
    // number, 6 the type (1 in-bank, 0 out-of-bank), 8 the amount, 9 the urgency (1 urgent), 11
    // FLAG2, 12 the purpose and 13 the remark. The in-bank row gets the own bank's name and code
    // although its bank field was empty.
    EXPECT_EQ(instructions(),
              (QList<QStringList>{
                  {kPayer, u"甲公司二"_s, kInPayee, u"张三"_s, u"TOLVA"_s, kOwnBankCode, u"1"_s,
                   cny, u"12.34"_s, u"0"_s, u"0"_s, u"0"_s, u"货款"_s, u"十二月货款"_s},
                  {kOtherPayer, u"乙公司"_s, kOutPayee, u"李四"_s, kPayeeBank, kPayeeBankNo, u"0"_s,
                   cny, u"0.01"_s, u"1"_s, u"0"_s, u"1"_s, u"工资"_s, u"货款"_s},
                  {kOtherPayer, u"乙公司"_s, kOutPayeeNoBank, u"王五"_s, kPickedBank, kPickedBankNo,
                   u"0"_s, cny, u"100000000.00"_s, u"0"_s, u"0"_s, u"1"_s, u"工资"_s, u"运费"_s}}));
    // The list translates the codes and puts a running number first; position 9 is the amount,
    // which later tests read alone. For the in-bank row the bank column is empty, though the store
    // holds the own bank there.
    EXPECT_EQ(listRows(form),
              (QList<QStringList>{
                  {u"1"_s,
                   kPayer,
                   u"甲公司二"_s,
                   u"行内"_s,
                   u"无"_s,
                   kInPayee,
                   u"张三"_s,
                   {},
                   u"普通"_s,
                   u"12.34"_s,
                   u"货款"_s,
                   u"十二月货款"_s},
                  {u"2"_s, kOtherPayer, u"乙公司"_s, u"行外"_s, u"无"_s, kOutPayee, u"李四"_s,
                   kPayeeBank, u"加急"_s, u"0.01"_s, u"工资"_s, u"货款"_s},
                  {u"3"_s, kOtherPayer, u"乙公司"_s, u"行外"_s, u"无"_s, kOutPayeeNoBank, u"王五"_s,
                   kPickedBank, u"普通"_s, u"100000000.00"_s, u"工资"_s, u"运费"_s}}));
}

// One way to spoil an instruction that would otherwise be stored, with the message and caption
// that it must bring.
struct EntryCase {
    const char *name;
    std::function<void(EntryWidgets &)> change; // applied to a complete in-bank instruction
    QString message;
    Caption caption;
};

class EntryChecks : public BatchDialogs, public testing::WithParamInterface<EntryCase> {};

// The first failing check shows its message; the dialog stays open with its content.
TEST_P(EntryChecks, RefuseAndKeepTheContent) {
    const EntryCase &c = GetParam();
    CPLZZWJ form;
    ui.answerModal([&](QDialog &dialog) {
        // A complete instruction is built first and then spoilt by the case, so the message that
        // appears can be put down to that one change.
        EntryWidgets w(dialog);
        w.payer->setCurrentIndex(0);
        w.payee->setCurrentIndex(1);
        QTest::keyClicks(w.amount, u"5"_s);
        w.purpose->setCurrentIndex(0);
        w.remark->setText(u"货款"_s);
        c.change(w);
        // Read after the change and before OK: what has to survive is the content the clerk
        // clicked OK on, not the values filled in above.
        const QString amount = w.amount->text(), remark = w.remark->text();
        w.ok->click();
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(w.amount->text(), amount);
        EXPECT_EQ(w.remark->text(), remark);
        return int(QDialog::Rejected);
    });
    ui.answerMessage();
    button(form, "newButton")->click();
    // Comparing the whole list also proves that a single message was told: the checks stop at the
    // first failure.
    EXPECT_EQ(ui.messages(), QStringList{c.message});
    EXPECT_EQ(ui.lastMessage().caption, c.caption);
    EXPECT_TRUE(instructions().isEmpty());
    EXPECT_TRUE(listRows(form).isEmpty());
}

// Kept apart from Caption::empty(): most messages of the checks have no caption set, while those
// about the remark have an empty one, and the cases tell the two apart.
const auto kNone = Caption::none();

// The amount cases lie just outside the range, 0 being one cent below 0.01 and 100000000.01 one
// cent above the top. Thirty nines are more than a 64-bit integer can hold and must still end in
// the range message. An empty amount has its own message here, unlike in the edit dialog.
INSTANTIATE_TEST_SUITE_P(
    Entry, EntryChecks,
    testing::Values(
        EntryCase{"NoPayee", [](EntryWidgets &w) { w.payee->setCurrentIndex(-1); },
                  u"收款信息不能为空"_s, kNone},
        EntryCase{"NoPayer", [](EntryWidgets &w) { w.payer->setCurrentIndex(-1); },
                  u"付款信息不能为空"_s, kNone},
        // Switching the type forgets the payee and its bank.
        EntryCase{"TypeSwitchedAfterThePayee",
                  [](EntryWidgets &w) {
                      // Choosing payee 0 out-of-bank fills in a bank, so the later check for an
                      // empty field shows a real clearing and not a field that was empty all
                      // along.
                      w.outOfBank->click();
                      w.payee->setCurrentIndex(0);
                      w.inBank->click();
                      EXPECT_EQ(w.payeeName->count(), 0);
                      EXPECT_EQ(w.bank->text(), QString());
                      EXPECT_EQ(w.outOfBankControls(), kDisabled);
                  },
                  u"收款信息不能为空"_s, kNone},
        EntryCase{"OutOfBankPayeeWithoutBank",
                  [](EntryWidgets &w) {
                      w.outOfBank->click();
                      // Index 1 of the out-of-bank list is the payee recorded without a bank, so
                      // the bank check is the one that fails.
                      w.payee->setCurrentIndex(1);
                  },
                  u"收款行为行外,联行信息不能为空"_s, kNone},
        EntryCase{"NoPurpose", [](EntryWidgets &w) { w.purpose->setCurrentIndex(-1); },
                  u"用途信息不能为空"_s, kNone},
        EntryCase{"NoAmount", [](EntryWidgets &w) { typeInto(w.amount, {}); }, u"金额不能为空"_s,
                  kNone},
        EntryCase{"AmountZero", [](EntryWidgets &w) { typeInto(w.amount, u"0"_s); }, kRange, kNone},
        EntryCase{"AmountAboveRange",
                  [](EntryWidgets &w) { typeInto(w.amount, u"100000000.01"_s); }, kRange, kNone},
        EntryCase{"AmountOf30Digits",
                  [](EntryWidgets &w) { typeInto(w.amount, QString(30, u'9')); }, kRange, kNone},
        EntryCase{"NoRemark", [](EntryWidgets &w) { w.remark->clear(); }, u"备注不能为空"_s,
                  Caption::empty()},
        EntryCase{"RemarkOfSpaces", [](EntryWidgets &w) { w.remark->setText(u"   "_s); }, kSpecial,
                  Caption::empty()},
        EntryCase{"RemarkWithPunctuation",
                  [](EntryWidgets &w) { w.remark->setText(u"货款(一)"_s); }, kSpecial,
                  Caption::empty()}),
    [](const testing::TestParamInfo<EntryCase> &info) { return info.param.name; });

// The amount field refuses what is not an amount, and a lookup that does not end with OK leaves
// the bank as it was.
TEST_F(BatchDialogs, EntryAmountFieldAndCancelledLookup) {
    CPLZZWJ form;
    ui.answerModal([&](QDialog &dialog) {
        EntryWidgets w(dialog);
        // One reply for each refused key: the leading point, the letter, and the second point
        // after 12.3. The accepted keys around them stay, so the field goes from empty to 12 and
        // then to 12.3.
        ui.answerMessages(3);
        QTest::keyClicks(w.amount, u"."_s);
        EXPECT_EQ(w.amount->text(), QString());
        QTest::keyClicks(w.amount, u"12a"_s);
        EXPECT_EQ(w.amount->text(), u"12"_s);
        QTest::keyClicks(w.amount, u".3."_s);
        EXPECT_EQ(w.amount->text(), u"12.3"_s);
        EXPECT_EQ(w.words->text(), u"拾贰元叁角"_s);

        w.outOfBank->click();
        w.payee->setCurrentIndex(0);
        // Two replies are needed: one ends the lookup without a choice, the other answers the
        // message that tells of it.
        cancelBankLookup(ui);
        ui.answerMessage();
        w.bankButton->click();
        EXPECT_EQ(w.bank->text(), kPayeeBank);
        w.payer->setCurrentIndex(0);
        w.purpose->setCurrentIndex(0);
        w.remark->setText(u"货款"_s);
        w.ok->click();
        return int(QDialog::Rejected);
    });
    button(form, "newButton")->click();
    EXPECT_EQ(ui.messages(), (QStringList{u"金额第一位不能为\".\""_s, u"金额只能是数字"_s,
                                          u"金额只能是数字"_s, u"联行号选择失败!"_s}));
    EXPECT_EQ(ui.lastMessage().caption, Caption::empty());
    ASSERT_EQ(instructions().size(), 1);
    // The bank's number is checked along with its name, since the field shows just the name and a
    // cancelled lookup could have changed the number unseen.
    EXPECT_EQ(instructions()[0].mid(4, 3), (QStringList{kPayeeBank, kPayeeBankNo, u"0"_s}));
}

TEST_F(BatchDialogs, EntryRefusedByTheStoreKeepsItsContent) {
    // The trigger aborts the insert, so the dialog's checks pass and the store is what refuses.
    // The content must then stay for another try, in contrast to a successful OK, which empties
    // it.
    store.exec(u"create trigger refuse before insert on BatchTransferFile "
               "begin select raise(abort, 'refused'); end;"_s);
    CPLZZWJ form;
    ui.answerModal([&](QDialog &dialog) {
        EntryWidgets w(dialog);
        w.payer->setCurrentIndex(2);
        w.payee->setCurrentIndex(1);
        QTest::keyClicks(w.amount, u"8"_s);
        w.purpose->setCurrentIndex(0);
        w.remark->setText(u"货款"_s);
        ui.answerMessage();
        w.ok->click();
        EXPECT_EQ(w.payer->currentIndex(), 2);
        EXPECT_EQ(w.payee->currentIndex(), 1);
        EXPECT_EQ(w.amount->text(), u"8"_s);
        EXPECT_EQ(w.purpose->currentIndex(), 0);
        EXPECT_EQ(w.remark->text(), u"货款"_s);
        return int(QDialog::Rejected);
    });
    button(form, "newButton")->click();
    // The refusal names the payer's account (entry 2, kPayer), not the payee's.
    EXPECT_EQ(ui.lastMessage().text, u"账号110000000001添加失败！"_s);
    EXPECT_EQ(ui.lastMessage().caption, Caption::of(u"失败提示"_s));
    EXPECT_TRUE(listRows(form).isEmpty());
}

// --- Edit dialog ------------------------------------------------------------------------------

struct EditWidgets : EntryWidgets {
    // The edit dialog shows the names in two disabled fields that follow the chosen account, where
    // the entry dialog has lists.
    QLineEdit *payerNameField, *payeeNameField;
    explicit EditWidgets(QDialog &d)
        : EntryWidgets(d), payerNameField(child<QLineEdit>(d, "payerNameEdit")),
          payeeNameField(child<QLineEdit>(d, "payeeNameEdit")) {}
};

// An out-of-bank, normal instruction of kPayer's second name to kOutPayee.
QStringList outOfBankInstruction() {
    // The columns in table order with the key first. instructions() leaves the key out, so its
    // rows equal this list's mid(1) and each position is one lower there: the amount is 9 here and
    // 8 there.
    return {u"k1"_s,    kPayer,       u"甲公司二"_s, kOutPayee, u"李四"_s,
            kPayeeBank, kPayeeBankNo, u"0"_s,        u"CNY"_s,  u"12.00"_s,
            u"0"_s,     u"0"_s,       u"1"_s,        u"货款"_s, u"十二月货款"_s};
}

TEST_F(BatchDialogs, EditShowsTheStoredInstructionAndHandsTheChangeOver) {
    addInstruction(outOfBankInstruction());
    CPLZZWJ form;
    selectRow(form, 0);
    ui.answerModal([&](QDialog &d) {
        EXPECT_EQ(d.windowTitle(), u"批量转账文件修改"_s);
        EditWidgets w(d);
        // The exact stored texts are selected, not the longer ones that begin with them.
        EXPECT_EQ(w.payer->currentIndex(), 2);
        // The edit dialog offers the four payees whatever the type, so indices differ from the
        // entry dialog, where the list follows the radio.
        EXPECT_EQ(comboItems(w.payee),
                  (QStringList{kOutPayee, kLongerInPayee, kInPayee, kOutPayeeNoBank}));
        EXPECT_EQ(w.payee->currentIndex(), 0);
        EXPECT_EQ(w.purpose->currentIndex(), 2);
        // The name comes from the stored instruction: the selected entry 2 is the record of the
        // account's first name, yet the field shows the second.
        EXPECT_EQ(w.payerNameField->text(), u"甲公司二"_s);
        EXPECT_EQ(w.payeeNameField->text(), u"李四"_s);
        EXPECT_FALSE(w.payerNameField->isEnabled());
        EXPECT_TRUE(w.outOfBank->isChecked());
        EXPECT_EQ(w.outOfBankControls(), kEnabled);
        EXPECT_EQ(w.bank->text(), kPayeeBank);
        EXPECT_TRUE(w.normal->isChecked());
        EXPECT_EQ(w.amount->text(), u"12.00"_s);
        EXPECT_EQ(w.words->text(), u"拾贰元"_s);
        EXPECT_EQ(w.remark->text(), u"十二月货款"_s);

        w.payer->setCurrentIndex(0);
        EXPECT_EQ(w.payerNameField->text(), u"乙公司"_s);
        w.payee->setCurrentIndex(3);
        EXPECT_EQ(w.payeeNameField->text(), u"王五"_s);
        // This payee's record has no bank. In the entry dialog choosing it leaves the field empty;
        // here the instruction's bank is kept and stored with the new payee.
        EXPECT_EQ(w.bank->text(), kPayeeBank); // the bank stays
        w.urgent->click();
        typeInto(w.amount, u"15.5"_s);
        w.purpose->setCurrentIndex(0);
        w.remark->setText(u"运费"_s);
        w.ok->click();
        EXPECT_FALSE(d.isVisible());
        return d.result();
    });
    button(form, "modifyButton")->click();
    EXPECT_TRUE(ui.messages().isEmpty());
    // The amount is brought to two decimals, 15.5 to 15.50. FLAG2, at position 11, is 0 after a
    // change, while the entry dialog stores 1 there for an out-of-bank instruction.
    const QStringList changed = {kOtherPayer,  u"乙公司"_s, kOutPayeeNoBank, u"王五"_s,  kPayeeBank,
                                 kPayeeBankNo, u"0"_s,      u"CNY"_s,        u"15.50"_s, u"1"_s,
                                 u"0"_s,       u"0"_s,      u"工资"_s,       u"运费"_s};
    EXPECT_EQ(instructions(), QList<QStringList>{changed});
    // The key stays the same through a change, so the list row can still be matched to its stored
    // row.
    EXPECT_EQ(keys(), QStringList{u"k1"_s});
    EXPECT_EQ(listRows(form), (QList<QStringList>{{u"1"_s, kOtherPayer, u"乙公司"_s, u"行外"_s,
                                                   u"无"_s, kOutPayeeNoBank, u"王五"_s, kPayeeBank,
                                                   u"加急"_s, u"15.50"_s, u"工资"_s, u"运费"_s}}));
}

// A stored instruction, what the clerk does to it in the edit dialog, and the codes that must be
// stored afterwards.
struct TypeSwitch {
    const char *name;
    QStringList stored;                                        // the instruction
    std::function<void(EditWidgets &, ScriptedToolkit &)> act; // in the dialog
    // CONTRACT_BANK_NAME to URGENT of the stored change, FLAG2; empty when the change is refused
    QStringList bankAndCodes;
};

class EditTypeSwitch : public BatchDialogs, public testing::WithParamInterface<TypeSwitch> {};

// Whatever the clerk switched, the bank field shows the bank that "确定" stores: a bank picked
// goes with "行内", and "行外" brings back only the instruction's own receiving bank. An
// out-of-bank change without one is refused with the entry dialog's message and changes nothing.
TEST_P(EditTypeSwitch, StoresTheBankTheFieldShows) {
    const TypeSwitch &c = GetParam();
    addInstruction(c.stored);
    CPLZZWJ form;
    selectRow(form, 0);
    ui.answerModal([&](QDialog &d) {
        EditWidgets w(d);
        c.act(w, ui);
        // A reply is queued just for the cases that expect a refusal; the others also check that
        // no message was told.
        if (c.bankAndCodes.isEmpty())
            ui.answerMessage();
        w.ok->click();
        return d.result();
    });
    button(form, "modifyButton")->click();
    ASSERT_EQ(instructions().size(), 1);
    const QStringList row = instructions()[0];
    if (c.bankAndCodes.isEmpty()) {
        EXPECT_EQ(ui.messages(), QStringList{u"收款行为行外,联行信息不能为空"_s});
        EXPECT_EQ(ui.lastMessage().caption, kNone);
        EXPECT_EQ(row, c.stored.mid(1));
    } else {
        EXPECT_TRUE(ui.messages().isEmpty());
        // Takes positions 4 to 9 (bank name, bank number, type, currency, amount, urgency) and
        // adds position 11, FLAG2, leaving out 10, which the cases do not look at.
        EXPECT_EQ(row.mid(4, 6) + row.mid(11, 1), c.bankAndCodes);
    }
}

// The payee is still the out-of-bank one, so the type the dialog shows has to come from the stored
// code at index 7 and not from the payee's record.
QStringList inBankInstruction() {
    QStringList row = outOfBankInstruction();
    row[5] = u"TOLVA"_s;
    row[6] = kOwnBankCode;
    row[7] = u"1"_s;
    row[12] = u"0"_s;
    return row;
}

QStringList outOfBankUrgentInstruction() {
    QStringList row = outOfBankInstruction();
    row[10] = u"1"_s;
    return row;
}

// Works while out-of-bank is chosen: with in-bank the button is disabled, and click() on a
// disabled button does nothing, so the queued lookup would not be used.
void pickBank(EditWidgets &w, ScriptedToolkit &ui) {
    answerBankLookup(ui);
    w.bankButton->click();
    EXPECT_EQ(w.bank->text(), kPickedBank);
}

// The empty list stands for a refused change; the test branches on it instead of on a separate
// flag.
const QStringList kRefused;

// Two rules run through these cases. Switching to in-bank drops a picked bank and sets the urgency
// to normal. Switching to out-of-bank brings back the bank the instruction was opened with, unless
// that was the own bank, and then the field stays empty and OK is refused until a bank is picked.
INSTANTIATE_TEST_SUITE_P(
    Edit, EditTypeSwitch,
    testing::Values(
        TypeSwitch{"OutOfBankUrgentToInBank",
                   outOfBankUrgentInstruction(),
                   [](EditWidgets &w, ScriptedToolkit &) {
                       EXPECT_TRUE(w.urgent->isChecked());
                       w.inBank->click();
                       EXPECT_EQ(w.outOfBankControls(), kDisabled);
                       EXPECT_EQ(w.bank->text(), QString());
                   },
                   {u"TOLVA"_s, kOwnBankCode, u"1"_s, u"CNY"_s, u"12.00"_s, u"0"_s, u"0"_s}},
        // The own bank is no receiving bank of an out-of-bank instruction.
        TypeSwitch{"InBankToOutOfBankWithoutABank", inBankInstruction(),
                   [](EditWidgets &w, ScriptedToolkit &) {
                       EXPECT_TRUE(w.inBank->isChecked());
                       EXPECT_EQ(w.outOfBankControls(), kDisabled);
                       w.outOfBank->click();
                       EXPECT_EQ(w.outOfBankControls(), kEnabled);
                       EXPECT_EQ(w.bank->text(), QString());
                       // The switch to out-of-bank leaves the urgency at normal here; in the entry
                       // dialog the same click selects urgent.
                       EXPECT_TRUE(w.normal->isChecked());
                   },
                   kRefused},
        TypeSwitch{"InBankToOutOfBankWithAPickedBank",
                   inBankInstruction(),
                   [](EditWidgets &w, ScriptedToolkit &ui) {
                       w.outOfBank->click();
                       pickBank(w, ui);
                       w.urgent->click();
                   },
                   {kPickedBank, kPickedBankNo, u"0"_s, u"CNY"_s, u"12.00"_s, u"1"_s, u"0"_s}},
        // Out and back in: the picked bank goes with "行内", the own bank is stored.
        TypeSwitch{"InBankOutWithAPickedBankAndBackIn",
                   inBankInstruction(),
                   [](EditWidgets &w, ScriptedToolkit &ui) {
                       w.outOfBank->click();
                       pickBank(w, ui);
                       // Set so that the way back has something to undo: normal is selected again
                       // and urgency 0 is stored.
                       w.urgent->click();
                       w.inBank->click();
                       EXPECT_EQ(w.outOfBankControls(), kDisabled);
                       EXPECT_EQ(w.bank->text(), QString());
                       EXPECT_TRUE(w.normal->isChecked());
                   },
                   {u"TOLVA"_s, kOwnBankCode, u"1"_s, u"CNY"_s, u"12.00"_s, u"0"_s, u"0"_s}},
        // Out, in and out again: the field is empty, so nothing is stored.
        TypeSwitch{"InBankPickedThenSwitchedAwayAndBack", inBankInstruction(),
                   [](EditWidgets &w, ScriptedToolkit &ui) {
                       w.outOfBank->click();
                       pickBank(w, ui);
                       w.inBank->click();
                       w.outOfBank->click();
                       // The picked bank does not come back, because the instruction itself was
                       // opened with the own bank and so has no receiving bank to restore.
                       EXPECT_EQ(w.bank->text(), QString());
                   },
                   kRefused},
        TypeSwitch{"OutOfBankUrgentBackAndForth",
                   outOfBankUrgentInstruction(),
                   [](EditWidgets &w, ScriptedToolkit &) {
                       w.inBank->click();
                       w.outOfBank->click();
                       // The bank returns with the second switch but the urgency does not: the
                       // instruction was urgent when opened and is now stored with 0.
                       EXPECT_EQ(w.bank->text(), kPayeeBank);
                       EXPECT_TRUE(w.normal->isChecked());
                   },
                   {kPayeeBank, kPayeeBankNo, u"0"_s, u"CNY"_s, u"12.00"_s, u"0"_s, u"0"_s}},
        // A bank picked for an out-of-bank instruction, then in and out: its own bank is back.
        TypeSwitch{"OutOfBankPickedThenSwitchedAwayAndBack",
                   outOfBankInstruction(),
                   [](EditWidgets &w, ScriptedToolkit &ui) {
                       // The pick replaces the bank in the field but not the one remembered from
                       // the instruction, so going in and out ends at kPayeeBank and not at the
                       // picked bank.
                       pickBank(w, ui);
                       w.inBank->click();
                       w.outOfBank->click();
                       EXPECT_EQ(w.bank->text(), kPayeeBank);
                   },
                   {kPayeeBank, kPayeeBankNo, u"0"_s, u"CNY"_s, u"12.00"_s, u"0"_s, u"0"_s}},
        TypeSwitch{"OutOfBankPickedAnew",
                   outOfBankInstruction(),
                   [](EditWidgets &w, ScriptedToolkit &ui) { pickBank(w, ui); },
                   {kPickedBank, kPickedBankNo, u"0"_s, u"CNY"_s, u"12.00"_s, u"0"_s, u"0"_s}},
        // An out-of-bank row that names the own bank (as earlier versions stored a switched
        // instruction) shows no bank and needs one.
        TypeSwitch{"OutOfBankNamingTheOwnBank",
                   [] {
                       QStringList row = outOfBankInstruction();
                       row[5] = u"TOLVA"_s;
                       row[6] = kOwnBankCode;
                       return row;
                   }(),
                   [](EditWidgets &w, ScriptedToolkit &) {
                       EXPECT_TRUE(w.outOfBank->isChecked());
                       EXPECT_EQ(w.bank->text(), QString());
                   },
                   kRefused}),
    [](const testing::TestParamInfo<TypeSwitch> &info) { return info.param.name; });

// A change to the stored row made before the dialog opens, and the amount and remark typed into
// it, with the message and caption expected.
struct EditCase {
    const char *name;
    std::function<void(QStringList &)> stored; // changes the stored instruction
    QString amount;                            // typed over the stored one
    QString remark;
    QString message;
    Caption caption;
};

class EditChecks : public BatchDialogs, public testing::WithParamInterface<EditCase> {};

// A failed check after "确定" ends the dialog all the same and changes nothing.
TEST_P(EditChecks, DropTheChange) {
    const EditCase &c = GetParam();
    QStringList stored = outOfBankInstruction();
    c.stored(stored);
    addInstruction(stored);
    CPLZZWJ form;
    selectRow(form, 0);
    ui.answerModal([&](QDialog &d) {
        EditWidgets w(d);
        typeInto(w.amount, c.amount);
        w.remark->setText(c.remark);
        w.ok->click();
        EXPECT_FALSE(d.isVisible());
        return d.result();
    });
    // Queued for after the dialog: OK has already closed it, so the clerk gets the message with
    // nothing left open to correct.
    ui.answerMessage();
    button(form, "modifyButton")->click();
    EXPECT_EQ(ui.messages(), QStringList{c.message});
    EXPECT_EQ(ui.lastMessage().caption, c.caption);
    EXPECT_EQ(instructions(), QList<QStringList>{stored.mid(1)});
    // The list is checked too: it must not run ahead of the store and show the typed amount of a
    // change that was dropped.
    EXPECT_EQ(listRows(form).value(0).value(9), u"12.00"_s);
}

// For cases whose stored row is fine and whose fault is typed into the dialog.
const auto kUnchanged = [](QStringList &) {};

// In the cases about missing master data the typed amount 5 and the remark are valid, so a change
// that slipped past the check would show as 5.00 in place of 12.00. An empty amount gets the range
// message here, where the entry dialog says that the amount must not be empty.
INSTANTIATE_TEST_SUITE_P(
    Edit, EditChecks,
    testing::Values(
        EditCase{"RemarkEmpty", kUnchanged, u"5"_s, {}, u"备注不能为空"_s, Caption::empty()},
        EditCase{"RemarkOfSpaces", kUnchanged, u"5"_s, u"  "_s, kSpecial, Caption::empty()},
        EditCase{"AmountEmpty", kUnchanged, {}, u"货款"_s, kRange, kNone},
        EditCase{"AmountAboveRange", kUnchanged, u"100000000.01"_s, u"货款"_s, kRange, kNone},
        // Master data deleted since the instruction was made: nothing is selected, and the
        // instruction must not lose its payee, payer, purpose or bank.
        EditCase{"PayeeGone", [](QStringList &row) { row[3] = u"629999999999"_s; }, u"5"_s,
                 u"货款"_s, u"收款信息不能为空"_s, kNone},
        EditCase{"PayerGone", [](QStringList &row) { row[1] = u"119999999999"_s; }, u"5"_s,
                 u"货款"_s, u"付款信息不能为空"_s, kNone},
        EditCase{"PurposeGone", [](QStringList &row) { row[13] = u"租金"_s; }, u"5"_s, u"货款"_s,
                 u"用途信息不能为空"_s, kNone},
        EditCase{"OutOfBankWithoutBank",
                 [](QStringList &row) {
                     // Name and number are cleared together, as a row without a receiving bank.
                     row[5].clear();
                     row[6].clear();
                 },
                 u"5"_s, u"货款"_s, u"收款行为行外,联行信息不能为空"_s, kNone}),
    [](const testing::TestParamInfo<EditCase> &info) { return info.param.name; });

// A change rewrites its list row in place and the row stays selected: the deletion question then
// shows the row as it is now, and the deletion removes that instruction alone.
TEST_F(BatchDialogs, DeletionAfterAnEditOfEveryColumnAsksAboutTheRowAsItIsNow) {
    addInstruction(inBankInstruction());
    QStringList second = outOfBankInstruction();
    second[0] = u"k2"_s;
    addInstruction(second);
    CPLZZWJ form;
    selectRow(form, 0);
    ui.answerModal([&](QDialog &d) {
        EditWidgets w(d);
        w.payer->setCurrentIndex(0);
        w.payee->setCurrentIndex(3);
        // The payee was chosen before this switch and is still there when the change is stored. In
        // the entry dialog the switch would have forgotten it. The switch must come before the
        // lookup, since it enables the bank button.
        w.outOfBank->click();
        answerBankLookup(ui);
        w.bankButton->click();
        w.urgent->click();
        typeInto(w.amount, u"48000.5"_s);
        w.purpose->setCurrentIndex(0);
        w.remark->setText(u"尾款"_s);
        w.ok->click();
        return d.result();
    });
    button(form, "modifyButton")->click();
    const QStringList edited = {u"1"_s,    kOtherPayer,     u"乙公司"_s, u"行外"_s,
                                u"无"_s,   kOutPayeeNoBank, u"王五"_s,   kPickedBank,
                                u"加急"_s, u"48000.50"_s,   u"工资"_s,   u"尾款"_s};
    ASSERT_EQ(listRows(form).value(0), edited);
    EXPECT_EQ(buttonStates(form), (QList<bool>{true, true, true, true, true, true}));

    // The deletion follows without another selectRow, so it works on the row that stayed selected.
    // The first answer is No, which must leave both keys in place; the same question is then
    // answered with Yes.
    ui.answerMessage(MessageResult::No);
    button(form, "deleteButton")->click();
    // The payee account and the amount come from the edit just made; a question built from the old
    // row would name kOutPayee and 12.00.
    EXPECT_EQ(ui.lastMessage().text, u"确认删除此条信息？\n付款账号:220000000002\n"
                                     "收款账号:622800000002\n转账金额:48000.50"_s);
    EXPECT_EQ(ui.lastMessage().caption, Caption::of(u"删除"_s));
    EXPECT_EQ(keys(), (QStringList{u"k1"_s, u"k2"_s}));

    ui.answerMessage(MessageResult::Yes);
    button(form, "deleteButton")->click();
    EXPECT_EQ(keys(), QStringList{u"k2"_s});
    EXPECT_EQ(instructions(), QList<QStringList>{second.mid(1)});
    ASSERT_EQ(listRows(form).size(), 1);
    // The remaining instruction was number 2 and is now number 1: the running number follows the
    // list and is not tied to the record.
    EXPECT_EQ(listRows(form)[0].mid(0, 2), (QStringList{u"1"_s, kPayer}));
}

TEST_F(BatchDialogs, EditRefusedByTheStoreIsTold) {
    addInstruction(outOfBankInstruction());
    // The trigger watches updates, so the test depends on a change being written as an update of
    // the row. The list has to go on showing 12.00, not the refused 99.
    store.exec(u"create trigger refuse before update on BatchTransferFile "
               "begin select raise(abort, 'refused'); end;"_s);
    CPLZZWJ form;
    selectRow(form, 0);
    ui.answerModal([&](QDialog &d) {
        typeInto(child<QLineEdit>(d, "amountEdit"), u"99"_s);
        button(d, "okButton")->click();
        return d.result();
    });
    ui.answerMessage();
    button(form, "modifyButton")->click();
    EXPECT_EQ(ui.messages(), QStringList{u"账号110000000001修改信息失败！"_s});
    EXPECT_EQ(ui.lastMessage().caption, Caption::of(u"失败提示"_s));
    EXPECT_EQ(listRows(form).value(0).value(9), u"12.00"_s);
}

// "关闭", Escape and the close box end either dialog without a change.
TEST_F(BatchDialogs, CloseEscapeAndTheCloseBoxChangeNothing) {
    addInstruction(outOfBankInstruction());
    const QList<std::function<void(QDialog &)>> endings = {
        [](QDialog &d) { button(d, "closeButton")->click(); },
        [](QDialog &d) { QTest::keyClick(child<QLineEdit>(d, "remarkEdit"), Qt::Key_Escape); },
        [](QDialog &d) { d.close(); },
    };
    CPLZZWJ form;
    for (const auto &end : endings) {
        for (const char *command : {"newButton", "modifyButton"}) {
            // The row is selected again for each of the six openings, since the change dialog
            // works on the selected row.
            selectRow(form, 0);
            ui.answerModal([&](QDialog &d) {
                // The fields are filled with a valid instruction before the dialog is ended, so a
                // store made by mistake would pass the checks and show up in the comparison below.
                // EntryWidgets serves both dialogs here because the name lists, null in the edit
                // dialog, are not used.
                EntryWidgets w(d);
                w.payer->setCurrentIndex(0);
                w.payee->setCurrentIndex(0);
                typeInto(w.amount, u"99"_s);
                w.purpose->setCurrentIndex(0);
                w.remark->setText(u"运费"_s);
                end(d);
                EXPECT_FALSE(d.isVisible());
                return d.result();
            });
            button(form, command)->click();
        }
    }
    EXPECT_TRUE(ui.messages().isEmpty());
    EXPECT_EQ(instructions(), QList<QStringList>{outOfBankInstruction().mid(1)});
    EXPECT_EQ(listRows(form).size(), 1);
}

// --- Record keys ------------------------------------------------------------------------------

// 09:30:05 on 31 January 2024, as often as the clock is read.
QDateTime fixedSecond() {
    return QDateTime(QDate(2024, 1, 31), QTime(9, 30, 5));
}

// The clock repeats a second across two program starts (the counter starts at 0 each time): the
// second start's first key is taken and drawn again, so each instruction keeps a key of its own
// and a change or a deletion reaches that instruction alone.
TEST_F(BatchDialogs, KeysDrawnInTheSameSecondAcrossTwoStartsStayApart) {
    // Sets the fixed clock for this test and takes it out again in the destructor, which also runs
    // when the ASSERT below returns early. Without that, later tests in the same process would go
    // on drawing keys from the fixed second.
    struct Clock {
        Clock() { SetSerialNoClockForTests(fixedSecond); }
        ~Clock() {
            SetSerialNoClockForTests(nullptr);
            RestartSerialCounterForTests();
        }
    } clock;
    const auto enter = [&](const QString &amount) {
        // Resetting the counter before a new form is made imitates a restart: the second call
        // begins again at 0 within the same fixed second, with the first instruction already
        // stored.
        RestartSerialCounterForTests(); // a program start
        CPLZZWJ form;
        ui.answerModal([&](QDialog &d) {
            EntryWidgets w(d);
            w.payer->setCurrentIndex(2);
            w.payee->setCurrentIndex(1);
            QTest::keyClicks(w.amount, amount);
            w.purpose->setCurrentIndex(2);
            w.remark->setText(u"货款"_s);
            w.ok->click();
            return int(QDialog::Rejected);
        });
        button(form, "newButton")->click();
    };
    enter(u"50000"_s);
    enter(u"700"_s);
    const QStringList stored = keys();
    ASSERT_EQ(stored.size(), 2);
    // The time 09:30:05 on 31 January 2024 gives the beginning 20240131093005, and the counter
    // gives the last five digits, 00000. The second start draws 00000 as well, finds it taken and
    // gets 00001, with everything before those digits the same.
    EXPECT_TRUE(stored[0].startsWith(u"20240131093005"_s)) << stored[0].toStdString();
    EXPECT_TRUE(stored[0].endsWith(u"00000"_s)) << stored[0].toStdString();
    EXPECT_EQ(stored[1], stored[0].chopped(5) + u"00001"_s);

    CPLZZWJ form;
    selectRow(form, 1);
    ui.answerModal([&](QDialog &d) {
        EditWidgets w(d);
        typeInto(w.amount, u"750"_s);
        w.ok->click();
        return d.result();
    });
    button(form, "modifyButton")->click();
    // With a shared key the change would have reached both rows; here 700.00 becomes 750.00 and
    // 50000.00 is untouched.
    EXPECT_EQ(store.rows(u"select SERSEQ_NO, AMOUNT from BatchTransferFile;"_s),
              (QList<QStringList>{{stored[0], u"50000.00"_s}, {stored[1], u"750.00"_s}}));

    ui.answerMessage(MessageResult::Yes);
    button(form, "deleteButton")->click();
    EXPECT_EQ(ui.lastMessage().text, u"确认删除此条信息？\n付款账号:110000000001\n"
                                     "收款账号:621000000001\n转账金额:750.00"_s);
    EXPECT_EQ(store.rows(u"select SERSEQ_NO, AMOUNT from BatchTransferFile;"_s),
              (QList<QStringList>{{stored[0], u"50000.00"_s}}));
}

} // namespace

// Enter does what "确定" does: the same checks, messages and storing. An Enter that selects in
// an open drop-down list only selects.
TEST_F(BatchDialogs, EnterConfirmsTheEntryUnlessADropDownTakesIt) {
    CPLZZWJ form;
    ui.answerModal([&](QDialog &dialog) {
        EntryWidgets w(dialog);
        w.payer->setCurrentIndex(0);
        w.payee->setCurrentIndex(1);
        QTest::keyClicks(w.amount, u"5"_s);
        w.remark->setText(u"货款"_s);

        w.purpose->showPopup();
        w.purpose->view()->setCurrentIndex(w.purpose->model()->index(2, 0));
        // Payer, payee, amount and remark are already complete, so an Enter passed on to the
        // dialog would store an instruction or bring a message; the two checks after this exclude
        // both.
        QTest::keyClick(w.purpose->view(), Qt::Key_Return);
        EXPECT_EQ(w.purpose->currentIndex(), 2);
        EXPECT_TRUE(ui.messages().isEmpty());
        EXPECT_TRUE(instructions().isEmpty());

        // Takes the purpose away again, so that Enter in the remark field has to run the checks
        // and fail.
        w.purpose->setCurrentIndex(-1);
        ui.answerMessage();
        QTest::keyClick(w.remark, Qt::Key_Return);
        EXPECT_EQ(ui.messages(), QStringList{u"用途信息不能为空"_s});
        EXPECT_TRUE(dialog.isVisible());

        w.purpose->setCurrentIndex(2);
        // The keypad's Enter is a key code of its own in Qt, apart from Key_Return used above, and
        // must confirm as well. The emptied remark is the sign that the instruction was stored.
        QTest::keyClick(w.remark, Qt::Key_Enter, Qt::KeypadModifier);
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(w.remark->text(), QString());
        return int(QDialog::Rejected);
    });
    button(form, "newButton")->click();
    ASSERT_EQ(instructions().size(), 1);
    EXPECT_EQ(instructions()[0].mid(0, 4),
              (QStringList{kOtherPayer, u"乙公司"_s, kInPayee, u"张三"_s}));
    EXPECT_EQ(listRows(form).size(), 1);
}

TEST_F(BatchDialogs, EnterConfirmsTheChange) {
    addInstruction(outOfBankInstruction());
    CPLZZWJ form;
    // The first round is refused for its amount and still closes the dialog, the second is stored.
    // The row is selected and the dialog opened anew each time.
    for (const QString &amount : {u"0"_s, u"15"_s}) {
        selectRow(form, 0);
        ui.answerModal([&](QDialog &d) {
            typeInto(child<QLineEdit>(d, "amountEdit"), amount);
            QTest::keyClick(child<QLineEdit>(d, "remarkEdit"), Qt::Key_Return);
            EXPECT_FALSE(d.isVisible());
            return d.result();
        });
        if (amount == u"0"_s)
            ui.answerMessage();
        button(form, "modifyButton")->click();
    }
    EXPECT_EQ(ui.messages(), QStringList{kRange});
    EXPECT_EQ(instructions().value(0).value(8), u"15.00"_s);
    EXPECT_EQ(listRows(form).value(0).value(9), u"15.00"_s);
}
