// The main window and the shell's dialogs without the mouse: the six forms by Ctrl+1 to Ctrl+6
// from the menu, the focus inside the form shown, Tab kept inside the form, the exit question
// answered by Enter, and the small dialogs tabbing in reading order with the focus shown.
#include "DataRestoreDialog.h"
#include "KeyboardSupport.h"
#include "LoginDialogs.h"
#include "MainFrame.h"
#include "ModifyPasswordDialog.h"
#include "NavigationPanel.h"
#include "PictureButton.h"
#include "QtPrinters.h"
#include "ShellTestSupport.h"
#include "TempStore.h"
#include "WorkArea.h"
#include "WorkForms.h"
#include "XDialog.h"

#include <QAbstractItemView>
#include <QAction>
#include <QMenuBar>
#include <QTableView>
#include <QTest>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

class KeyboardMainWindow : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(ShowActive(&frame_)); }

    CFormDlg *panel() { return frame_.navigationView()->panel(); }
    // The form shown, -1 for the welcome page.
    int shownPage() {
        for (int i = 0; i < kFormCount; ++i) {
            if (frame_.workArea()->form(i)->isVisible())
                return i;
        }
        return -1;
    }
    QString buttonStates() {
        QString states;
        for (int i = 0; i < kFormCount; ++i)
            states += panel()->button(i)->isEnabled() ? u'1' : u'0';
        return states;
    }

    TempStore store_;
    ScriptedToolkit ui_;
    CMainFrame frame_;
};

// Each form has its menu entry with its key, shown in the menu; the key shows the form as its
// navigation button does and puts the focus on the form's first control.
TEST_F(KeyboardMainWindow, CtrlOneToSixShowTheFormsWithTheFocusInThem) {
    const char *const firstControls[kFormCount] = {"newButton",   "newButton",   "accountEdit",
                                                   "inBankRadio", "accountEdit", "purposeEdit"};
    for (const int i : {2, 0, 5, 1, 4, 3, 3}) {
        SCOPED_TRACE(i);
        QAction *action = frame_.formAction(i);
        ASSERT_NE(action, nullptr);
        EXPECT_EQ(action->text(), WorkFormName(i));
        EXPECT_EQ(action->shortcut(), QKeySequence(u"Ctrl+%1"_s.arg(i + 1)));
        EXPECT_EQ(action->shortcut().toString(QKeySequence::NativeText), u"Ctrl+%1"_s.arg(i + 1));
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget()
                                                    : static_cast<QWidget *>(&frame_),
                        Qt::Key(Qt::Key_1 + i), Qt::ControlModifier);
        DeliverPosted();
        EXPECT_EQ(shownPage(), i);
        QString states(kFormCount, u'1');
        states[i] = u'0';
        EXPECT_EQ(buttonStates(), states);
        EXPECT_EQ(ControlName(QApplication::focusWidget()), QString::fromLatin1(firstControls[i]));
        EXPECT_TRUE(frame_.workArea()->form(i)->isAncestorOf(QApplication::focusWidget()));
    }
    // The entries sit in a menu of their own, between 文件 and 客户服务.
    const QList<QAction *> menus = frame_.menuBar()->actions();
    ASSERT_EQ(menus.size(), 4);
    EXPECT_EQ(menus[1]->text(), u"视图(&V)"_s);
    EXPECT_EQ(menus[1]->menu()->actions().value(5), frame_.formAction(5));
}

// A click on a navigation button puts the focus into the form as well; the buttons themselves
// take no focus, so Tab walks the form's controls and comes back to the first.
TEST_F(KeyboardMainWindow, TabStaysInTheFormShown) {
    for (int i = 0; i < kFormCount; ++i)
        EXPECT_EQ(panel()->button(i)->focusPolicy(), Qt::NoFocus);
    panel()->button(2)->click();
    DeliverPosted();
    QWidget *form = frame_.workArea()->form(2);
    ASSERT_TRUE(form->isAncestorOf(QApplication::focusWidget()));
    const QList<QWidget *> walk = TabWalk(QApplication::focusWidget());
    EXPECT_EQ(ControlNames(walk), (QStringList{u"accountEdit"_s, u"nameEdit"_s, u"addButton"_s,
                                               u"importButton"_s, u"exportButton"_s, u"list"_s}));
}

