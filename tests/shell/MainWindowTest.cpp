#include "Application.h"
#include "MainFrame.h"
#include "NavigationPanel.h"
#include "PictureButton.h"
#include "QtPrinters.h"
#include "ScriptedToolkit.h"
#include "ShellTestSupport.h"
#include "TempStore.h"
#include "WorkArea.h"
#include "WorkForms.h"

#include <QAction>
#include <QMenuBar>
#include <QScrollBar>
#include <QStatusBar>
#include <QTableWidget>
#include <QTest>
#include <QToolBar>
#include <QWindow>
#include <functional>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class MainWindow : public ::testing::Test {
protected:
    MainWindow() { frame_.show(); }

    CFormDlg *panel() { return frame_.navigationView()->panel(); }
    CSubView *work() { return frame_.workArea(); }

    // Which buttons are enabled, "111111" for all six.
    QString buttonStates() {
        QString states;
        for (int i = 0; i < kFormCount; ++i)
            states += panel()->button(i)->isEnabled() ? u'1' : u'0';
        return states;
    }
    // Which page shows: -1 for the welcome page; fails when not exactly one shows.
    int shownPage() {
        QList<int> shown;
        if (work()->welcomePage()->isVisible())
            shown.append(-1);
        for (int i = 0; i < kFormCount; ++i) {
            if (work()->form(i)->isVisible())
                shown.append(i);
        }
        EXPECT_EQ(shown.size(), 1) << "pages shown: " << shown.size();
        return shown.value(0, -2);
    }
    void navigate(int formIndex) {
        panel()->button(formIndex)->click();
        DeliverPosted();
    }

    TempStore store_;
    ScriptedToolkit ui_;
    CMainFrame frame_;
};

TEST_F(MainWindow, OpensOnTheWelcomePageWithEveryButtonEnabled) {
    EXPECT_EQ(frame_.windowTitle(), u"TOLVA企业网上银行客户工具软件"_s);
    EXPECT_EQ(frame_.frameGeometry(), QRect(50, 50, 905, 660));
    EXPECT_EQ(shownPage(), -1);
    EXPECT_EQ(buttonStates(), u"111111"_s);
    // The forms that are part of the program, and titled pages for those still to come.
    const char *const forms[kFormCount] = {"CPLZZWJ", "CDFGZBXWJ", "CFKZHWH",
                                           "CSKZHWH", "CGZBXWH",   "CHKYTWH"};
    for (int i = 0; i < kFormCount; ++i) {
        EXPECT_EQ(panel()->button(i)->size(), QSize(68, 74));
        if (forms[i]) {
            EXPECT_STREQ(work()->form(i)->metaObject()->className(), forms[i]);
        } else {
            const auto *title = work()->form(i)->findChild<QLabel *>(u"titleLabel"_s);
            ASSERT_NE(title, nullptr);
            EXPECT_EQ(title->text(), WorkFormName(i));
        }
    }
    // No toolbar, no status bar: the menu and the panes only.
    EXPECT_TRUE(frame_.findChildren<QToolBar *>().isEmpty());
    EXPECT_EQ(frame_.findChild<QStatusBar *>(), nullptr);
}

TEST_F(MainWindow, NavigationShowsTheFormAndMarksItsButton) {
    panel()->button(PayerAccountForm)->click();
    // The click marks its button at once; the form follows through the posted messages.
    EXPECT_EQ(buttonStates(), u"110111"_s);
    EXPECT_EQ(shownPage(), -1);
    DeliverPosted();
    EXPECT_EQ(shownPage(), PayerAccountForm);
    EXPECT_EQ(buttonStates(), u"110111"_s);

    // The form keeps what it holds across switches: it is the same widget, never re-created.
    QWidget *payerForm = work()->form(PayerAccountForm);
    auto *field = new QLineEdit(payerForm);
    field->setText(u"6222021234"_s);
    navigate(BatchTransferForm);
    EXPECT_EQ(shownPage(), BatchTransferForm);
    EXPECT_EQ(buttonStates(), u"011111"_s);
    navigate(PayerAccountForm);
    EXPECT_EQ(shownPage(), PayerAccountForm);
    EXPECT_EQ(work()->form(PayerAccountForm), payerForm);
    EXPECT_EQ(field->text(), u"6222021234"_s);

    navigate(RemittancePurposeForm);
    EXPECT_EQ(shownPage(), RemittancePurposeForm);
    EXPECT_EQ(buttonStates(), u"111110"_s);
}

