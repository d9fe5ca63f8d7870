// The number checks in the instruction lists and their dialogs: the question before a failing
// card or clearing number is stored (only once the dialog's own checks have passed; No keeps
// the dialog and what the clerk chose, also in the edit dialogs), the question before an upload
// file with repeated instructions or failing numbers, and the count and total below both lists.
#include "BatchTestSupport.h"
#include "CDFGZBXWJ.h"
#include "CPLZZWJMOD.h"
#include "PayrollTestSupport.h"
#include "SpreadsheetBridge.h"

#include <QFile>

using namespace Qt::StringLiterals;

namespace {

// Each failing number is its good twin with the last digit raised by one. By the Luhn rule the
// good card sums to 30, a multiple of ten, and with the final 7 it sums to 31.
const QString kPayer = u"110000000001"_s;
const QString kGoodCard = u"6250946000000016"_s;
const QString kBadCard = u"6250946000000017"_s; // one digit off
// Nineteen digits with a Luhn sum of 60, so a passing card of another length than the
// sixteen-digit one.
const QString kOtherGoodCard = u"6222600260001072444"_s;
const QString kGoodBank = u"102100099996"_s;
const QString kBadBank = u"102100099997"_s;
const QString kQuestionCaption = u"号码校验"_s;
const QString kUploadCaption = u"生成上传文件"_s;

// Reads the label as the clerk sees it, so the tests compare count, total and wording in one
// string.
QString totalsOf(QWidget &form) {
    return child<QLabel>(form, "totalsLabel")->text();
}

// A1 and B1 of an upload file, as the program reads them back.
QStringList countAndTotal(const QString &path) {
    SheetRows rows;
    int used = 0;
    // EXPECT, not ASSERT: an ASSERT macro returns without a value, which does not compile in a
    // function that returns a list.
    EXPECT_EQ(ReadWorkbook(path, 2, rows, used), 0);
    const auto first = rows.begin();
    // A sheet without rows gives an empty list. The caller's comparison then fails, instead of the
    // end iterator being dereferenced.
    if (first == rows.end())
        return {};
    // The cells are keyed from 1, so 1 is column A (the count) and 2 is column B (the total).
    return {first->second.at(1), first->second.at(2)};
}

// --- Batch transfers --------------------------------------------------------------------------

class BatchNumberChecks : public BatchTest {
protected:
    // The order of the payees matters, because the tests pick them by position: entry 0 of the
    // payee list is the failing card with the failing bank number, entry 1 the passing pair.
    void SetUp() override {
        addPayer(kPayer, u"甲公司"_s);
        addPayee(kBadCard, u"李四"_s, 0, kBadBank, u"某银行"_s);
        addPayee(kGoodCard, u"王五"_s, 0, kGoodBank, u"某银行"_s);
        addPurpose(u"货款"_s);
    }
    // An out-of-bank instruction of the fifteen columns.
    QStringList outOfBank(const QString &key, const QString &payee, const QString &bankNo,
                          const QString &amount) const {
        // The payee's name stays the same whatever card is passed in, so rows differ in key, card,
        // bank number and amount alone. Index 5 is the bank's name and index 7 the in-bank flag,
        // "0" here; the upload test overwrites both for its in-bank row.
        return {key,      kPayer, u"甲公司"_s, payee,  u"李四"_s, u"某银行"_s, bankNo,   u"0"_s,
                u"CNY"_s, amount, u"1"_s,      u"0"_s, u"1"_s,    u"货款"_s,   u"备注"_s};
    }
};

TEST_F(BatchNumberChecks, EntryAsksOnceItsOwnChecksPassedAndNoKeepsTheInput) {
    CPLZZWJ form;
    // The handler has to be in place before "newButton" is clicked further down, since that click
    // returns only after the dialog has ended. The same goes for the answers to message boxes:
    // they are queued before the click that raises them.
    ui.answerModal([&](QDialog &dialog) {
        child<QRadioButton>(dialog, "outOfBankRadio")->click();
        child<QComboBox>(dialog, "payerAccountCombo")->setCurrentIndex(0);
        auto *payee = child<QComboBox>(dialog, "payeeAccountCombo");
        payee->setCurrentIndex(0); // the card and bank of the payee record both fail
        QTest::keyClicks(child<QLineEdit>(dialog, "amountEdit"), u"5"_s);
        child<QComboBox>(dialog, "purposeCombo")->setCurrentIndex(0);
        auto *remark = child<QLineEdit>(dialog, "remarkEdit");

        // The dialog's own checks come first: no question about the numbers yet.
        ui.answerMessage();
        button(dialog, "okButton")->click();
        // messages() holds what was shown so far, so a list of exactly one entry also proves that
        // no question about the numbers came after the refusal.
        EXPECT_EQ(ui.messages(), QStringList{u"备注不能为空"_s});

        remark->setText(u"货款"_s);
        ui.answerMessage(MessageResult::No);
        button(dialog, "okButton")->click();
        const auto question = ui.lastMessage();
        // Both failures are put into one question, the card before the bank number, so the clerk
        // answers once for the record.
        EXPECT_EQ(question.text, u"卡号校验位不符:6250946000000017\n联行号校验位不符:102100099997\n"
                                 u"请核对号码,是否仍要保存?"_s);
        EXPECT_EQ(question.caption, Caption::of(kQuestionCaption));
        EXPECT_EQ(question.buttons, MessageButtons::YesNo);
        EXPECT_EQ(question.owner, &dialog);
        // After No the store must still be empty and the payee, amount and remark unchanged. The
        // Yes step below relies on this: it clicks again without filling in anything.
        EXPECT_TRUE(instructions().isEmpty());
        EXPECT_EQ(payee->currentText(), kBadCard);
        EXPECT_EQ(child<QLineEdit>(dialog, "amountEdit")->text(), u"5"_s);
        EXPECT_EQ(remark->text(), u"货款"_s);

        ui.answerMessage(MessageResult::Yes);
        button(dialog, "okButton")->click();
        EXPECT_EQ(remark->text(), QString()); // stored: ready for the next one
        return QDialog::Rejected;
    });
    button(form, "newButton")->click();
    ASSERT_EQ(instructions().size(), 1);
    // The rows of instructions() start at the payer account, without the key, so mid(2, 4) is
    // payee account, payee name, bank name and bank number. Both failing numbers are stored
    // exactly as chosen.
    EXPECT_EQ(instructions()[0].mid(2, 4),
              (QStringList{kBadCard, u"李四"_s, u"某银行"_s, kBadBank}));
    // The empty remark, the question answered No and the question answered Yes. A successful entry
    // adds no message of its own here.
    EXPECT_EQ(ui.messages().size(), 3);
}

TEST_F(BatchNumberChecks, EditAsksWhileStillOpenAndNoKeepsItOpen) {
    addInstruction(outOfBank(u"k1"_s, kGoodCard, kGoodBank, u"10.00"_s));
    CPLZZWJ form;
    selectRow(form, 0);
    ui.answerModal([&](QDialog &dialog) {
        // The instruction starts with a passing card, so the failing one gets in through the edit
        // itself.
        child<QComboBox>(dialog, "payeeAccountCombo")->setCurrentIndex(0); // the failing card
        ui.answerMessage(MessageResult::No);
        button(dialog, "okButton")->click();
        EXPECT_EQ(ui.lastMessage().text,
                  u"卡号校验位不符:6250946000000017\n请核对号码,是否仍要保存?"_s);
        EXPECT_EQ(ui.lastMessage().owner, &dialog);
        // The question has to come while the dialog is still open. If it closed first, a No would
        // lose the clerk's choice; here the store keeps the old card while the list box still
        // shows the new one.
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(instructions()[0][2], kGoodCard);
        EXPECT_EQ(child<QComboBox>(dialog, "payeeAccountCombo")->currentText(), kBadCard);

        ui.answerMessage(MessageResult::Yes);
        button(dialog, "okButton")->click();
        EXPECT_FALSE(dialog.isVisible());
        return dialog.result();
    });
    button(form, "modifyButton")->click();
    EXPECT_EQ(instructions()[0][2], kBadCard);
    // Just the two questions: a stored change is not announced in this dialog.
    EXPECT_EQ(ui.messages().size(), 2);

    // A check of the dialog's own that fails ends it as before, with no question.
    selectRow(form, 0);
    // The row now holds the failing card, so a question would be due if the dialog's own checks
    // passed. The emptied remark fails first, and the total of three messages shows that nothing
    // else was asked.
    ui.answerModal([&](QDialog &dialog) {
        child<QLineEdit>(dialog, "remarkEdit")->clear();
        ui.answerMessage();
        button(dialog, "okButton")->click();
        EXPECT_FALSE(dialog.isVisible());
        return dialog.result();
    });
    button(form, "modifyButton")->click();
    EXPECT_EQ(ui.lastMessage().text, u"备注不能为空"_s);
    EXPECT_EQ(ui.messages().size(), 3);
}

TEST_F(BatchNumberChecks, UploadFileAsksAboutRepeatsAndFailingNumbersFirst) {
    // The rows are built around the first. The second differs from it by 0.01 and is no repeat.
    // The fourth writes 100 instead of 100.00 and has another bank number, yet counts as a repeat,
    // because amounts are compared by value and the bank number is not part of the comparison.
    addInstruction(outOfBank(u"k1"_s, kGoodCard, kGoodBank, u"100.00"_s));
    addInstruction(outOfBank(u"k2"_s, kGoodCard, kGoodBank, u"100.01"_s));
    addInstruction(outOfBank(u"k3"_s, kBadCard, kGoodBank, u"5.00"_s));
    addInstruction(outOfBank(u"k4"_s, kGoodCard, kBadBank, u"100"_s)); // repeats 1
    // In-bank, with the own bank's code (the placeholder of the test build): not checked again.
    QStringList inBank = outOfBank(u"k5"_s, kOtherGoodCard, kOwnBankCode, u"7.00"_s);
    // Index 5 is the bank's name and index 7 the in-bank flag. The card passes, so this row can be
    // listed only on account of its bank code.
    inBank[5] = u"TOLVA"_s;
    inBank[7] = u"1"_s;
    addInstruction(inBank);
    CPLZZWJ form;
    const QString path = store.path() + u"/upload.xls"_s;

    // The question comes before the save dialog; No asks for no file.
    ui.answerMessage(MessageResult::No);
    button(form, "uploadButton")->click();
    // One prompt in all: the question was shown and no save dialog followed it.
    ASSERT_EQ(ui.prompts().size(), 1);
    const auto question = ui.lastMessage();
    // Rows are named by their number in the list, not by key. The fourth appears under two
    // headings, once as a repeat and once for its bank number.
    EXPECT_EQ(question.text, u"以下指令请核对:\n"
                             u"重复指令(付款账号、收款账号、金额相同),序号:1与4\n"
                             u"卡号校验位不符,序号:3\n"
                             u"联行号校验位不符,序号:4\n"
                             u"是否仍要生成上传文件?"_s);
    EXPECT_EQ(question.caption, Caption::of(kUploadCaption));
    EXPECT_EQ(question.buttons, MessageButtons::YesNo);
    // Enter answers No, so a hasty key press does not produce the file.
    EXPECT_EQ(question.enterButton, MessageResult::No);
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_EQ(ui.messages().size(), 1);

    ui.answerMessage(MessageResult::Yes);
    ui.answerFile(path);
    ui.answerMessage();
    button(form, "uploadButton")->click();
    EXPECT_EQ(ui.lastMessage().text, u"导出数据成功,共导出数据5条"_s);
    // Yes leaves nothing out: all five rows are exported, and 100.00 + 100.01 + 5.00 + 100 + 7.00
    // = 312.01.
    EXPECT_EQ(countAndTotal(path), (QStringList{u"5"_s, u"312.01"_s}));

    // With nothing to list there is no question.
    store.exec(u"delete from BatchTransferFile where SERSEQ_NO in ('k3','k4');"_s);
    // Clears the earlier messages, so that the list compared below can hold nothing but the
    // export's own.
    ui.clearPrompts();
    ui.answerFile(path);
    ui.answerMessage();
    button(form, "uploadButton")->click();
    EXPECT_EQ(ui.messages(), QStringList{u"导出数据成功,共导出数据3条"_s});
}

TEST_F(BatchNumberChecks, TotalsBelowTheListFollowEveryChange) {
    addInstruction(outOfBank(u"k1"_s, kGoodCard, kGoodBank, u"1.00"_s));
    addInstruction(outOfBank(u"k2"_s, kGoodCard, kGoodBank, u"2.50"_s));
    addInstruction(outOfBank(u"k3"_s, kGoodCard, kGoodBank, u"0.10"_s));
    CPLZZWJ form;
    // 1.00 + 2.50 + 0.10 = 3.60, shown as soon as the form exists.
    EXPECT_EQ(totalsOf(form), u"共3笔 合计3.60元"_s);

    // A new instruction.
    ui.answerModal([&](QDialog &dialog) {
        child<QComboBox>(dialog, "payerAccountCombo")->setCurrentIndex(0);
        child<QRadioButton>(dialog, "outOfBankRadio")->click();
        child<QComboBox>(dialog, "payeeAccountCombo")->setCurrentIndex(1);
        // The third decimal does not count: 10.005 adds 10.00, which makes 13.60 out of 3.60.
        QTest::keyClicks(child<QLineEdit>(dialog, "amountEdit"), u"10.005"_s);
        child<QComboBox>(dialog, "purposeCombo")->setCurrentIndex(0);
        child<QLineEdit>(dialog, "remarkEdit")->setText(u"货款"_s);
        button(dialog, "okButton")->click();
        // Checked inside the handler, because the label has to follow while the entry dialog is
        // still open.
        EXPECT_EQ(totalsOf(form), u"共4笔 合计13.60元"_s);
        return QDialog::Rejected;
    });
    button(form, "newButton")->click();

    // A changed amount.
    selectRow(form, 0);
    ui.answerModal([&](QDialog &dialog) {
        // The field already holds 1.00, so the new text has to replace it. The total rises by
        // 2.00, from 13.60 to 15.60.
        typeInto(child<QLineEdit>(dialog, "amountEdit"), u"3"_s);
        button(dialog, "okButton")->click();
        return dialog.result();
    });
    button(form, "modifyButton")->click();
    EXPECT_EQ(totalsOf(form), u"共4笔 合计15.60元"_s);

    // The same figures as A1 and B1 of the upload file.
    const QString path = store.path() + u"/upload.xls"_s;
    ui.answerFile(path);
    ui.answerMessage();
    button(form, "uploadButton")->click();
    EXPECT_EQ(countAndTotal(path), (QStringList{u"4"_s, u"15.60"_s}));

    // One deleted, then every one, then the upload file imported back.
    selectRow(form, 1);
    ui.answerMessage(MessageResult::Yes);
    button(form, "deleteButton")->click();
    // The second row, 2.50, is gone: 15.60 - 2.50 = 13.10.
    EXPECT_EQ(totalsOf(form), u"共3笔 合计13.10元"_s);
    ui.answerMessage(MessageResult::Yes);
    button(form, "deleteAllButton")->click();
    EXPECT_EQ(totalsOf(form), u"共0笔 合计0.00元"_s);
    ui.answerFile(path);
    // The import takes two answers, first the Yes and then a plain message.
    ui.answerMessage(MessageResult::Yes);
    ui.answerMessage();
    button(form, "importButton")->click();
    EXPECT_EQ(totalsOf(form), u"共4笔 合计15.60元"_s);
}

// --- Payroll and reimbursement ----------------------------------------------------------------

class PayrollNumberChecks : public PayrollTest {
protected:
    void SetUp() override {
        // The failing card comes first, so entry 0 of the account list is the one that raises the
        // question in the tests below.
        addPayee(kBadCard, u"张三"_s);
        addPayee(kGoodCard, u"李四"_s);
    }
};

TEST_F(PayrollNumberChecks, EntryAsksOnceItsOwnChecksPassed) {
    CDFGZBXWJ form;
    ui.answerModal([&](QDialog &dialog) {
        child<QComboBox>(dialog, "accountCombo")->setCurrentIndex(0);
        QTest::keyClicks(child<QLineEdit>(dialog, "amountEdit"), u"8"_s);
        ui.answerMessage();
        button(dialog, "okButton")->click();
        EXPECT_EQ(ui.lastMessage().text, u"备注不能为空"_s);

        child<QLineEdit>(dialog, "remarkEdit")->setText(u"工资"_s);
        ui.answerMessage(MessageResult::No);
        button(dialog, "okButton")->click();
        EXPECT_EQ(ui.lastMessage().text,
                  u"卡号校验位不符:6250946000000017\n请核对号码,是否仍要保存?"_s);
        EXPECT_EQ(ui.lastMessage().caption, Caption::of(kQuestionCaption));
        EXPECT_TRUE(instructions().isEmpty());
        EXPECT_EQ(child<QLineEdit>(dialog, "remarkEdit")->text(), u"工资"_s);

        // Two answers for one click: Yes to the question, then the message that the entry was
        // added. Unlike the batch dialog, this one reports success.
        ui.answerMessage(MessageResult::Yes);
        ui.answerMessage();
        button(dialog, "okButton")->click();
        EXPECT_EQ(ui.lastMessage().text, u"账号:6250946000000017添加成功"_s);
        return QDialog::Rejected;
    });
    button(form, "newButton")->click();
    // The typed 8 is stored with two decimals, and the failing card as it was chosen.
    EXPECT_EQ(instructions(), (QList<QStringList>{{kBadCard, u"张三"_s, u"8.00"_s, u"工资"_s}}));
    EXPECT_EQ(totalsOf(form), u"共1笔 合计8.00元"_s);
}

TEST_F(PayrollNumberChecks, EditAsksWhileStillOpen) {
    addInstruction(kGoodCard, u"李四"_s, u"8.00"_s, u"工资"_s, u"k1"_s);
    CDFGZBXWJ form;
    selectRow(form, 0);
    ui.answerModal([&](QDialog &dialog) {
        // The stored name belongs to the old card. Choosing the other account brings its own name
        // along, which the final comparison checks.
        child<QComboBox>(dialog, "accountCombo")->setCurrentIndex(0);
        ui.answerMessage(MessageResult::No);
        button(dialog, "okButton")->click();
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(ui.lastMessage().owner, &dialog);

        ui.answerMessage(MessageResult::Yes);
        ui.answerMessage(); // "修改成功"
        button(dialog, "okButton")->click();
        EXPECT_FALSE(dialog.isVisible());
        return dialog.result();
    });
    button(form, "modifyButton")->click();
    EXPECT_EQ(instructions(), (QList<QStringList>{{kBadCard, u"张三"_s, u"8.00"_s, u"工资"_s}}));
    EXPECT_EQ(ui.lastMessage().text, u"账号:6250946000000017\n修改成功！"_s);
}

TEST_F(PayrollNumberChecks, UploadFileAsksAboutTheSamePayeeAndAmountTwice) {
    // The first and third rows share payee and amount, 8.00 and 8, and count as a repeat although
    // their remarks differ. The second has the same amount but another payee, so it is not listed.
    addInstruction(kGoodCard, u"李四"_s, u"8.00"_s, u"工资"_s, u"k1"_s);
    addInstruction(kOtherGoodCard, u"王五"_s, u"8.00"_s, u"工资"_s, u"k2"_s);
    addInstruction(kGoodCard, u"李四"_s, u"8"_s, u"报销"_s, u"k3"_s);
    addInstruction(kBadCard, u"张三"_s, u"1.00"_s, u"工资"_s, u"k4"_s);
    CDFGZBXWJ form;
    EXPECT_EQ(totalsOf(form), u"共4笔 合计25.00元"_s);
    const QString path = store.path() + u"/upload.xls"_s;
    ui.answerMessage(MessageResult::No);
    button(form, "uploadButton")->click();
    ASSERT_EQ(ui.prompts().size(), 1);
    EXPECT_EQ(ui.lastMessage().text, u"以下指令请核对:\n"
                                     u"重复指令(收款账号、金额相同),序号:1与3\n"
                                     u"卡号校验位不符,序号:4\n"
                                     u"是否仍要生成上传文件?"_s);
    EXPECT_EQ(ui.lastMessage().caption, Caption::of(kUploadCaption));
    EXPECT_FALSE(QFile::exists(path));

    ui.answerMessage(MessageResult::Yes);
    ui.answerFile(path);
    ui.answerMessage();
    button(form, "uploadButton")->click();
    // The repeat and the failing card are both exported after Yes: 8 + 8 + 8 + 1 = 25.00.
    EXPECT_EQ(countAndTotal(path), (QStringList{u"4"_s, u"25.00"_s}));
}

} // namespace