TEST_F(KeyboardMainWindow, EnterInTheExitQuestionLeavesEscapeStays) {
    RealMessageBoxes boxes;
    boxes.press(RealMessageBoxes::Key::Escape);
    frame_.close();
    EXPECT_TRUE(frame_.isVisible());
    boxes.press(RealMessageBoxes::Key::Enter);
    frame_.close();
    EXPECT_FALSE(frame_.isVisible());
    ASSERT_EQ(boxes.shown().size(), 2);
    EXPECT_EQ(boxes.shown()[1].text, u"确定退出网上银行工具？"_s);
    EXPECT_EQ(boxes.shown()[1].enterKey, u"OK"_s);
}

// The shell's own dialogs: Tab in reading order, the first control focused and showing it.
TEST(KeyboardShellDialogs, TabInReadingOrderWithTheFocusShownFromTheStart) {
    TempStore store;
    const LegacyScrambleSettings legacy{};
    const std::function<std::unique_ptr<QDialog>()> makers[] = {
        [] { return std::make_unique<CSetupDlg>(); },
        [&] { return std::make_unique<CLoginDlg>(legacy); },
        [&] { return std::make_unique<CModifyPassWd>(legacy); },
        [] { return std::make_unique<CAboutDlg>(); },
        [] { return std::make_unique<CSJHF>(nullptr); },
    };
    for (const auto &make : makers) {
        const std::unique_ptr<QDialog> dialog = make();
        SCOPED_TRACE(dialog->metaObject()->className());
        ASSERT_TRUE(ShowActive(dialog.get()));
        QWidget *first = QApplication::focusWidget();
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(first, ReadingOrder(dialog.get()).value(0));
        // A default button is marked as such whether it has the focus or not; an empty list
        // has no row to mark.
        const auto *button = qobject_cast<QPushButton *>(first);
        const auto *list = qobject_cast<QAbstractItemView *>(first);
        if ((!button || !button->isDefault()) && (!list || list->model()->rowCount() > 0)) {
            EXPECT_TRUE(ShowsFocusFrame(first)) << ControlName(first).toStdString();
        }
        ExpectTabInReadingOrder(dialog.get());
    }
}

} // namespace

namespace {

// At the main window's size the instruction lists show the account numbers, the names and the
// amount without scrolling: the columns take the widths of their content, and the payee's bank
// and the columns of codes give up width first.
TEST(KeyboardColumns, ListsShowAccountsNamesAndAmountAtTheWindowsSize) {
    TempStore store;
    ScriptedToolkit ui;
    const QString account = u"6222021001122334455"_s; // 19 digits
    const QString company = u"北京云杉科技有限公司"_s;
    for (int i = 0; i < 3; ++i) {
        store.exec(u"insert into BatchTransferFile values('k%1','%2','%3','%2','%3',"
                   "'中国工商银行股份有限公司北京市分行营业部','102100099996','0','CNY',"
                   "'1234567.89','1','0','1','货款','十二月货款');"_s.arg(i)
                       .arg(account, company));
        store.exec(u"insert into SalaryExpenseFile values('%1','%2','1234567.89','十二月工资',"
                   "'p%3');"_s.arg(account, company)
                       .arg(i));
    }
    CMainFrame frame;
    ASSERT_TRUE(ShowActive(&frame));
    struct Case {
        int form;
        QList<int> whole; // columns shown whole: account numbers, amount
        QList<int> names; // columns shown, cut to no fewer than four characters
    };
    for (const Case &c : {Case{0, {0, 1, 5, 9}, {2, 6}}, Case{1, {0, 1, 3}, {2}}}) {
        SCOPED_TRACE(c.form);
        frame.formAction(c.form)->trigger();
        DeliverPosted();
        auto *list = frame.workArea()->form(c.form)->findChild<QTableView *>(u"list"_s);
        ASSERT_NE(list, nullptr);
        const int width = list->viewport()->width();
        QStringList widths;
        for (int column = 0; column < list->model()->columnCount(); ++column)
            widths.append(QString::number(list->columnWidth(column)));
        SCOPED_TRACE(u"viewport %1, columns %2"_s.arg(width).arg(widths.join(u' ')).toStdString());
        for (int row = 0; row < 3; ++row) {
            for (const int column : c.whole + c.names) {
                const QModelIndex cell = list->model()->index(row, column);
                const QRect rect = list->visualRect(cell);
                EXPECT_GE(rect.left(), 0) << column;
                EXPECT_LE(rect.right(), width) << column;
                if (c.whole.contains(column)) {
                    EXPECT_FALSE(IsCellTextCut(list, cell)) << column;
                }
            }
            for (const int column : c.names) {
                EXPECT_GE(list->columnWidth(column),
                          list->fontMetrics().horizontalAdvance(u"中中中中"_s))
                    << column;
            }
        }
    }
}

} // namespace
