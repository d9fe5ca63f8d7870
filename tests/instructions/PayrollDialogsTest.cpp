#include "CDFGZBXWJMOD.h"
#include "PayrollTestSupport.h"

#include <QAbstractItemView>

using namespace Qt::StringLiterals;

namespace {

// Tests name these payees by their position in the account list: 0 is kOther, 1 is kLonger, 2 and
// 3 are the two entries of kAccount.
const QString kAccount = u"6222000011112223"_s;
const QString kLonger = u"62220000111122223533"_s;
const QString kOther = u"6222000033334441"_s;

// Payees in load order: a longer number that begins with kAccount comes before it (second, where
// a search from the second entry would find it first), and kAccount has two names.
class PayrollDialogs : public PayrollTest {
protected:
    // The order of these calls fixes the positions used throughout. kAccount is added twice
    // because a payee is an account together with a name.
    void SetUp() override {
        addPayee(kOther, u"李四"_s);
        addPayee(kLonger, u"王五"_s);
        addPayee(kAccount, u"张三"_s);
        addPayee(kAccount, u"张三丰"_s);
    }
};

// Looks up the widgets by object name, and both dialogs use the same names, so one struct serves
// both. The pointers belong to the dialog, so it is built inside the handler and must not be used
// after the dialog is gone.
struct EntryWidgets {
    QComboBox *account, *name;
    QLineEdit *amount, *remark;
    QLabel *words;
    QPushButton *ok, *close;
    explicit EntryWidgets(QDialog &d)
        : account(child<QComboBox>(d, "accountCombo")), name(child<QComboBox>(d, "nameCombo")),
          amount(child<QLineEdit>(d, "amountEdit")), remark(child<QLineEdit>(d, "remarkEdit")),
          words(child<QLabel>(d, "amountWordsLabel")), ok(button(d, "okButton")),
          close(button(d, "closeButton")) {}
};

TEST_F(PayrollDialogs, EntryStoresEachInstructionAndEmptiesItselfForTheNext) {
    CDFGZBXWJ form;
    ui.answerModal([&](QDialog &dialog) {
        EXPECT_EQ(dialog.windowTitle(), u"代发工资/代报销"_s);
        EntryWidgets w(dialog);
        EXPECT_EQ(comboItems(w.account), (QStringList{kOther, kLonger, kAccount, kAccount}));
        // Nothing is chosen at the start, and without an account there are no names to offer.
        EXPECT_EQ(w.account->currentIndex(), -1);
        EXPECT_EQ(w.name->count(), 0);

        // Either entry of an account with two names lists both; the first is chosen.
        w.account->setCurrentIndex(3);
        EXPECT_EQ(comboItems(w.name), (QStringList{u"张三"_s, u"张三丰"_s}));
        EXPECT_EQ(w.name->currentText(), u"张三"_s);
        // Switches to the second name. The stored row must carry this one and not the first, which
        // the account had brought along.
        w.name->setCurrentIndex(1);
        // The third decimal is dropped when the amount is stored: 12.345 becomes 12.34.
        QTest::keyClicks(w.amount, u"12.345"_s);
        w.remark->setText(u"十二月工资"_s);
        w.ok->click();

        EXPECT_EQ(ui.lastMessage().text, u"账号:6222000011112223添加成功"_s);
        EXPECT_EQ(ui.lastMessage().caption, Caption::none());
        // The list behind is already up to date while the dialog is still open.
        EXPECT_EQ(listRows(form).size(), 1);
        EXPECT_TRUE(dialog.isVisible());
        // Only the choice is cleared. The four payees stay in the list, so the next instruction
        // can be entered at once.
        EXPECT_EQ(w.account->count(), 4);
        EXPECT_EQ(w.account->currentIndex(), -1);
        EXPECT_EQ(w.name->count(), 0);
        EXPECT_EQ(w.amount->text(), QString());
        EXPECT_EQ(w.words->text(), QString());
        EXPECT_EQ(w.remark->text(), QString());

        w.account->setCurrentIndex(0);
        // The highest amount that is accepted; one cent more is refused in the checks below.
        QTest::keyClicks(w.amount, u"100000000"_s);
        w.remark->setText(u"差旅报销"_s);
        w.ok->click();
        w.close->click();
        return dialog.result();
    });
    // One answer for each of the two stored instructions. They are queued here, outside the
    // handler, but still before the click that opens the dialog.
    ui.answerMessages(2);
    button(form, "newButton")->click();

    EXPECT_EQ(instructions(),
              (QList<QStringList>{{kAccount, u"张三丰"_s, u"12.34"_s, u"十二月工资"_s},
                                  {kOther, u"李四"_s, u"100000000.00"_s, u"差旅报销"_s}}));
    EXPECT_EQ(listRows(form),
              (QList<QStringList>{{u"1"_s, kAccount, u"张三丰"_s, u"12.34"_s, u"十二月工资"_s},
                                  {u"2"_s, kOther, u"李四"_s, u"100000000.00"_s, u"差旅报销"_s}}));
    EXPECT_EQ(ui.messages(), (QStringList{u"账号:6222000011112223添加成功"_s,
                                          u"账号:6222000033334441添加成功"_s}));
}

struct EntryCase {
    // False sets the account list to -1, true to the first payee.
    bool chooseAccount;
    QString amount; // typed
    QString remark;
    QString message;
    // The dialog's messages differ in caption as well as text, so each case states both.
    Caption caption;
};

TEST_F(PayrollDialogs, EntryChecksInOrderAndKeepsItsContent) {
    const Caption title = Caption::none(), empty = Caption::empty();
    const QString range = u"金额范围为:0.01~100000000"_s;
    const QString special = u"输入中包含特殊字符,请更改输入正确值"_s;
    // Each row breaks one rule and keeps the other fields valid. 0.009 is not rounded up to 0.01,
    // and thirty nines, far beyond a 64-bit integer, get the plain range message. A remark of
    // spaces counts as special characters here, while an empty one is reported as missing.
    const QList<EntryCase> cases = {
        {false, u"5"_s, u"工资"_s, u"收款户名和收款账号不能为空"_s, empty},
        {true, {}, u"工资"_s, u"金额不能为空"_s, title},
        {true, u"0"_s, u"工资"_s, range, title},
        {true, u"0.009"_s, u"工资"_s, range, title},
        {true, u"100000000.01"_s, u"工资"_s, range, title},
        {true, QString(30, u'9'), u"工资"_s, range, title},
        {true, u"5"_s, {}, u"备注不能为空"_s, empty},
        {true, u"5"_s, u"   "_s, special, empty},
        {true, u"5"_s, u"a-1"_s, special, empty},
        {true, u"5"_s, u"工资 奖金"_s, special, empty},
    };
    CDFGZBXWJ form;
    ui.answerModal([&](QDialog &dialog) {
        EntryWidgets w(dialog);
        for (const EntryCase &c : cases) {
            // Names the case in a failure report, as all of them run in one loop on one dialog.
            SCOPED_TRACE(c.message.toStdString() + " / " + c.amount.toStdString());
            // All three fields are set anew for every case, because a refusal keeps the content of
            // the case before.
            w.account->setCurrentIndex(c.chooseAccount ? 0 : -1);
            typeInto(w.amount, c.amount);
            w.remark->setText(c.remark);
            ui.answerMessage();
            w.ok->click();
            EXPECT_EQ(ui.lastMessage().text, c.message);
            EXPECT_EQ(ui.lastMessage().caption, c.caption);
            EXPECT_TRUE(dialog.isVisible());
            EXPECT_EQ(w.amount->text(), c.amount);
            EXPECT_EQ(w.remark->text(), c.remark);
        }
        // The bounds themselves are accepted.
        for (const QString &amount : {u"0.01"_s, u"100000000"_s}) {
            // The account is still chosen from the last case of the table, so the first bound
            // needs no selection.
            typeInto(w.amount, amount);
            w.remark->setText(u"工资"_s);
            ui.answerMessage();
            w.ok->click();
            // Storing empties the dialog, so the account is chosen again for the next round. After
            // the last round this has no effect, since the handler then ends the dialog.
            w.account->setCurrentIndex(0);
        }
        return int(QDialog::Rejected);
    });
    button(form, "newButton")->click();
    EXPECT_EQ(instructions(),
              (QList<QStringList>{{kOther, u"李四"_s, u"0.01"_s, u"工资"_s},
                                  {kOther, u"李四"_s, u"100000000.00"_s, u"工资"_s}}));
}

TEST_F(PayrollDialogs, EntryRefusedByTheStoreKeepsItsContent) {
    // The trigger makes SQLite abort any insert into this table, so the dialog's own checks pass
    // and the failure comes from the store.
    store.exec(u"create trigger refuse before insert on SalaryExpenseFile "
               "begin select raise(abort, 'refused'); end;"_s);
    CDFGZBXWJ form;
    ui.answerModal([&](QDialog &dialog) {
        EntryWidgets w(dialog);
        w.account->setCurrentIndex(2);
        QTest::keyClicks(w.amount, u"8"_s);
        w.remark->setText(u"工资"_s);
        w.ok->click();
        // A failed insert must not empty the dialog as a successful one does, or the clerk would
        // have to type everything again.
        EXPECT_EQ(w.account->currentIndex(), 2);
        EXPECT_EQ(w.amount->text(), u"8"_s);
        EXPECT_EQ(w.remark->text(), u"工资"_s);
        return int(QDialog::Rejected);
    });
    ui.answerMessage();
    button(form, "newButton")->click();
    EXPECT_EQ(ui.lastMessage().text, u"账号:6222000011112223添加失败"_s);
    EXPECT_EQ(ui.lastMessage().caption, Caption::none());
    EXPECT_TRUE(listRows(form).isEmpty());
}

// Presses Enter (the main key, or the keypad's) in a widget that has the focus.
void pressEnter(QWidget *widget, Qt::Key key = Qt::Key_Return) {
    // The focus matters as much as the key: it decides whether Enter goes to the dialog's confirm
    // button or to a focused button.
    widget->setFocus();
    // Qt reports the keypad's Enter as Key_Enter with KeypadModifier, and QDialog accepts it with
    // that modifier. The main key is Key_Return without one.
    QTest::keyClick(widget, key, key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
}

// Enter does what "确定" does, from any field; in an open drop-down list it only picks the entry,
// and on a focused button it presses that button. Escape stores nothing.
TEST_F(PayrollDialogs, EntryEnterConfirmsLikeTheButtonAndEscapeStoresNothing) {
    CDFGZBXWJ form;
    ui.answerModal([&](QDialog &dialog) {
        EntryWidgets w(dialog);
        // The index picks the focused field and the payee alike: the remark with kOther, the
        // amount with kLonger, the account with kAccount. The middle round uses the keypad's
        // Enter.
        const QList<QWidget *> focused = {w.remark, w.amount, w.account};
        for (int i = 0; i < focused.size(); ++i) {
            w.account->setCurrentIndex(i);
            typeInto(w.amount, u"8"_s);
            w.remark->setText(u"工资"_s);
            ui.answerMessage();
            pressEnter(focused[i], i == 1 ? Qt::Key_Enter : Qt::Key_Return);
            EXPECT_EQ(ui.lastMessage().text, u"账号:%1添加成功"_s.arg(comboItems(w.account)[i]));
            EXPECT_TRUE(dialog.isVisible());
            EXPECT_EQ(w.account->currentIndex(), -1);
            EXPECT_EQ(w.amount->text(), QString());
            EXPECT_EQ(w.remark->text(), QString());
        }

        // Refused as by the button: its message, and the dialog keeps its content.
        w.account->setCurrentIndex(0);
        typeInto(w.amount, u"100000000.01"_s);
        w.remark->setText(u"工资"_s);
        ui.answerMessage();
        pressEnter(w.remark);
        EXPECT_EQ(ui.lastMessage().text, u"金额范围为:0.01~100000000"_s);
        EXPECT_EQ(ui.lastMessage().caption, Caption::none());
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(w.amount->text(), u"100000000.01"_s);
        EXPECT_EQ(w.remark->text(), u"工资"_s);

        // Enter in the open list picks the highlighted account and does nothing more.
        typeInto(w.amount, u"9"_s);
        w.account->showPopup();
        QAbstractItemView *view = w.account->view();
        view->setCurrentIndex(view->model()->index(2, 0));
        // The number of prompts before the key press, to compare with afterwards.
        const qsizetype prompts = ui.prompts().size();
        QTest::keyClick(view, Qt::Key_Return);
        EXPECT_FALSE(view->isVisible());
        EXPECT_EQ(w.account->currentIndex(), 2);
        EXPECT_EQ(ui.prompts().size(), prompts);
        EXPECT_TRUE(dialog.isVisible());

        // On "关闭" Enter closes.
        pressEnter(w.close);
        EXPECT_FALSE(dialog.isVisible());
        return dialog.result();
    });
    button(form, "newButton")->click();
    const QList<QStringList> stored = {{kOther, u"李四"_s, u"8.00"_s, u"工资"_s},
                                       {kLonger, u"王五"_s, u"8.00"_s, u"工资"_s},
                                       {kAccount, u"张三"_s, u"8.00"_s, u"工资"_s}};
    // Three rows of 8.00 and no 9.00: neither the refused amount nor the one typed before the list
    // was opened got in.
    EXPECT_EQ(instructions(), stored);
    EXPECT_EQ(listRows(form).size(), 3);

    ui.answerModal([&](QDialog &dialog) {
        EntryWidgets w(dialog);
        // Everything is filled in validly, so it is Escape alone that keeps the instruction from
        // being stored.
        w.account->setCurrentIndex(1);
        QTest::keyClicks(w.amount, u"8"_s);
        w.remark->setText(u"工资"_s);
        w.remark->setFocus();
        QTest::keyClick(w.remark, Qt::Key_Escape);
        EXPECT_FALSE(dialog.isVisible());
        return dialog.result();
    });
    const qsizetype messages = ui.messages().size();
    button(form, "newButton")->click();
    EXPECT_EQ(instructions(), stored);
    EXPECT_EQ(ui.messages().size(), messages);
}

// A list form stand-in that records MSG_PAYROLL_RECORD.
class RecordingOwner : public QWidget, public PayrollRecordReceiver {
public:
    QList<int> params;
    QList<QStringList> records;
    // Both lists grow by one with every call, so they stay in step; a null record is noted as an
    // empty row. The row's values are kept rather than the pointer, so they can be compared after
    // the dialog has ended.
    long onPayrollRecord(int wParam, const PayrollRecord *lParam) override {
        params.append(wParam);
        records.append(lParam ? lParam->row() : QStringList());
        return 0;
    }
};

TEST_F(PayrollDialogs, EditSelectsTheInstructionsOwnPayeeAndHandsTheChangeOver) {
    addInstruction(kAccount, u"张三丰"_s, u"12.00"_s, u"工资"_s, u"k1"_s);
    RecordingOwner owner;
    // The dialog gets the recorder as its owner, without a list form, so what it hands over can be
    // seen before anything is stored.
    CDFGZBXWJMOD dialog(&owner, u"k1"_s, 0, kAccount, u"张三丰"_s);
    ui.answerModal([&](QDialog &d) {
        EXPECT_EQ(d.windowTitle(), u"代发工资/代报销修改"_s);
        EntryWidgets w(d);
        // The exact account number, not the longer one that begins with it and comes first.
        EXPECT_EQ(w.account->currentIndex(), 2);
        // The instruction's own name, not the first name of the account.
        EXPECT_EQ(comboItems(w.name), (QStringList{u"张三"_s, u"张三丰"_s}));
        EXPECT_EQ(w.name->currentText(), u"张三丰"_s);
        EXPECT_EQ(w.amount->text(), u"12.00"_s);
        EXPECT_EQ(w.words->text(), u"拾贰元"_s);
        EXPECT_EQ(w.remark->text(), u"工资"_s);

        typeInto(w.amount, u"15.5"_s);
        // The spaces and the tab around the remark are trimmed. The record below carries the bare
        // word.
        w.remark->setText(u"  奖金\t"_s);
        w.ok->click();
        EXPECT_FALSE(d.isVisible());
        return d.result();
    });
    EXPECT_EQ(RunModal(dialog), QDialog::Accepted);
    // A single call, so the change is handed over once and no closing notice follows it.
    EXPECT_EQ(owner.params, QList<int>{kPayrollRecordChanged});
    EXPECT_EQ(owner.records,
              (QList<QStringList>{{kAccount, u"张三丰"_s, u"15.50"_s, u"奖金"_s, u"k1"_s}}));
    // The dialog announces nothing itself. The success message in the next test comes up when the
    // list form is the owner.
    EXPECT_TRUE(ui.messages().isEmpty());
}

// After a change the deletion question shows the row as it is now, and the deletion removes that
// instruction alone.
TEST_F(PayrollDialogs, DeletionAfterAnEditOfEveryColumnAsksAboutTheRowAsItIsNow) {
    addInstruction(kAccount, u"张三"_s, u"12.00"_s, u"工资"_s, u"k1"_s);
    addInstruction(kOther, u"李四"_s, u"3.00"_s, u"报销"_s, u"k2"_s);
    CDFGZBXWJ form;
    selectRow(form, 0);
    ui.answerModal([&](QDialog &d) {
        EntryWidgets w(d);
        // Account, name, amount and remark all change, so nothing of the old row except its key is
        // left to recognise it by.
        w.account->setCurrentIndex(1);
        typeInto(w.amount, u"48000.5"_s);
        w.remark->setText(u"尾款"_s);
        w.ok->click();
        return d.result();
    });
    ui.answerMessage();
    button(form, "modifyButton")->click();
    EXPECT_EQ(ui.messages(), QStringList{u"账号:"_s + kLonger + u"\n修改成功！"_s});
    // value(0) yields an empty row if the list has none, so the comparison fails instead of
    // reading past the end.
    EXPECT_EQ(listRows(form).value(0),
              (QStringList{u"1"_s, kLonger, u"王五"_s, u"48000.50"_s, u"尾款"_s}));

    selectRow(form, 0);
    // No is tried first to read the question and leave the row in place; the second click then
    // deletes it.
    ui.answerMessage(MessageResult::No);
    button(form, "deleteButton")->click();
    EXPECT_EQ(ui.lastMessage().text, u"确认删除此条信息？\n账号:"_s + kLonger + u"\n账户名:王五"_s);
    EXPECT_EQ(ui.lastMessage().caption, Caption::of(u"删除"_s));
    ui.answerMessage(MessageResult::Yes);
    button(form, "deleteButton")->click();
    EXPECT_EQ(keys(), QStringList{u"k2"_s});
    // The remaining instruction moves up, so its number is now 1 instead of 2.
    EXPECT_EQ(listRows(form),
              (QList<QStringList>{{u"1"_s, kOther, u"李四"_s, u"3.00"_s, u"报销"_s}}));
}

TEST_F(PayrollDialogs, EditPicksAnotherPayeeByAccountThenName) {
    addInstruction(kAccount, u"张三"_s, u"12.00"_s, u"工资"_s, u"k1"_s);
    RecordingOwner owner;
    CDFGZBXWJMOD dialog(&owner, u"k1"_s, 0, kAccount, u"张三"_s);
    ui.answerModal([&](QDialog &d) {
        EntryWidgets w(d);
        // Going through another account first shows that the names are rebuilt on each choice: one
        // name for kOther, then two again for kAccount, with the first one chosen.
        w.account->setCurrentIndex(0);
        EXPECT_EQ(comboItems(w.name), QStringList{u"李四"_s});
        w.account->setCurrentIndex(2);
        EXPECT_EQ(w.name->currentText(), u"张三"_s);
        w.name->setCurrentIndex(1);
        w.ok->click();
        return d.result();
    });
    RunModal(dialog);
    // The second name is handed over, and the untouched amount, remark and key come along
    // unchanged.
    EXPECT_EQ(owner.records,
              (QList<QStringList>{{kAccount, u"张三丰"_s, u"12.00"_s, u"工资"_s, u"k1"_s}}));
}

// Enter hands the change over as "确定" does; "关闭" tells the owner that the edit was closed;
// Escape and the close box end the dialog without a word.
TEST_F(PayrollDialogs, EditEndingsTellTheOwnerOnlyWhatTheButtonsSay) {
    addInstruction(kAccount, u"张三"_s, u"12.00"_s, u"工资"_s, u"k1"_s);
    struct Ending {
        // Ends the dialog in one particular way; the calls around it are the same for all four.
        std::function<void(QDialog &)> end;
        int result;
        // What the owner must have been told, in order. An empty list means that it was not
        // called.
        QList<int> params;
    };
    const QList<Ending> endings = {
        {[](QDialog &d) { button(d, "closeButton")->click(); },
         QDialog::Rejected,
         {kPayrollEditClosed}},
        {[](QDialog &d) { pressEnter(child<QLineEdit>(d, "remarkEdit")); },
         QDialog::Accepted,
         {kPayrollRecordChanged}},
        {[](QDialog &d) { QTest::keyClick(child<QLineEdit>(d, "remarkEdit"), Qt::Key_Escape); },
         QDialog::Rejected,
         {}},
        {[](QDialog &d) { d.close(); }, QDialog::Rejected, {}},
    };
    for (const Ending &ending : endings) {
        // A new owner and dialog for each way of ending, so calls from the round before cannot mix
        // with the expected ones.
        RecordingOwner owner;
        CDFGZBXWJMOD dialog(&owner, u"k1"_s, 0, kAccount, u"张三"_s);
        ui.answerModal([&](QDialog &d) {
            // An edit is under way in every round. It may reach the owner only through the ending
            // that confirms.
            typeInto(child<QLineEdit>(d, "amountEdit"), u"99"_s);
            ending.end(d);
            EXPECT_FALSE(d.isVisible());
            return d.result();
        });
        EXPECT_EQ(RunModal(dialog), ending.result);
        EXPECT_EQ(owner.params, ending.params);
        if (ending.params == QList<int>{kPayrollRecordChanged}) {
            EXPECT_EQ(owner.records,
                      (QList<QStringList>{{kAccount, u"张三"_s, u"99.00"_s, u"工资"_s, u"k1"_s}}));
        }
    }
    // The store still has 12.00 even after the confirmed ending, because storing is left to the
    // owner and this one only records.
    EXPECT_EQ(instructions(), (QList<QStringList>{{kAccount, u"张三"_s, u"12.00"_s, u"工资"_s}}));
}

struct EditCase {
    // Also becomes the last part of the test's name, where GoogleTest allows no spaces or
    // punctuation.
    const char *name;
    QString acctno; // of the stored instruction
    QString amount; // typed over the stored one
    QString remark;
    QString message;
    Caption caption;
};

// GoogleTest finds this through the namespace of EditCase, so it has to stay beside the struct.
// Otherwise failure reports would print the bytes of the parameter.
void PrintTo(const EditCase &c, std::ostream *os) {
    *os << c.name;
}

// Takes the payees from PayrollDialogs and adds the parameter that TEST_P needs.
class PayrollEditChecks : public PayrollDialogs, public testing::WithParamInterface<EditCase> {};

// A failed check after "确定" (or Enter) ends the dialog all the same and changes nothing.
TEST_P(PayrollEditChecks, DropTheChange) {
    const EditCase &c = GetParam();
    addInstruction(c.acctno, u"张三"_s, u"12.00"_s, u"工资"_s, u"k1"_s);
    CDFGZBXWJ form;
    selectRow(form, 0);
    // Both rounds use the same instruction and a single selection. That works because a dropped
    // change leaves the row as it was.
    for (const bool enter : {false, true}) {
        SCOPED_TRACE(enter ? "Enter" : "button");
        ui.answerModal([&](QDialog &d) {
            EntryWidgets w(d);
            typeInto(w.amount, c.amount);
            w.remark->setText(c.remark);
            if (enter)
                pressEnter(w.amount);
            else
                w.ok->click();
            EXPECT_FALSE(d.isVisible());
            return d.result();
        });
        ui.answerMessage();
        button(form, "modifyButton")->click();
        EXPECT_EQ(ui.lastMessage().text, c.message);
        EXPECT_EQ(ui.lastMessage().caption, c.caption);
    }
    // One message per round, so neither a success message nor a question about the number was
    // added.
    EXPECT_EQ(ui.messages().size(), 2);
    EXPECT_EQ(instructions(), (QList<QStringList>{{c.acctno, u"张三"_s, u"12.00"_s, u"工资"_s}}));
}

// Two cases differ from the entry dialog: an empty amount gets the range message, and a remark of
// spaces counts as missing because it is trimmed first. In PayeeGone the account belongs to none
// of the four payees, so the check for a missing payee stops the change even though amount and
// remark are valid.
INSTANTIATE_TEST_SUITE_P(
    Edit, PayrollEditChecks,
    testing::Values(EditCase{"EmptyAmount",
                             kAccount,
                             {},
                             u"工资"_s,
                             u"金额范围为:0.01~100000000"_s,
                             Caption::none()},
                    EditCase{"AmountAboveRange", kAccount, u"100000000.01"_s, u"工资"_s,
                             u"金额范围为:0.01~100000000"_s, Caption::none()},
                    EditCase{"RemarkOfSpaces", kAccount, u"5"_s, u"   "_s, u"备注不能为空"_s,
                             Caption::empty()},
                    EditCase{"RemarkWithPunctuation", kAccount, u"5"_s, u"工资,奖金"_s,
                             u"输入中包含特殊字符,请更改输入正确值"_s, Caption::empty()},
                    // The payee is no longer among the payees: nothing is selected, and the
                    // instruction must not lose its payee.
                    EditCase{"PayeeGone", u"6222999988887776"_s, u"5"_s, u"工资"_s,
                             u"收款户名和收款账号不能为空"_s, Caption::empty()}),
    [](const testing::TestParamInfo<EditCase> &info) { return info.param.name; });

} // namespace
