// Keyboard focus after Delete and Modify, which disable their own button: it stays on the list
// (on the first field once the list is empty) and never moves on to the next button of the row,
// where the next key press would start an import.
#include "CFKZHWH.h"
#include "CGZBXWH.h"
#include "MaintenanceTestSupport.h"

#include <QApplication>
#include <QTest>

namespace {

struct FocusCase {
    const char *what;
    int rows;          // records stored before the form opens
    bool modify;       // Modify, else Delete, of the first row
    bool listExpected; // the list keeps the focus, else the account field
};

const FocusCase kCases[] = {
    {"delete", 2, false, true},
    {"modify", 2, true, true},
    {"delete the last row", 1, false, false},
};

template <typename Form> void CheckFocusAfterCommands(const char *table) {
    for (const FocusCase &fc : kCases) {
        SCOPED_TRACE(fc.what);
        TempStore store;
        ScriptedToolkit ui;
        // Card numbers that pass their check: a Modify asks nothing more.
        const QStringList accounts{u"6222000011112009"_s, u"6222000011112017"_s};
        for (int i = 0; i < fc.rows; ++i)
            store.exec(u"insert into %1 values('%2','甲%3','k%3');"_s.arg(
                QLatin1String(table), accounts[i], QString::number(i)));
        Form form;
        const FormControls c = ControlsOf(form);
        form.show();
        QApplication::setActiveWindow(&form);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form));

        c.list->selectRow(0);
        QPushButton *command = fc.modify ? c.modify : c.remove;
        if (fc.modify)
            c.name->setText(u"乙"_s);
        ui.answerMessage(MessageResult::Yes);
        ui.answerMessage();
        command->setFocus();
        QTest::keyClick(command, Qt::Key_Space);

        EXPECT_TRUE(ui.queueEmpty()) << ui.messages().join(u' ').toStdString();
        EXPECT_FALSE(command->isEnabled());
        QWidget *expected = fc.listExpected ? static_cast<QWidget *>(c.list) : c.account;
        EXPECT_EQ(QApplication::focusWidget(), expected)
            << "focus on "
            << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : u"none"_s)
                   .toStdString();
    }
}

TEST(MaintenanceFocus, PayerAccountForm) {
    CheckFocusAfterCommands<CFKZHWH>("PayAccountMaintain");
}

TEST(MaintenanceFocus, PayrollPayeeForm) {
    CheckFocusAfterCommands<CGZBXWH>("SalaryExpenseMaintenance");
}

} // namespace
