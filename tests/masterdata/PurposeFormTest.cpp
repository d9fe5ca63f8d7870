// The remittance purpose form over a real temporary store: one untrimmed field, the text as the
// key of its rows, Modify in place without a reload.
#include "CHKYTWH.h"
#include "MaintenanceTestSupport.h"
#include "Toolkit.h"

namespace {

const QString kSpecialChars = u"|输入中包含特殊字符,请更改输入正确值"_s;

class PurposeForm : public ::testing::Test {
protected:
    void seed(const QStringList &purposes) {
        for (const QString &purpose : purposes)
            store.exec(u"insert into purpose values('%1');"_s.arg(purpose));
    }
    void open() {
        form.reset();
        form = std::make_unique<CHKYTWH>();
        field = form->findChild<QLineEdit *>(u"purposeEdit"_s);
        c.list = form->findChild<QTableWidget *>(u"list"_s);
        c.add = form->findChild<QPushButton *>(u"addButton"_s);
        c.remove = form->findChild<QPushButton *>(u"deleteButton"_s);
        c.modify = form->findChild<QPushButton *>(u"modifyButton"_s);
        c.reset = form->findChild<QPushButton *>(u"resetButton"_s);
        ASSERT_TRUE(field && c.list && c.add && c.remove && c.modify && c.reset);
    }
    QString enabledButtons() const {
        QStringList names;
        for (QPushButton *button : {c.add, c.remove, c.modify, c.reset}) {
            if (button->isEnabled())
                names.append(button->text());
        }
        return names.join(u' ');
    }
    void refuse(const char *operation) {
        store.exec(u"create trigger refuse_%1 before %1 on purpose "
                   "begin select raise(abort, 'refused'); end;"_s.arg(QLatin1String(operation)));
    }
    QStringList stored() const {
        QStringList result;
        for (const QStringList &row : store.rows(u"select purpose from purpose order by rowid"_s))
            result.append(row.value(0));
        return result;
    }
    QStringList shown() const { return MessagesWithCaptions(ui); }
    void modifyRow(int row, const QString &text) {
        c.list->selectRow(row);
        field->setText(text);
        ui.answerMessage(MessageResult::Yes);
        ui.answerMessage();
        c.modify->click();
    }

