// Both instruction lists and their dialogs with the keyboard: Enter in a question that deletes,
// replaces the table or writes what a check doubts answers 否 (through Qt's real message
// boxes); Tab leaves the lists and walks every dialog in reading order; an entry dialog shows its
// focus from the start and takes it back to its first field after each instruction; the urgency
// radios show what is stored.
#include "BatchTestSupport.h"
#include "CBankFilterDlg.h"
#include "CDFGZBXWJ.h"
#include "CPLZZWJMOD.h"
#include "KeyboardSupport.h"

#include <QDir>
#include <QRadioButton>
#include <functional>

using namespace Qt::StringLiterals;

namespace {

using Key = RealMessageBoxes::Key;

const QString kPayer = u"110000000001"_s;
// The Luhn sum shows the difference: the digits of this number add up to 30, a multiple of 10, and
// those of the next one to 31.
const QString kGoodCard = u"6250946000000016"_s;
const QString kBadCard = u"6250946000000017"_s; // one digit off
const QString kBank = u"102100099996"_s;

// Fills both lists with the data that provokes the questions: a payee and a payroll account whose
// card number fails its check, and repeated instructions in each list. Tests refer to these rows
// by position, so a change here shifts their indexes and counts.
class KeyboardInstructions : public BatchTest {
protected:
    void SetUp() override {
        addPayer(kPayer, u"甲公司"_s);
        // The in-bank payee has the failing card number and the out-of-bank one the good number.
        // An in-bank entry to index 0 therefore raises the card question.
        addPayee(kBadCard, u"李四"_s, 1);
        addPayee(kGoodCard, u"王五"_s, 0, kBank, u"某银行"_s);
        addPurpose(u"货款"_s);
        // Two repeated out-of-bank instructions, an in-bank one.
        addInstruction(batch(u"k1"_s, u"0"_s));
        // Differs from k1 in the key alone, which makes the two count as repeated when the upload
        // file is written.
        addInstruction(batch(u"k2"_s, u"0"_s));
        addInstruction(batch(u"k3"_s, u"1"_s));
        // The single payroll account also has the failing number, so a new payroll instruction
        // raises the same question.
        store.exec(
            u"insert into SalaryExpenseMaintenance values('%1','张三','p1');"_s.arg(kBadCard));
        for (const char *key : {"q1", "q2"})
            store.exec(
                u"insert into SalaryExpenseFile values('%1','王五','8.00','工资','%2');"_s.arg(
                    kGoodCard, QLatin1String(key)));
    }
    // A batch instruction: out-of-bank ("0", urgent) to kGoodCard, or in-bank ("1") to kBadCard.
    static QStringList batch(const QString &key, const QString &revType) {
        // Decides the payee, the bank and two of the flags together, so a row stays consistent:
        // out-of-bank has URGENT and FLAG2 at 1, in-bank has both at 0.
        const bool in = revType == u"1"_s;
        return {key,
                kPayer,
                u"甲公司"_s,
                in ? kBadCard : kGoodCard,
                in ? u"李四"_s : u"王五"_s,
                in ? u"TOLVA"_s : u"某银行"_s,
                in ? kOwnBankCode : kBank,
                revType,
                u"CNY"_s,
                u"100.00"_s,
                in ? u"0"_s : u"1"_s,
                u"0"_s,
                in ? u"0"_s : u"1"_s,
                u"货款"_s,
                u"备注"_s};
    }
    // Every instruction of both lists.
    QList<QStringList> everything() const {
        // Whole rows with their keys, from both tables. A row deleted and stored again under
        // another key would show up as a difference, and so would a change to the other list.
        return store.rows(u"select * from BatchTransferFile;"_s) +
               store.rows(u"select * from SalaryExpenseFile;"_s);
    }
};

// --- Questions ---------------------------------------------------------------------------------

struct QuestionCase {
    const char *what;
    QString question; // how the question begins
    // Must bring up exactly one question and use up the answers it queues; the loop at the end of
    // the test checks both.
    std::function<void(KeyboardInstructions &, RealMessageBoxes &, const QString &file)> ask;
};

TEST_F(KeyboardInstructions, EnterAnswersNoInEveryQuestionThatDeletesReplacesOrWritesDoubts) {
    // Gives the case a form of its own, which loads the rows from the store when it is made and is
    // gone before the tables are compared.
    const auto batchForm = [](const std::function<void(CPLZZWJ &)> &act) {
        CPLZZWJ form;
        act(form);
    };
    const auto payrollForm = [](const std::function<void(CDFGZBXWJ &)> &act) {
        CDFGZBXWJ form;
        act(form);
    };
    // The cases can share one set of rows because each is answered 否 and must leave the store as
    // it found it.
    const QuestionCase cases[] = {
        {"batch: delete one", u"确认删除此条信息？"_s,
         [&](KeyboardInstructions &, RealMessageBoxes &, const QString &) {
             batchForm([](CPLZZWJ &form) {
                 selectRow(form, 0);
                 button(form, "deleteButton")->click();
             });
         }},
        {"batch: delete all", u"确认要清空批量转账文件所有信息？"_s,
         [&](KeyboardInstructions &, RealMessageBoxes &, const QString &) {
             batchForm([](CPLZZWJ &form) { button(form, "deleteAllButton")->click(); });
         }},
        {"batch: import replaces every instruction", u"文件导入时原有数据将被全部清空"_s,
         [&](KeyboardInstructions &, RealMessageBoxes &boxes, const QString &file) {
             // The path is queued before the click, since the open dialog comes ahead of the
             // question. The file does not exist, and 否 must end the import before that matters.
             boxes.answerFile(file);
             batchForm([](CPLZZWJ &form) { button(form, "importButton")->click(); });
         }},
        {"batch: an upload file of repeated instructions", u"以下指令请核对:"_s,
         [&](KeyboardInstructions &, RealMessageBoxes &, const QString &) {
             // No file answer is queued: the doubt about k1 and k2 is raised before the save
             // dialog, and 否 ends the export there.
             batchForm([](CPLZZWJ &form) { button(form, "uploadButton")->click(); });
         }},
        {"batch: a new instruction with a card number that fails its check", u"卡号校验位不符"_s,
         [&](KeyboardInstructions &, RealMessageBoxes &boxes, const QString &) {
             boxes.answerModal([](QDialog &dialog) {
                 // Key presses need a shown, active window; without one the focus is not where the
                 // test expects it.
                 EXPECT_TRUE(ShowActive(&dialog));
                 child<QComboBox>(dialog, "payerAccountCombo")->setCurrentIndex(0);
                 child<QComboBox>(dialog, "payeeAccountCombo")->setCurrentIndex(0);
                 QTest::keyClicks(child<QLineEdit>(dialog, "amountEdit"), u"5"_s);
                 child<QComboBox>(dialog, "purposeCombo")->setCurrentIndex(0);
                 auto *remark = child<QLineEdit>(dialog, "remarkEdit");
                 remark->setText(u"货款"_s);
                 // Return in the remark starts storing, and the card question opens during this
                 // very key press. The Enter queued in boxes answers it, so the next line runs
                 // after the question has closed.
                 QTest::keyClick(remark, Qt::Key_Return);
                 // 否 keeps what the clerk entered.
                 EXPECT_EQ(remark->text(), u"货款"_s);
                 // Closes the dialog without storing, which leaves the tables equal to their state
                 // before the case.
                 return int(QDialog::Rejected);
             });
             batchForm([](CPLZZWJ &form) { button(form, "newButton")->click(); });
         }},
        {"payroll: delete one", u"确认删除此条信息？"_s,
         [&](KeyboardInstructions &, RealMessageBoxes &, const QString &) {
             payrollForm([](CDFGZBXWJ &form) {
                 selectRow(form, 0);
                 button(form, "deleteButton")->click();
             });
         }},
        {"payroll: delete all", u"确认要清空"_s,
         [&](KeyboardInstructions &, RealMessageBoxes &, const QString &) {
             payrollForm([](CDFGZBXWJ &form) {
                 selectRow(form, 0);
                 button(form, "deleteAllButton")->click();
             });
         }},
        {"payroll: import replaces every instruction", u"文件导入时原有数据将被全部清空"_s,
         [&](KeyboardInstructions &, RealMessageBoxes &boxes, const QString &file) {
             boxes.answerFile(file);
             payrollForm([](CDFGZBXWJ &form) { button(form, "importButton")->click(); });
         }},
        {"payroll: an upload file of repeated instructions", u"以下指令请核对:"_s,
         [&](KeyboardInstructions &, RealMessageBoxes &, const QString &) {
             payrollForm([](CDFGZBXWJ &form) { button(form, "uploadButton")->click(); });
         }},
        {"payroll: a new instruction with a card number that fails its check", u"卡号校验位不符"_s,
         [&](KeyboardInstructions &, RealMessageBoxes &boxes, const QString &) {
             // The payroll counterpart of the batch entry above: one account choice, an amount and
             // a remark, then Return brings up the card question.
             boxes.answerModal([](QDialog &dialog) {
                 EXPECT_TRUE(ShowActive(&dialog));
                 child<QComboBox>(dialog, "accountCombo")->setCurrentIndex(0);
                 QTest::keyClicks(child<QLineEdit>(dialog, "amountEdit"), u"5"_s);
                 auto *remark = child<QLineEdit>(dialog, "remarkEdit");
                 remark->setText(u"工资"_s);
                 QTest::keyClick(remark, Qt::Key_Return);
                 EXPECT_EQ(remark->text(), u"工资"_s);
                 return int(QDialog::Rejected);
             });
             payrollForm([](CDFGZBXWJ &form) { button(form, "newButton")->click(); });
         }},
    };
    // One path for both directions: an import must stop before reading it, and an export must stop
    // before creating it.
    const QString file = store.path() + u"/upload.xls"_s;
    for (const QuestionCase &c : cases) {
        SCOPED_TRACE(c.what);
        const QList<QStringList> before = everything();
        // New for each case, so that a question from one case is not counted in the next.
        RealMessageBoxes boxes;
        boxes.press(Key::Enter);
        c.ask(*this, boxes, file);
        ExpectOneQuestionAnsweredNo(boxes, c.question);
        EXPECT_EQ(everything(), before);
        EXPECT_FALSE(QFile::exists(file));
        // An answer left over would mean that a dialog the case prepared for did not open.
        EXPECT_TRUE(boxes.queueEmpty());
    }
}

// --- Tab ---------------------------------------------------------------------------------------

// The lists let go of Tab: Tab and Shift+Tab walk the form's controls in reading order, the list
// among them; the arrow keys move within the list.
TEST_F(KeyboardInstructions, TabLeavesTheListsAndArrowsMoveWithinThem) {
    CPLZZWJ batchForm;
    CDFGZBXWJ payrollForm;
    // The casts give the braced list a single element type; the two forms are different classes
    // and it could not be deduced otherwise.
    for (QWidget *form :
         {static_cast<QWidget *>(&batchForm), static_cast<QWidget *>(&payrollForm)}) {
        SCOPED_TRACE(form->metaObject()->className());
        ASSERT_TRUE(ShowActive(form));
        auto *list = child<QTableView>(*form, "list");
        // The step from row 0 to row 1 needs a second row; the fixture stores three batch and two
        // payroll instructions.
        ASSERT_GE(ListRowCount(*list), 2);
        selectRow(*form, 0);
        ExpectTabInReadingOrder(form);
        // The walk through the controls leaves the focus somewhere else, so it is put back on the
        // list before the arrow key is tried.
        list->setFocus();
        QTest::keyClick(list, Qt::Key_Down);
        EXPECT_EQ(list->currentIndex().row(), 1);
        // In Qt the current cell and the selection are separate things, and both have to follow
        // the arrow key.
        EXPECT_EQ(list->selectionModel()->selectedRows().value(0).row(), 1);
        QTest::keyClick(list, Qt::Key_Tab);
        EXPECT_NE(QApplication::focusWidget(), list);
        // Hidden so that the second form can become the active window in its turn.
        form->hide();
    }
}

TEST_F(KeyboardInstructions, TheBankLookupTabsInReadingOrderAndItsListLetsGo) {
    CBankFilterDlg lookup;
    ASSERT_TRUE(ShowActive(&lookup));
    // Category, province and city together lead to the bank that the fixture's base class puts
    // into the directory. The list fills from these choices alone, without a search button being
    // pressed.
    ASSERT_TRUE(ChooseEntry(child<QComboBox>(lookup, "categoryCombo"), u"中国农业银行"_s));
    ASSERT_TRUE(ChooseEntry(child<QComboBox>(lookup, "provinceCombo"), u"上海市"_s));
    ASSERT_TRUE(ChooseEntry(child<QComboBox>(lookup, "cityCombo"), u"上海市"_s));
    auto *list = child<QTableWidget>(lookup, "resultList");
    ASSERT_GE(list->rowCount(), 1);
    list->selectRow(0);
    ExpectTabInReadingOrder(&lookup);
}

// Every entry and edit dialog, in each of its states, walks its controls in reading order; a
// read-only field (the bank of an out-of-bank instruction) is no stop. The first control has
// the focus and shows it from the moment the dialog opens.
TEST_F(KeyboardInstructions, DialogsTabInReadingOrderWithTheFocusShownFromTheStart) {
    // Focus is read straight after the dialog is shown, before the Tab walk moves it. Comparing it
    // with the first control in reading order covers the start; the walk then covers the rest.
    const auto check = [](QDialog &dialog) {
        EXPECT_TRUE(ShowActive(&dialog));
        QWidget *first = QApplication::focusWidget();
        EXPECT_EQ(first, ReadingOrder(&dialog).value(0)) << ControlName(first).toStdString();
        EXPECT_TRUE(ShowsFocusFrame(first)) << ControlName(first).toStdString();
        ExpectTabInReadingOrder(&dialog);
    };
    {
        CPLZZWJ form;
        ui.answerModal([&](QDialog &dialog) {
            SCOPED_TRACE("batch entry, in-bank");
            check(dialog);
            SCOPED_TRACE("batch entry, out-of-bank, a bank chosen");
            radio(dialog, "outOfBankRadio")->click();
            child<QComboBox>(dialog, "payeeAccountCombo")->setCurrentIndex(0);
            // The field is enabled, so it is its read-only state that keeps it from being a Tab
            // stop, not a greyed-out one.
            EXPECT_TRUE(child<QLineEdit>(dialog, "bankNameEdit")->isEnabled());
            ExpectTabInReadingOrder(&dialog);
            return int(QDialog::Rejected);
        });
        button(form, "newButton")->click();
        // Row 0 is k1, out-of-bank, and row 2 is k3, in-bank, so the edit dialog is opened in both
        // of its states.
        for (const int row : {0, 2}) {
            SCOPED_TRACE(row == 0 ? "batch edit, out-of-bank" : "batch edit, in-bank");
            selectRow(form, row);
            ui.answerModal([&](QDialog &dialog) {
                check(dialog);
                return int(QDialog::Rejected);
            });
            button(form, "modifyButton")->click();
        }
    }
    CDFGZBXWJ form;
    ui.answerModal([&](QDialog &dialog) {
        SCOPED_TRACE("payroll entry");
        check(dialog);
        return int(QDialog::Rejected);
    });
    button(form, "newButton")->click();
    selectRow(form, 0);
    ui.answerModal([&](QDialog &dialog) {
        SCOPED_TRACE("payroll edit");
        check(dialog);
        return int(QDialog::Rejected);
    });
    button(form, "modifyButton")->click();
}

// After an instruction is stored the entry dialog is empty and the focus is back in its first
// field, where the next instruction starts; the keys alone enter one after another.
TEST_F(KeyboardInstructions, EntryDialogsTakeTheFocusBackToTheFirstFieldAfterEachInstruction) {
    {
        CPLZZWJ form;
        ui.answerModal([&](QDialog &dialog) {
            EXPECT_TRUE(ShowActive(&dialog));
            auto *payer = child<QComboBox>(dialog, "payerAccountCombo");
            // The second round starts without any preparation. It works only if storing the first
            // instruction emptied the fields and brought the focus back to the payer.
            for (int i = 0; i < 2; ++i) {
                EXPECT_EQ(QApplication::focusWidget(), payer);
                QTest::keyClick(payer, Qt::Key_Down); // the payer and its name
                // Keys go to whatever holds the focus, not to a named control. An extra or missing
                // Tab stop would send the later keys to the wrong field, which the check for
                // remarkEdit catches.
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab); // 行内
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down); // the payee
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab); // the amount
                QTest::keyClicks(QApplication::focusWidget(), u"12"_s);
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down); // the purpose
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
                EXPECT_EQ(ControlName(QApplication::focusWidget()), u"remarkEdit"_s);
                QTest::keyClicks(QApplication::focusWidget(), u"remark"_s);
                // Has to be queued before Return, because the question opens and is answered
                // within that key press.
                ui.answerMessage(MessageResult::Yes); // the payee's card number fails its check
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            }
            EXPECT_EQ(QApplication::focusWidget(), payer);
            return int(QDialog::Rejected);
        });
        button(form, "newButton")->click();
        // Three instructions from the fixture and two entered here.
        EXPECT_EQ(listRows(form).size(), 5);
    }
    CDFGZBXWJ form;
    ui.answerModal([&](QDialog &dialog) {
        EXPECT_TRUE(ShowActive(&dialog));
        auto *account = child<QComboBox>(dialog, "accountCombo");
        for (int i = 0; i < 2; ++i) {
            EXPECT_EQ(QApplication::focusWidget(), account);
            QTest::keyClick(account, Qt::Key_Down);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab); // the amount
            QTest::keyClicks(QApplication::focusWidget(), u"3"_s);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QTest::keyClicks(QApplication::focusWidget(), u"pay"_s);
            ui.answerMessage(MessageResult::Yes); // the card number fails its check
            // Payroll entry confirms a stored instruction with a message of its own, so each round
            // needs two answers where batch entry needs one.
            ui.answerMessage();                   // stored
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        }
        EXPECT_EQ(QApplication::focusWidget(), account);
        return int(QDialog::Rejected);
    });
    button(form, "newButton")->click();
    // Two payroll instructions from the fixture and two entered here.
    EXPECT_EQ(listRows(form).size(), 4);
}

