// The question before a payee whose card number or bank number fails its check is stored: asked
// once the form's own checks have passed; No stores nothing and keeps the input.
#include "BankLookupScript.h"
#include "CGZBXWH.h"
#include "CSKZHWH.h"
#include "MaintenanceTestSupport.h"

#include <QRadioButton>

namespace {

// Drives two payee forms with numbers that fail their check, and compares the messages, the table
// and the input fields after a press. Answers are queued on the scripted toolkit before the click
// that needs them and are used up in that order. Both tests answer No first and then press again
// with the same input to answer Yes, so the second press also shows that the refusal lost nothing.
const QString kGoodCard = u"6250946000000016"_s;
// The Luhn sum of kGoodCard is 30, a multiple of ten; here it is 31.
const QString kBadCard = u"6250946000000017"_s; // one digit off
const QString kBadBankNo = u"102100099997"_s;
const QString kBadBank = u"中国工商银行测试支行"_s;

QStringList shown(const ScriptedToolkit &ui) {
    return MessagesWithCaptions(ui);
}

TEST(NumberQuestion, PayeeFormAsksAboutTheCardAndThePickedBank) {
    TempStore store;
    ScriptedToolkit ui;
    // A bank of the directory whose number has a wrong check digit.
    store.exec(u"insert into UnionPayBankInf values('%1','102','1000','%2','');"_s.arg(kBadBankNo,
                                                                                       kBadBank));
    CSKZHWH form;
    const FormControls c = ControlsOf(form);
    form.findChild<QRadioButton *>(u"otherBankRadio"_s)->click();
    // Queued before the click because the lookup runs inside it. The keyword is part of kBadBank,
    // so the search finds the row inserted above.
    ui.answerModal(PickBank(u"中国工商银行"_s, u"北京市"_s, u"北京市"_s, 0, u"测试"_s));
    form.findChild<QPushButton *>(u"bankButton"_s)->click();

    // The form's own checks come first.
    c.fill(kBadCard, QString());
    ui.answerMessage();
    c.add->click();
    // The whole list is compared, so a number question shown besides the refusal would fail here.
    EXPECT_EQ(shown(ui), QStringList{u"|收款方户名不能为空"_s});

    // Only the name is filled in: the card number and the picked bank are still there from the
    // refused press.
    c.name->setText(u"李四"_s);
    ui.answerMessage(MessageResult::No);
    c.add->click();
    const auto question = ui.lastMessage();
    // Both failures stand in one question, card before bank, so a single answer decides on both.
    EXPECT_EQ(question.text, u"卡号校验位不符:6250946000000017\n联行号校验位不符:102100099997\n"
                             u"请核对号码,是否仍要保存?"_s);
    EXPECT_EQ(question.caption, Caption::of(u"号码校验"_s));
    EXPECT_EQ(question.buttons, MessageButtons::YesNo);
    EXPECT_TRUE(store.rows(u"select * from ReceiptAccountMaintain"_s).isEmpty());
    EXPECT_EQ(c.account->text(), kBadCard);
    EXPECT_EQ(c.name->text(), u"李四"_s);
    EXPECT_EQ(form.findChild<QLineEdit *>(u"bankEdit"_s)->text(), kBadBank);

    // Yes goes to the question, the next answer to the success message.
    ui.answerMessage(MessageResult::Yes);
    ui.answerMessage();
    c.add->click();
    EXPECT_EQ(ui.lastMessage().text, u"账号:6250946000000017\n添加成功"_s);
    // The numbers are stored as entered, wrong digits included.
    EXPECT_EQ(
        store.rows(u"select REC_ACCTNO,PUN_BANKNO,PUN_BANKNAME from ReceiptAccountMaintain"_s),
        (QList<QStringList>{{kBadCard, kBadBankNo, kBadBank}}));
}

TEST(NumberQuestion, PayrollPayeeModifyAsksAfterItsConfirmationAndNoKeepsTheRow) {
    TempStore store;
    ScriptedToolkit ui;
    store.exec(u"insert into SalaryExpenseMaintenance values('%1','张三','k1');"_s.arg(kGoodCard));
    CGZBXWH form;
    const FormControls c = ControlsOf(form);
    c.list->selectRow(0);
    c.account->setText(kBadCard);

    ui.answerMessage(MessageResult::Yes); // "确认更新此条信息？"
    // The update confirmation takes the first answer, so this No reaches the number question.
    ui.answerMessage(MessageResult::No);
    c.modify->click();
    EXPECT_EQ(shown(ui), (QStringList{u"更新|确认更新此条信息？"_s,
                                      u"号码校验|卡号校验位不符:6250946000000017\n"
                                      u"请核对号码,是否仍要保存?"_s}));
    EXPECT_EQ(store.rows(u"select acctno from SalaryExpenseMaintenance"_s),
              QList<QStringList>{{kGoodCard}});
    // With the row still selected, the next press changes the same record.
    EXPECT_EQ(c.selectedRow(), 0);
    EXPECT_EQ(c.account->text(), kBadCard);

    ui.clearPrompts();
    ui.answerMessage(MessageResult::Yes);
    ui.answerMessage(MessageResult::Yes);
    ui.answerMessage();
    c.modify->click();
    EXPECT_EQ(ui.lastMessage().text, u"账号:6250946000000017\n用户名修改成功!"_s);
    EXPECT_EQ(store.rows(u"select acctno from SalaryExpenseMaintenance"_s),
              QList<QStringList>{{kBadCard}});

    // A card number that passes asks nothing beyond the confirmation.
    c.list->selectRow(0);
    c.account->setText(kGoodCard);
    ui.clearPrompts();
    ui.answerMessage(MessageResult::Yes);
    ui.answerMessage();
    c.modify->click();
    // The confirmation and the result; a number question would make it three.
    EXPECT_EQ(ui.messages().size(), 2);
    EXPECT_EQ(store.rows(u"select acctno from SalaryExpenseMaintenance"_s),
              QList<QStringList>{{kGoodCard}});
}

} // namespace
