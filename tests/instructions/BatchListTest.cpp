/*
 * Drives the batch list form CPLZZWJ through its widgets and checks the table, the button states
 * and the stored keys. The fixture stores three instructions before each test, and each test then
 * builds its own form, so the list opens with that data. Replies to message boxes and to the entry
 * dialog are set up before the click that needs them, because the outcome is checked as soon as
 * click() returns. Table rows count from 0, while the number shown in the first column starts at
 * 1.
 */
#include "BatchTestSupport.h"

#include <QHeaderView>

using namespace Qt::StringLiterals;

namespace {

// new, delete, modify, delete all, upload, import
const QList<bool> kNothingSelected = {true, false, false, true, true, true};
// Differs from the list above just in the second and third entries: delete and modify need a
// selected row, the other four buttons do not.
const QList<bool> kRowSelected = {true, true, true, true, true, true};

class BatchList : public BatchTest {
protected:
    void SetUp() override {
        // In-bank; out-of-bank urgent; out-of-bank normal with an amount stored unformatted.
        addInstruction({u"k1"_s, u"110000000001"_s, u"甲公司"_s, u"621000000001"_s, u"张三"_s,
                        u"TOLVA"_s, kOwnBankCode, u"1"_s, u"CNY"_s, u"5"_s, u"0"_s, u"0"_s, u"0"_s,
                        u"货款"_s, u"一月"_s});
        // The amount 1.239 tells cutting from rounding: the list and the delete question both
        // expect 1.23, where rounding would give 1.24.
        addInstruction({u"k2"_s, u"110000000001"_s, u"甲公司"_s, u"622800000001"_s, u"李四"_s,
                        u"中国工商银行北京分行"_s, u"102100000005"_s, u"0"_s, u"CNY"_s, u"1.239"_s,
                        u"1"_s, u"0"_s, u"1"_s, u"工资"_s, u"二月"_s});
        // The payer account differs from the other two, so this row can still be recognised once
        // it has moved up and been renumbered.
        addInstruction({u"k3"_s, u"220000000002"_s, u"乙公司"_s, u"622800000002"_s, u"王五"_s,
                        u"中国农业银行上海分行"_s, u"103100000026"_s, u"0"_s, u"CNY"_s, u"300.00"_s,
                        u"0"_s, u"0"_s, u"0"_s, u"运费"_s, u"三月"_s});
    }
};

TEST_F(BatchList, OpensWithEveryInstructionInWords) {
    CPLZZWJ form;
    QTableView *list = child<QTableView>(form, "list");
    EXPECT_EQ(ListHeaders(*list),
              (QStringList{u"序号"_s, u"付款方账号"_s, u"付款方户名"_s, u"收款行类型"_s,
                           u"地区选择"_s, u"收款账号"_s, u"收款方户名"_s, u"收款方开户行"_s,
                           u"是否加急"_s, u"转账金额"_s, u"汇款用途"_s, u"备注"_s}));
    EXPECT_EQ(list->selectionBehavior(), QAbstractItemView::SelectRows);
    EXPECT_EQ(list->selectionMode(), QAbstractItemView::SingleSelection);
    EXPECT_TRUE(list->horizontalHeader()->sectionsMovable());
    EXPECT_EQ(child<QGroupBox>(form, "buttonsGroup")->title(), u"批量转账文件"_s);
    // Codes in words, the own bank's name not shown, amounts in their stored form.
    EXPECT_EQ(
        listRows(form),
        (QList<QStringList>{
            {u"1"_s,
             u"110000000001"_s,
             u"甲公司"_s,
             u"行内"_s,
             u"无"_s,
             u"621000000001"_s,
             u"张三"_s,
             {},
             u"普通"_s,
             u"5.00"_s,
             u"货款"_s,
             u"一月"_s},
            {u"2"_s, u"110000000001"_s, u"甲公司"_s, u"行外"_s, u"无"_s, u"622800000001"_s,
             u"李四"_s, u"中国工商银行北京分行"_s, u"加急"_s, u"1.23"_s, u"工资"_s, u"二月"_s},
            {u"3"_s, u"220000000002"_s, u"乙公司"_s, u"行外"_s, u"无"_s, u"622800000002"_s,
             u"王五"_s, u"中国农业银行上海分行"_s, u"普通"_s, u"300.00"_s, u"运费"_s, u"三月"_s}}));
    EXPECT_EQ(buttonStates(form), kNothingSelected);
    selectRow(form, 1);
    EXPECT_EQ(buttonStates(form), kRowSelected);
    // Clearing the selection has to disable delete and modify again, not just leave them as the
    // last selection set them.
    list->clearSelection();
    EXPECT_EQ(buttonStates(form), kNothingSelected);
}

TEST_F(BatchList, DeletesTheSelectedInstructionAfterTheQuestion) {
    CPLZZWJ form;
    // Row 1 is the second instruction, k2. It is selected once for both clicks below, so answering
    // No must also leave the selection in place.
    selectRow(form, 1);
    ui.answerMessage(MessageResult::No);
    button(form, "deleteButton")->click();
    EXPECT_EQ(keys(), (QStringList{u"k1"_s, u"k2"_s, u"k3"_s}));

    ui.answerMessage(MessageResult::Yes);
    button(form, "deleteButton")->click();
    EXPECT_EQ(keys(), (QStringList{u"k1"_s, u"k3"_s}));
    const auto question = ui.lastMessage();
    EXPECT_EQ(question.text, u"确认删除此条信息？\n付款账号:110000000001\n收款账号:622800000001\n"
                             "转账金额:1.23"_s);
    EXPECT_EQ(question.caption, Caption::of(u"删除"_s));
    EXPECT_EQ(question.buttons, MessageButtons::YesNo);
    // Reloaded and renumbered, with no row selected.
    const QList<QStringList> rows = listRows(form);
    // Stops the test here if the count is wrong, since rows[1] below would be out of range.
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[1].mid(0, 2), (QStringList{u"2"_s, u"220000000002"_s}));
    EXPECT_EQ(buttonStates(form), kNothingSelected);
}