// --- Urgency ----------------------------------------------------------------------------------

// In-bank instructions are stored as normal ("0", listed "普通"), and the greyed radios show
// "否". Out-of-bank the radios show the urgency chosen for out-of-bank instructions, "是" until
// the clerk picks "否".
TEST_F(KeyboardInstructions, UrgencyRadiosShowWhatIsStored) {
    // Emptied before the form loads, so that the instruction entered below is row 0 in both the
    // table and the list.
    store.exec(u"delete from BatchTransferFile;"_s);
    CPLZZWJ form;
    ui.answerModal([&](QDialog &dialog) {
        QRadioButton *urgent = radio(dialog, "urgentRadio");
        QRadioButton *normal = radio(dialog, "normalRadio");
        EXPECT_TRUE(normal->isChecked());
        EXPECT_FALSE(normal->isEnabled());
        child<QComboBox>(dialog, "payerAccountCombo")->setCurrentIndex(0);
        child<QComboBox>(dialog, "payeeAccountCombo")->setCurrentIndex(0);
        QTest::keyClicks(child<QLineEdit>(dialog, "amountEdit"), u"1"_s);
        child<QComboBox>(dialog, "purposeCombo")->setCurrentIndex(0);
        child<QLineEdit>(dialog, "remarkEdit")->setText(u"货款"_s);
        // Accepts the payee's failing card number; with 否 nothing would be stored and the checks
        // after the dialog would have no row.
        ui.answerMessage(MessageResult::Yes);
        button(dialog, "okButton")->click();

        radio(dialog, "outOfBankRadio")->click();
        EXPECT_TRUE(urgent->isChecked());
        // First round: 否 is picked out-of-bank, and it must still be there after a visit to
        // in-bank, instead of falling back to 是.
        normal->click();
        radio(dialog, "inBankRadio")->click();
        EXPECT_TRUE(normal->isChecked());
        radio(dialog, "outOfBankRadio")->click();
        EXPECT_TRUE(normal->isChecked()); // the clerk's choice for out-of-bank
        // Second round, with the opposite choice. Since 是 is now picked, the 否 seen in-bank can
        // come only from the switch itself and not from the clerk's choice.
        urgent->click();
        radio(dialog, "inBankRadio")->click();
        EXPECT_TRUE(normal->isChecked());
        EXPECT_FALSE(urgent->isEnabled());
        return int(QDialog::Rejected);
    });
    button(form, "newButton")->click();
    // Stops here if the count is wrong, because the next lines index the first row.
    ASSERT_EQ(instructions().size(), 1);
    EXPECT_EQ(instructions()[0][9], u"0"_s); // URGENT
    EXPECT_EQ(listRows(form)[0][8], u"普通"_s);

    // The edit dialog of that in-bank instruction shows "否" too.
    selectRow(form, 0);
    // Opened from the stored row, so the radios must be set from its REV_TYPE and urgency and not
    // from what was clicked in the entry dialog.
    ui.answerModal([&](QDialog &dialog) {
        EXPECT_TRUE(radio(dialog, "inBankRadio")->isChecked());
        EXPECT_TRUE(radio(dialog, "normalRadio")->isChecked());
        EXPECT_FALSE(radio(dialog, "normalRadio")->isEnabled());
        return int(QDialog::Rejected);
    });
    button(form, "modifyButton")->click();
}

} // namespace
