// The remittance purpose form over a real temporary store: the text as the key of its rows (what
// the four maintenance forms do alike, with this form's one untrimmed field and its Modify in
// place, is in MaintenanceFormsTest.cpp).
#include "CHKYTWH.h"
#include "MaintenanceTestSupport.h"
#include "Toolkit.h"

namespace {

class PurposeForm : public ::testing::Test {
protected:
    void seed(const QStringList &purposes) {
        for (const QString &purpose : purposes)
            store.exec(u"insert into purpose values('%1');"_s.arg(purpose));
    }
    void open() {
        form.reset();
        form = std::make_unique<CHKYTWH>();
        c = ControlsOf(*form);
        field = form->findChild<QLineEdit *>(u"purposeEdit"_s);
        ASSERT_TRUE(field);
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

} // namespace