TEST_F(MainWindow, SwitchOutsideTheFormsShowsTheWelcomePage) {
    navigate(PayrollForm);
    work()->onSwitchForm(0, kFormCount);
    DeliverPosted();
    EXPECT_EQ(shownPage(), -1);
    // Nothing is posted on: the panel keeps the last mark until told otherwise.
    EXPECT_EQ(buttonStates(), u"101111"_s);
    panel()->onSwitchForm(0, -1);
    EXPECT_EQ(buttonStates(), u"111111"_s);
}

// The four items of the program and, for the keyboard, the six forms.
TEST_F(MainWindow, MenuHoldsItsFourItemsAndTheForms) {
    QStringList menus;
    for (QAction *menu : frame_.menuBar()->actions()) {
        QStringList items;
        for (QAction *item : menu->menu()->actions())
            items.append(item->text());
        menus.append(menu->text() + u": "_s + items.join(u", "_s));
    }
    EXPECT_EQ(menus,
              (QStringList{u"文件(&F): 密码修改, 退出(&X)"_s,
                           u"视图(&V): 批量转账文件, 代发工资代报销, 付款账户维护, "
                           u"收款账户维护, 工资报销名册维护, 汇款用途维护"_s,
                           u"客户服务: 联行号更新, 数据恢复"_s, u"帮助(&H): 关于 (&A)..."_s}));
    EXPECT_TRUE(frame_.updateBankDirectoryAction()->isEnabled());
    EXPECT_EQ(frame_.updateBankDirectoryAction()->objectName(), u"updateBankDirectoryAction"_s);
}

TEST_F(MainWindow, ClosingAsksFirstAndCancelKeepsEverything) {
    navigate(PayeeAccountForm);
    ui_.answerMessage(MessageResult::Cancel);
    frame_.exitAction()->trigger();
    EXPECT_TRUE(frame_.isVisible());
    EXPECT_EQ(shownPage(), PayeeAccountForm);
    const ScriptedToolkit::Prompt asked = ui_.lastMessage();
    EXPECT_EQ(asked.text, u"确定退出网上银行工具？"_s);
    EXPECT_EQ(asked.caption, Caption::of(u"退出程序"_s));
    EXPECT_EQ(asked.buttons, MessageButtons::OkCancel);

    ui_.answerMessage(MessageResult::Ok);
    EXPECT_TRUE(frame_.close());
    EXPECT_FALSE(frame_.isVisible());
    EXPECT_EQ(ui_.messages().size(), 2);
}

TEST_F(MainWindow, WindowStaysAtItsPlaceAndSize) {
    frame_.resize(400, 300);
    EXPECT_EQ(frame_.frameGeometry(), QRect(50, 50, 905, 660));
    frame_.showMinimized();
    frame_.showNormal();
    DeliverPosted();
    EXPECT_EQ(frame_.frameGeometry(), QRect(50, 50, 905, 660));
}

TEST_F(MainWindow, DividersArePaintedInTwoTonesAndCannotBeMoved) {
    DeliverPosted(); // the window's layout settles in its frame
    auto *splitter = qobject_cast<CMySplitter *>(frame_.centralWidget());
    ASSERT_NE(splitter, nullptr);
    const QRect navigation = frame_.navigationView()->geometry();
    EXPECT_EQ(navigation.width(), 100);
    EXPECT_EQ(work()->geometry().left(), 106);
    const QImage image = splitter->grab().toImage();
    const QRgb light = qRgb(238, 238, 238);
    const QRgb purple = qRgb(141, 0, 140);
    EXPECT_EQ(image.pixel(300, 1), light);
    EXPECT_EQ(image.pixel(300, 4), purple);
    EXPECT_EQ(image.pixel(101, 200), light);
    EXPECT_EQ(image.pixel(104, 200), purple);

    EXPECT_EQ(splitter->cursor().shape(), Qt::ArrowCursor);
    // Pressed and dragged through the window, as the mouse does it, so that whatever widget lies
    // under a divider gets the drag: neither divider moves, and neither pane.
    const QRect workPane = work()->geometry();
    QWindow *window = frame_.windowHandle();
    const QList<QPair<QPoint, QPoint>> drags = {{{103, 200}, {200, 200}}, {{300, 3}, {300, 100}}};
    for (const auto &[from, to] : drags) {
        QTest::mousePress(window, Qt::LeftButton, {}, splitter->mapTo(&frame_, from));
        QTest::mouseMove(window, splitter->mapTo(&frame_, (from + to) / 2));
        QTest::mouseMove(window, splitter->mapTo(&frame_, to));
        QTest::mouseRelease(window, Qt::LeftButton, {}, splitter->mapTo(&frame_, to));
        EXPECT_EQ(frame_.navigationView()->geometry(), navigation);
        EXPECT_EQ(work()->geometry(), workPane);
    }
}