    TempStore store;
    ScriptedToolkit ui;
    std::unique_ptr<CHKYTWH> form;
    QLineEdit *field = nullptr;
    FormControls c;
};

TEST_F(PurposeForm, OpensWithTheStoredPurposesAndSelectionFillsTheField) {
    seed({u"货款"_s, u"工资"_s});
    open();
    EXPECT_EQ(c.headers(), (QStringList{u"序号"_s, u"汇款用途"_s}));
    EXPECT_EQ(c.rows(), (QList<QStringList>{{u"1"_s, u"货款"_s}, {u"2"_s, u"工资"_s}}));
    EXPECT_EQ(enabledButtons(), u"新增"_s);
    EXPECT_EQ(field->maxLength(), QLineEdit().maxLength()) << "no limit of its own";

    c.list->selectRow(1);
    EXPECT_EQ(field->text(), u"工资"_s);
    EXPECT_EQ(enabledButtons(), u"删除 修改 重置"_s);

    // Reset clears the field only.
    c.reset->click();
    EXPECT_TRUE(field->text().isEmpty());
    EXPECT_EQ(c.selectedRow(), 1);
    EXPECT_EQ(enabledButtons(), u"删除 修改 重置"_s);
    EXPECT_TRUE(ui.prompts().isEmpty());
}

TEST_F(PurposeForm, AddTakesTheTextAsTypedAndRefusesInOrder) {
    struct Case {
        QString text, message;
    };
    const QList<Case> cases = {
        {u""_s, u"|汇款用途不能为空"_s},     {u" 差旅费"_s, kSpecialChars},
        {u"差旅费 "_s, kSpecialChars},       {u"差旅费,餐费"_s, kSpecialChars},
        {u"货款"_s, u"|汇款用途已经存在"_s},
    };
    seed({u"货款"_s});
    open();
    for (const Case &test : cases) {
        SCOPED_TRACE(test.text.toStdString());
        ui.clearPrompts();
        field->setText(test.text);
        ui.answerMessage();
        c.add->click();
        EXPECT_EQ(shown(), QStringList{test.message});
        EXPECT_EQ(field->text(), test.text);
    }

    ui.clearPrompts();
    field->setText(u"差旅费（含餐费）"_s);
    c.add->click();
    EXPECT_TRUE(ui.prompts().isEmpty()) << "no message on success";
    EXPECT_TRUE(field->text().isEmpty());
    EXPECT_EQ(c.rows(), (QList<QStringList>{{u"1"_s, u"货款"_s}, {u"2"_s, u"差旅费（含餐费）"_s}}));
    EXPECT_EQ(stored(), (QStringList{u"货款"_s, u"差旅费（含餐费）"_s}));
}

TEST_F(PurposeForm, AddFailureKeepsTheField) {
    open();
    refuse("insert");
    field->setText(u"货款"_s);
    ui.answerMessage();
    c.add->click();
    EXPECT_EQ(shown(), QStringList{u"|汇款用途添加错误"_s});
    EXPECT_EQ(field->text(), u"货款"_s);
    EXPECT_EQ(c.list->rowCount(), 0);
}

// No duplicate test in Modify: two purposes become equal, and a Delete of either then deletes
// both stored rows, since the text is the key.
TEST_F(PurposeForm, ModifyCanMakeTwoEqualAndDeleteThenRemovesBoth) {
    seed({u"货款"_s, u"工资"_s, u"房租"_s});
    open();
    modifyRow(1, u"货款"_s);
    EXPECT_EQ(shown(), (QStringList{u"更新|确认更新此条信息？"_s, u"|修改汇款用途成功"_s}));
    EXPECT_EQ(stored(), (QStringList{u"货款"_s, u"货款"_s, u"房租"_s}));
    // Changed in place, numbers kept, the row selected again and the list focused.
    EXPECT_EQ(c.rows(),
              (QList<QStringList>{{u"1"_s, u"货款"_s}, {u"2"_s, u"货款"_s}, {u"3"_s, u"房租"_s}}));
    EXPECT_EQ(c.selectedRow(), 1);
    EXPECT_EQ(form->focusWidget(), c.list);
    EXPECT_TRUE(field->text().isEmpty());

    // The old text may be added again; the new one exists.
    ui.clearPrompts();
    c.list->clearSelection();
    field->setText(u"工资"_s);
    c.add->click();
    field->setText(u"货款"_s);
    ui.answerMessage();
    c.add->click();
    EXPECT_EQ(shown(), QStringList{u"|汇款用途已经存在"_s});
    EXPECT_EQ(stored(), (QStringList{u"货款"_s, u"货款"_s, u"房租"_s, u"工资"_s}));

    ui.clearPrompts();
    c.list->selectRow(0);
    ui.answerMessage(MessageResult::Yes);
    c.remove->click();
    EXPECT_EQ(shown(), QStringList{u"删除|删除选中数据，请核对并确认是否要继续？"_s});
    EXPECT_EQ(stored(), (QStringList{u"房租"_s, u"工资"_s}));
    EXPECT_EQ(c.rows(), (QList<QStringList>{{u"1"_s, u"房租"_s}, {u"2"_s, u"工资"_s}}));
    EXPECT_TRUE(field->text().isEmpty());
}

TEST_F(PurposeForm, ModifyAsksFirstAndTakesTheTextAsTyped) {
    seed({u"货款"_s, u"工资"_s});
    open();
    c.list->selectRow(0);
    field->setText(u" 货款"_s);
    ui.answerMessage(MessageResult::No);
    c.modify->click();
    EXPECT_EQ(shown(), QStringList{u"更新|确认更新此条信息？"_s});
    EXPECT_EQ(field->text(), u" 货款"_s);

    for (const QString &text : {u" 货款"_s, u""_s}) {
        ui.clearPrompts();
        modifyRow(0, text);
        EXPECT_EQ(shown(), (QStringList{u"更新|确认更新此条信息？"_s, kSpecialChars}));
        EXPECT_EQ(field->text(), text);
    }
    EXPECT_EQ(stored(), (QStringList{u"货款"_s, u"工资"_s}));
}

TEST_F(PurposeForm, FailedWritesAreToldAndKeepTheList) {
    seed({u"货款"_s, u"工资"_s});
    open();
    refuse("update");
    refuse("delete");
    modifyRow(1, u"奖金"_s);
    EXPECT_EQ(shown().value(1), u"|修改汇款用途失败"_s);
    EXPECT_TRUE(field->text().isEmpty());

    ui.clearPrompts();
    c.list->selectRow(1);
    ui.answerMessage(MessageResult::Yes);
    ui.answerMessage();
    c.remove->click();
    EXPECT_EQ(shown().value(1), u"|汇款用途删除错误"_s);
    EXPECT_EQ(c.rows(), (QList<QStringList>{{u"1"_s, u"货款"_s}, {u"2"_s, u"工资"_s}}));
    EXPECT_EQ(c.selectedRow(), 1);
    EXPECT_TRUE(field->text().isEmpty());
    EXPECT_EQ(stored(), (QStringList{u"货款"_s, u"工资"_s}));
}

} // namespace
