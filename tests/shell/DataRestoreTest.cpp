// "数据恢复" in the running main window: after a step that replaced or emptied a table, the clerk
// puts every row back, with its key, and the form shows the rows at once.
#include "DataRestoreDialog.h"
#include "KeptCopies.h"
#include "ListRows.h"
#include "MainFrame.h"
#include "ScriptedToolkit.h"
#include "ShellTestSupport.h"
#include "SpreadsheetBridge.h"
#include "TempStore.h"
#include "WorkArea.h"
#include "WorkForms.h"

#include <QAction>
#include <QFile>
#include <QPushButton>
#include <QTableWidget>
#include <QTextStream>
#include <functional>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Runs "数据恢复" and restores the newest copy; `check` looks at the dialog first.
void RestoreNewest(CMainFrame &frame, ScriptedToolkit &ui,
                   const std::function<void(QDialog &)> &check = {}) {
    // Queued before the action is triggered at the end, since the dialog exists only while that
    // trigger runs and this handler has to drive it from inside.
    ui.answerModal([&](QDialog &dialog) {
        EXPECT_EQ(dialog.windowTitle(), u"数据恢复"_s);
        auto *list = dialog.findChild<QTableWidget *>(u"list"_s);
        auto *restore = dialog.findChild<QPushButton *>(u"restoreButton"_s);
        EXPECT_FALSE(restore->isEnabled()); // nothing chosen yet
        if (check)
            check(dialog);
        // Row 0 is taken as the newest copy, so a caller with several copies relies on the list
        // being ordered newest first.
        list->selectRow(0);
        EXPECT_TRUE(restore->isEnabled());
        // Both answers are queued before the click, in the order the messages come up, because the
        // click raises them while it runs.
        ui.answerMessage(MessageResult::Yes); // the question
        ui.answerMessage();                   // "数据恢复成功"
        restore->click();
        // The click has already restored the rows, so leaving with Rejected must not take them
        // back; the callers compare the tables afterwards.
        return int(QDialog::Rejected);
    });
    frame.restoreDataAction()->trigger();
}

QStringList listColumn(QWidget *form, int column) {
    return ListColumnTexts(*form->findChild<QTableView *>(u"list"_s), column);
}

// Each test fills the store first and only then creates the window, which is why the frame is a
// pointer. Being the last member, it is also destroyed first, while the store and the scripted
// answers still exist.
class DataRestore : public ::testing::Test {
protected:
    QWidget *form(int index) const { return frame_->workArea()->form(index); }
    void click(int index, const char *button) {
        form(index)->findChild<QPushButton *>(QLatin1String(button))->click();
    }

    TempStore store_;
    ScriptedToolkit ui_;
    std::unique_ptr<CMainFrame> frame_;
};

TEST_F(DataRestore, EveryPayeeComesBackWithItsKeyAfterTheWrongWorkbook) {
    store_.exec(u"insert into ReceiptAccountMaintain values('6001','甲',1,'','','k1'),"
                "('6002','乙',0,'102100099996','工行','k2'),('6003','丙',1,'','','k3');"_s);
    // Takes every column in rowid order, so the later comparison covers the keys k1 to k3 and the
    // order of the rows as well as the names.
    const auto payees = [&] {
        return store_.rows(u"select * from ReceiptAccountMaintain order by rowid;"_s);
    };
    const QList<QStringList> before = payees();
    frame_ = std::make_unique<CMainFrame>();

    // Last year's workbook, imported over this year's payees.
    const QString workbook = store_.path() + u"/old.xls"_s;
    ASSERT_EQ(WriteWorkbook(false, workbook, u"收款账户信息"_s, 0, {}, {},
                            {{0, {u"622200001111222209"_s, u"旧户"_s, u"1"_s, u""_s, u""_s}}}),
              0);
    ui_.answerFile(workbook);
    ui_.answerMessage(MessageResult::Yes); // replace the table
    ui_.answerMessage();                   // the summary
    click(PayeeAccountForm, "importButton");
    // Three rows have become one, which proves the import replaced the table; without this the
    // final comparison could pass with nothing restored.
    ASSERT_EQ(payees().size(), 1);

    RestoreNewest(*frame_, ui_, [](QDialog &dialog) {
        auto *list = dialog.findChild<QTableWidget *>(u"list"_s);
        // A failed ASSERT here leaves only this lambda, not the test; RestoreNewest then carries
        // on with the restore.
        ASSERT_EQ(list->rowCount(), 1);
        EXPECT_EQ(list->item(0, 1)->text(), u"导入 收款账户信息"_s);
        // The copy counts the three rows held before the import, not the single imported one.
        EXPECT_EQ(list->item(0, 2)->text(), u"3"_s);
    });
    EXPECT_EQ(payees(), before);
    // The form shows its list kind (in-bank) as the store holds it now.
    EXPECT_EQ(listColumn(form(PayeeAccountForm), 1), (QStringList{u"6001"_s, u"6003"_s}));
    const QStringList messages = ui_.messages();
    // Guards the index size() - 2 below. The restore's question and its success message are the
    // last two; earlier entries come from the import.
    ASSERT_GE(messages.size(), 2);
    EXPECT_TRUE(
        messages[messages.size() - 2].startsWith(u"确认恢复以下备份？\n导入 收款账户信息（"_s))
        << messages[messages.size() - 2].toStdString();
    EXPECT_EQ(messages.last(), u"数据恢复成功"_s);
}