// Every list of the work forms, shown as the clerk sees it: each form in turn in the work area.
void ForEachList(CMainFrame &frame, const std::function<void(int, QTableWidget &)> &check) {
    for (int i = 0; i < kFormCount; ++i) {
        frame.navigationView()->panel()->button(i)->click();
        DeliverPosted();
        for (QTableWidget *list : frame.workArea()->form(i)->findChildren<QTableWidget *>()) {
            SCOPED_TRACE(WorkFormName(i).toStdString() + " " + list->objectName().toStdString());
            check(i, *list);
        }
    }
}

TEST(WorkFormLists, NineteenDigitAccountShowsWholeAndEmptyListsDoNotScroll) {
    // The list widths are those of the original dialog font; in this font they must still hold
    // a 19-digit account number without cutting it off.
    {
        TempStore store;
        ScriptedToolkit ui;
        const QString account = u"6217000010001234567"_s;
        store.exec(u"insert into PayAccountMaintain values('%1','甲公司','k1');"
                   "insert into SalaryExpenseMaintenance values('%1','张三','k2');"
                   "insert into SalaryExpenseFile values('%1','张三','100.00','','k3');"
                   "insert into ReceiptAccountMaintain values('%1','乙公司',0,'','','k4');"
                   "insert into ReceiptAccountMaintain values('%1','丙公司',1,'','','k5');"
                   "insert into BatchTransferFile values('k6','%1','甲公司','%1','乙公司',"
                   "'','','0','RMB','100.00','0','','','','');"_s.arg(account));
        CMainFrame frame;
        frame.show();
        int accountColumns = 0;
        ForEachList(frame, [&](int, QTableWidget &list) {
            if (list.rowCount() == 0)
                return;
            for (int column = 0; column < list.columnCount(); ++column) {
                const QTableWidgetItem *header = list.horizontalHeaderItem(column);
                if (!header || !header->text().contains(u"账号"_s))
                    continue;
                ++accountColumns;
                // What the list itself needs to show the column's texts without eliding them.
                const int needed =
                    static_cast<const QAbstractItemView &>(list).sizeHintForColumn(column);
                EXPECT_GE(list.columnWidth(column), needed) << header->text().toStdString();
            }
        });
        EXPECT_GE(accountColumns, 3);
    }
    TempStore store;
    ScriptedToolkit ui;
    CMainFrame frame;
    frame.show();
    ForEachList(frame, [](int, QTableWidget &list) {
        EXPECT_EQ(list.rowCount(), 0);
        // The last column takes the rest of the list. Where the other columns alone are wider
        // than the list (the twelve columns of the batch transfers), the headers stay within
        // reach by scrolling.
        int others = 0;
        for (int column = 0; column + 1 < list.columnCount(); ++column)
            others += list.columnWidth(column);
        EXPECT_EQ(list.horizontalScrollBar()->isVisible(), others > list.viewport()->width());
    });
}

TEST(AppMenu, AboutBoxShowsProductAndVersion) {
    TempStore store;
    ScriptedToolkit ui;
    ASSERT_EQ(StoreFirstUser(u"admin"_s, u"a"_s), 0);
    ui.answerModal([](QDialog &login) {
        Find(login, "passwordEdit")->setText(u"a"_s);
        Click(login, "okButton");
        return login.result();
    });
    CVANTApp app({TestInstanceName(), std::nullopt});
    ASSERT_TRUE(app.InitInstance());
    ui.answerModal([](QDialog &about) {
        EXPECT_EQ(about.windowTitle(), u"关于 TOLVA-TOOL"_s);
        EXPECT_EQ(Find<QLabel>(about, "versionLabel")->text(),
                  u"云杉银行企业网上银行工具 版本1.0"_s);
        EXPECT_FALSE(Find<QLabel>(about, "iconLabel")->pixmap().isNull());
        EXPECT_TRUE(Find<QPushButton>(about, "okButton")->isDefault());
        Click(about, "okButton");
        return about.result();
    });
    app.mainFrame()->aboutAction()->trigger();
    EXPECT_EQ(ui.prompts().last().dialog, u"CAboutDlg"_s);
    EXPECT_EQ(ui.prompts().last().owner, app.mainFrame());
}

} // namespace