TEST_F(BatchList, DeletesEverythingAfterTheQuestionAndNumbersAnewFromOne) {
    CPLZZWJ form;
    // No row is selected for this first click, so the question must come up without one.
    ui.answerMessage(MessageResult::No);
    button(form, "deleteAllButton")->click();
    EXPECT_EQ(keys().size(), 3);
    ui.answerMessage(MessageResult::Yes);
    // Selecting a row first gives the later button check meaning: delete and modify are enabled
    // here and must be disabled once the list is empty.
    selectRow(form, 2);
    button(form, "deleteAllButton")->click();
    EXPECT_EQ(ui.lastMessage().text,
              u"确认要清空批量转账文件所有信息？\n一旦清空,不能再进行恢复！！！"_s);
    EXPECT_EQ(ui.lastMessage().caption, Caption::of(u"删除"_s));
    EXPECT_TRUE(keys().isEmpty());
    EXPECT_TRUE(listRows(form).isEmpty());
    EXPECT_EQ(buttonStates(form), kNothingSelected);

    // The next instruction entered is number 1.
    addPayer(u"110000000001"_s, u"甲公司"_s);
    addPayee(u"621000000001"_s, u"张三"_s, 1);
    addPurpose(u"货款"_s);
    // Index 0 in the combos relies on the payer, payee and purpose having been stored before the
    // dialog opens. The handler presses OK itself and returns Rejected, so the new row is expected
    // without an accepted result from the handler.
    ui.answerModal([&](QDialog &d) {
        child<QComboBox>(d, "payerAccountCombo")->setCurrentIndex(0);
        child<QComboBox>(d, "payeeAccountCombo")->setCurrentIndex(0);
        // Typed as key presses, so the field's input checks apply; setText would bypass a
        // validator.
        QTest::keyClicks(child<QLineEdit>(d, "amountEdit"), u"7"_s);
        child<QComboBox>(d, "purposeCombo")->setCurrentIndex(0);
        child<QLineEdit>(d, "remarkEdit")->setText(u"四月"_s);
        button(d, "okButton")->click();
        return int(QDialog::Rejected);
    });
    button(form, "newButton")->click();
    ASSERT_EQ(listRows(form).size(), 1);
    EXPECT_EQ(listRows(form)[0].mid(0, 2), (QStringList{u"1"_s, u"110000000001"_s}));
}

} // namespace
