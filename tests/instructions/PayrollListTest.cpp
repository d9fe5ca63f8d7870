/*
 * Drives the payroll instruction form by its list and buttons, then compares what the list shows,
 * what the store holds and which buttons are enabled. The fixture fills the store before a test
 * body builds the form, because the list is expected to be full as soon as the form opens. Answers
 * to message boxes and dialogs are queued on the shared ui before the click that needs them, and
 * the results are checked right after that click. Where a refused update is wanted, a trigger is
 * added to the store so that the form meets a real database error.
 */
#include "PayrollTestSupport.h"

#include <QHeaderView>

using namespace Qt::StringLiterals;

namespace {

// Flags in the order buttonStates returns them. The second to fourth follow the selection; the
// others stay enabled in both states.
const QList<bool> kNothingSelected = {true, false, false, false, true, true};
const QList<bool> kRowSelected = {true, true, true, true, true, true};

// The amounts come in different shapes: 5 is listed as 5.00, 1.239 as 1.23 (cut, since rounding
// would give 1.24) and 300.00 unchanged. The keys k1 to k3 tell the tests which instructions
// survived.
class PayrollList : public PayrollTest {
protected:
    void SetUp() override {
        addInstruction(u"622200001111222235"_s, u"张三"_s, u"5"_s, u"工资"_s, u"k1"_s);
        addInstruction(u"622200003333444456"_s, u"李四"_s, u"1.239"_s, u"报销"_s, u"k2"_s);
        addInstruction(u"622200005555666674"_s, u"王五"_s, u"300.00"_s, u""_s, u"k3"_s);
    }
};

TEST_F(PayrollList, OpensWithEveryInstructionListedInStoreOrder) {
    CDFGZBXWJ form;
    QTableView *list = child<QTableView>(form, "list");
    EXPECT_EQ(ListHeaders(*list),
              (QStringList{u"序号"_s, u"收款账号"_s, u"收款户名"_s, u"金额"_s, u"备注"_s}));
    EXPECT_EQ(list->selectionBehavior(), QAbstractItemView::SelectRows);
    EXPECT_EQ(list->selectionMode(), QAbstractItemView::SingleSelection);
    EXPECT_TRUE(list->horizontalHeader()->sectionsMovable());
    // Amounts are shown in their stored form.
    EXPECT_EQ(
        listRows(form),
        (QList<QStringList>{{u"1"_s, u"622200001111222235"_s, u"张三"_s, u"5.00"_s, u"工资"_s},
                            {u"2"_s, u"622200003333444456"_s, u"李四"_s, u"1.23"_s, u"报销"_s},
                            {u"3"_s, u"622200005555666674"_s, u"王五"_s, u"300.00"_s, {}}}));
    // "全部删除" is enabled when the form opens; delete and modify wait for a selection.
    EXPECT_EQ(buttonStates(form), (QList<bool>{true, false, false, true, true, true}));
    selectRow(form, 1);
    EXPECT_EQ(buttonStates(form), kRowSelected);
    // Clearing the selection does not restore the opening state: the fourth button was enabled
    // then without a selection, but is disabled now.
    list->clearSelection();
    EXPECT_EQ(buttonStates(form), kNothingSelected);
}

TEST_F(PayrollList, DeletesTheSelectedInstructionAfterTheQuestion) {
    CDFGZBXWJ form;
    selectRow(form, 1);
    // Declining comes first, on the same form and selection, so the second click also shows that a
    // No leaves the row selected and ready to delete.
    ui.answerMessage(MessageResult::No);
    button(form, "deleteButton")->click();
    EXPECT_EQ(keys(), (QStringList{u"k1"_s, u"k2"_s, u"k3"_s}));

    ui.answerMessage(MessageResult::Yes);
    button(form, "deleteButton")->click();
    EXPECT_EQ(keys(), (QStringList{u"k1"_s, u"k3"_s}));
    const auto question = ui.lastMessage();
    EXPECT_EQ(question.text, u"确认删除此条信息？\n账号:622200003333444456\n账户名:李四"_s);
    EXPECT_EQ(question.caption, Caption::of(u"删除"_s));
    EXPECT_EQ(question.buttons, MessageButtons::YesNo);
    // Reloaded and renumbered; the selection went with the deleted row.
    EXPECT_EQ(
        listRows(form),
        (QList<QStringList>{{u"1"_s, u"622200001111222235"_s, u"张三"_s, u"5.00"_s, u"工资"_s},
                            {u"2"_s, u"622200005555666674"_s, u"王五"_s, u"300.00"_s, {}}}));
    EXPECT_EQ(buttonStates(form), kNothingSelected);
}

TEST_F(PayrollList, DeletesEverythingAndNumbersAfreshFromOne) {
    CDFGZBXWJ form;
    selectRow(form, 0);
    ui.answerMessage(MessageResult::No);
    button(form, "deleteAllButton")->click();
    EXPECT_EQ(instructions().size(), 3);

    ui.answerMessage(MessageResult::Yes);
    button(form, "deleteAllButton")->click();
    EXPECT_EQ(ui.lastMessage().text,
              u"确认要清空代发工资、代报销所有信息？\n一旦清空,不能再进行恢复！！！"_s);
    EXPECT_EQ(ui.lastMessage().caption, Caption::of(u"删除"_s));
    EXPECT_TRUE(instructions().isEmpty());
    EXPECT_TRUE(listRows(form).isEmpty());
    EXPECT_EQ(buttonStates(form), kNothingSelected);

    // The payee is added while the form is already open, so the entry dialog has to find it in the
    // store when it is opened.
    addPayee(u"622200001111222235"_s, u"张三"_s);
    ui.answerModal([&](QDialog &d) {
        child<QComboBox>(d, "accountCombo")->setCurrentIndex(0);
        QTest::keyClicks(child<QLineEdit>(d, "amountEdit"), u"7"_s);
        child<QLineEdit>(d, "remarkEdit")->setText(u"工资"_s);
        button(d, "okButton")->click();
        // The dialog reports Rejected although an instruction was saved in it; the list must show
        // the new row all the same.
        return int(QDialog::Rejected);
    });
    ui.answerMessage();
    button(form, "newButton")->click();
    EXPECT_EQ(listRows(form), (QList<QStringList>{{u"1"_s, u"622200001111222235"_s, u"张三"_s,
                                                   u"7.00"_s, u"工资"_s}}));
}

TEST_F(PayrollList, StoresTheChangeOfTheEditDialogAndReports) {
    addPayee(u"622200003333444456"_s, u"李四"_s);
    CDFGZBXWJ form;
    // Row indexes count from 0, so this is the instruction with key k2, shown as number 2.
    selectRow(form, 1);
    ui.answerModal([&](QDialog &d) {
        // The expected 88.80 requires the old amount to be replaced, not added to. The remark is
        // left alone and must come back unchanged.
        typeInto(child<QLineEdit>(d, "amountEdit"), u"88.8"_s);
        button(d, "okButton")->click();
        return d.result();
    });
    ui.answerMessage();
    button(form, "modifyButton")->click();
    EXPECT_EQ(ui.messages(), QStringList{u"账号:622200003333444456\n修改成功！"_s});
    EXPECT_EQ(ui.lastMessage().caption, Caption::empty());
    // The change is made in place: the instruction keeps its key and its position.
    EXPECT_EQ(keys(), (QStringList{u"k1"_s, u"k2"_s, u"k3"_s}));
    EXPECT_EQ(instructions()[1],
              (QStringList{u"622200003333444456"_s, u"李四"_s, u"88.80"_s, u"报销"_s}));
    EXPECT_EQ(listRows(form)[1],
              (QStringList{u"2"_s, u"622200003333444456"_s, u"李四"_s, u"88.80"_s, u"报销"_s}));

    // The store refuses the next change: the list stays as it was.
    store.exec(u"create trigger refuse before update on SalaryExpenseFile "
               "begin select raise(abort, 'refused'); end;"_s);
    selectRow(form, 1);
    ui.answerModal([&](QDialog &d) {
        typeInto(child<QLineEdit>(d, "amountEdit"), u"1"_s);
        button(d, "okButton")->click();
        return d.result();
    });
    ui.answerMessage();
    button(form, "modifyButton")->click();
    EXPECT_EQ(ui.lastMessage().text, u"修改失败"_s);
    EXPECT_EQ(ui.lastMessage().caption, Caption::empty());
    EXPECT_EQ(listRows(form)[1][3], u"88.80"_s);
    // A failed change also leaves the row selected, so the user can try again at once.
    EXPECT_EQ(buttonStates(form), kRowSelected);
}

} // namespace