TEST_F(DataRestore, DeleteAllOfBothListsIsUndone) {
    store_.exec(u"insert into BatchTransferFile(SERSEQ_NO,PAY_ACCTNO,AMOUNT) values"
                "('b1','7001','1.10'),('b2','7002','2.20');"
                "insert into SalaryExpenseFile values('8001','张三','3.00','','p1'),"
                "('8002','李四','4.00','','p2');"_s);
    // Joins both tables into one list, so the single comparison after the loop also shows that
    // restoring the second left the first intact.
    const auto tables = [&] {
        return store_.rows(u"select SERSEQ_NO, AMOUNT from BatchTransferFile order by rowid;"_s) +
               store_.rows(u"select serseq_no, amount from SalaryExpenseFile order by rowid;"_s);
    };
    const QList<QStringList> before = tables();
    frame_ = std::make_unique<CMainFrame>();
    struct Case {
        int form;
        QString step;
        QString totals;
    };
    // The totals come from the seeded amounts: 1.10 + 2.20 = 3.30 and 3.00 + 4.00 = 7.00. In the
    // second round the first round's copy may still be listed, so the check of the step in row 0
    // also tests the order.
    for (const Case &c :
         {Case{BatchTransferForm, u"全部删除 批量转账文件"_s, u"共2笔 合计3.30元"_s},
          Case{PayrollForm, u"全部删除 代发工资代报销"_s, u"共2笔 合计7.00元"_s}}) {
        SCOPED_TRACE(c.step.toStdString());
        form(c.form)->findChild<QTableView *>(u"list"_s)->selectRow(0);
        ui_.answerMessage(MessageResult::Yes); // "一旦清空,不能再进行恢复" and so on
        click(c.form, "deleteAllButton");
        ASSERT_TRUE(listColumn(form(c.form), 1).isEmpty());
        RestoreNewest(*frame_, ui_, [&](QDialog &dialog) {
            auto *list = dialog.findChild<QTableWidget *>(u"list"_s);
            EXPECT_EQ(list->item(0, 1)->text(), c.step);
            EXPECT_EQ(list->item(0, 3)->text(), c.totals);
        });
        EXPECT_EQ(listColumn(form(c.form), 1).size(), 2);
    }
    EXPECT_EQ(tables(), before);
}

TEST_F(DataRestore, TheDirectoryBeforeAnUpdateComesBack) {
    const auto directory = [&] {
        return store_.rows(u"select * from UnionPayBankInf order by rowid;"_s);
    };
    // Gives the first row a name of its own, so the restore has to bring back this very state of
    // the table.
    store_.exec(u"update UnionPayBankInf set BANKNAME='旧名' where rowid=1;"_s);
    const QList<QStringList> before = directory();
    frame_ = std::make_unique<CMainFrame>();
    const QString file = store_.path() + u"/banks.txt"_s;
    {
        // The inner block closes the file, and so flushes it, before the update reads it. Its text
        // starts with a UTF-8 byte order mark, and its first line reuses the first column of the
        // first stored row under the name NEW.
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write("\xEF\xBB\xBF" + before[0][0].toUtf8() + ",1,2,NEW,\n990000000013,1,2,A,\n");
    }
    ui_.answerFile(file);
    frame_->updateBankDirectoryAction()->trigger();
    // The update must have changed something, or the comparison after the restore would prove
    // nothing.
    ASSERT_NE(directory(), before);
    RestoreNewest(*frame_, ui_);
    EXPECT_EQ(directory(), before);
}

TEST_F(DataRestore, NoChoiceNoRestoreAndAnEmptyListSaysNothing) {
    frame_ = std::make_unique<CMainFrame>();
    ui_.answerModal([](QDialog &dialog) {
        EXPECT_EQ(dialog.findChild<QTableWidget *>(u"list"_s)->rowCount(), 0);
        EXPECT_FALSE(dialog.findChild<QPushButton *>(u"restoreButton"_s)->isEnabled());
        return int(QDialog::Rejected);
    });
    frame_->restoreDataAction()->trigger();
    // Opening the dialog with no copies and leaving it raises no message at all.
    EXPECT_TRUE(ui_.messages().isEmpty());
}

} // namespace
