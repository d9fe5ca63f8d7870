// Every clerk's operation that touches the store, run under a fault at every file operation in
// turn (see FaultLoop.h for what is checked after each run).
#include "Application.h"
#include "CBankFilterDlg.h"
#include "CDFGZBXWJ.h"
#include "CFKZHWH.h"
#include "CGZBXWH.h"
#include "CHKYTWH.h"
#include "CPLZZWJ.h"
#include "CSKZHWH.h"
#include "DataRestoreDialog.h"
#include "DeliveredDatabase.h"
#include "DirectoryUpdate.h"
#include "DirectoryUpdateCommand.h"
#include "FaultLoop.h"
#include "KeptCopies.h"
#include "LocalStore.h"
#include "ModifyPasswordDialog.h"
#include "SpreadsheetBridge.h"
#include "Statements.h"
#include "TextConversion.h"
#include "UpdateBankDirectory.h"

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTest>
#include <QTextStream>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

// --- Operations -------------------------------------------------------------------------------

enum class Outcome {
    Write,     // the rows are as before or as after
    Read,      // the rows never change; what is produced is whole or nothing, and then told
    Directory, // the old directory and a prefix of the file's lines
};

// Members are filled by position in the tables below: nine values, name to `produced`. The four
// after that have defaults and are set by name on a variable first, as for "login". A member added
// in the middle shifts the values in each table row.
struct Operation {
    // Also the source of the test's name: nameOf turns each character that is not a letter or
    // digit into '_', and gtest needs the results to differ, so two operations must not differ by
    // punctuation alone.
    const char *name;
    QString seed; // SQL run on the delivered store before the operation
    // The rows compared: the tables the operation may change, in rowid order, without the
    // record keys (a new key is drawn afresh in every run).
    QStringList tables;
    // Picks the branch of judge() that decides which end states are allowed, and which of the
    // checks of the reference run apply before the loop starts.
    Outcome outcome = Outcome::Write;
    // Makes the form or window the clerk works in; the fault is not armed yet.
    std::function<std::unique_ptr<QWidget>(AnsweringToolkit &)> open;
    // The clerk's operation, under the fault.
    std::function<void(QWidget &, AnsweringToolkit &)> act;
    // What the list shows, and the same texts as the store holds them; none: no list.
    std::function<QStringList(QWidget &)> listed;
    // The first column of this query is compared with `listed`, in the same order, so its "order
    // by" and its filter must match what the form shows. When it is empty, nothing is read.
    QString storedQuery;
    // What a reading operation produced (a file's rows, a result list); empty: nothing.
    std::function<QStringList(QWidget &, AnsweringToolkit &)> produced;
    // Where the rows cannot be compared as they are (a password hash has a new salt each time):
    // the state in other terms, taken in the store's folder; replaces `tables`.
    std::function<Snapshot()> state = {};
    // Messages that no fault may bring, as they would send the clerk after a wrong cause.
    QStringList forbidden = {};
    // A seed made when the test runs (a password hash); added to `seed`.
    std::function<QString()> seedLater = {};
    // Runs a step on the seeded template (its store file named), before the runs copy it.
    std::function<void()> prepare = {};
};

// gtest finds this by the argument's type when it prints a test's parameter; without it the
// parameter would be printed as raw bytes. It must stay in the namespace of Operation.
void PrintTo(const Operation &op, std::ostream *os) {
    *os << op.name;
}

// A missing widget is a test failure but does not stop the function, so the callers check for null
// themselves. The failure ends the fault loop after the run in which it happened.
template <typename T> T *find(QWidget &parent, const char *name) {
    T *widget = parent.findChild<T *>(QString::fromLatin1(name));
    EXPECT_NE(widget, nullptr) << name;
    return widget;
}

// The click runs the connected slots before it returns, including any modal dialog they open.
// Whatever the toolkit is to answer must therefore be set beforehand. A disabled button ignores
// the click.
void click(QWidget &parent, const char *name) {
    if (auto *b = find<QPushButton>(parent, name))
        b->click();
}

// After a fault the list may be empty; a row that the model lacks then leaves nothing selected,
// and the click that follows acts on no selection, as it would for a clerk.
void select(QWidget &form, int row) {
    if (auto *list = find<QTableView>(form, "list"))
        list->selectRow(row);
}

// Sets the text in one go, past any validator and without the textEdited signal. Use typeText
// where a field reacts to the keys themselves.
void setText(QWidget &parent, const char *name, const QString &text) {
    if (auto *edit = find<QLineEdit>(parent, name))
        edit->setText(text);
}

// Sends one key event per character, so validators and textEdited handlers see the text grow as
// under a clerk's hands. The field is emptied first, or the new amount would be typed onto the old
// one.
void typeText(QWidget &parent, const char *name, const QString &text) {
    if (auto *edit = find<QLineEdit>(parent, name)) {
        edit->clear();
        QTest::keyClicks(edit, text);
    }
}

// An index past the end is left out without a failure: under a fault the combo may have been
// filled with fewer entries or none, and the operation then has to cope with the missing choice.
void choose(QWidget &parent, const char *name, int index) {
    if (auto *combo = find<QComboBox>(parent, name); combo && index < combo->count())
        combo->setCurrentIndex(index);
}

// Chooses the entry with this text as a clerk does (which counts also for the current entry).
void chooseText(QWidget &parent, const char *name, const QString &text) {
    auto *combo = find<QComboBox>(parent, name);
    const int index = combo ? combo->findText(text) : -1;
    if (index < 0)
        return; // a list that could not be read lacks it
    // setCurrentIndex reports a change only when the index differs and does not send `activated`,
    // which Qt keeps for a choice by the user. The signal is therefore sent by hand on the next
    // line.
    combo->setCurrentIndex(index);
    emit combo->activated(index);
}

// For forms that need no arguments. The form is built before the fault is armed, so what its
// constructor reads from the store is not part of the operation under test.
template <typename Form> std::function<std::unique_ptr<QWidget>(AnsweringToolkit &)> opens() {
    return [](AnsweringToolkit &) { return std::make_unique<Form>(); };
}

// The rows of a workbook as "cell|cell|..." texts; empty when there is no readable file.
QStringList WorkbookRows(const QString &path, int columns) {
    // No file means that nothing was produced, which judge() accepts after a fault if a message
    // said so.
    if (!QFile::exists(path))
        return {};
    SheetRows rows;
    int used = 0;
    // A damaged file gives a list of one text, not an empty list. It thus differs both from the
    // reference rows and from "nothing", and judge() reports it as a part that was produced.
    if (ReadWorkbook(path, columns, rows, used) != 0)
        return {u"unreadable"_s};
    QStringList texts;
    for (const auto &[row, cells] : rows) {
        QStringList line;
        for (const auto &[column, text] : cells)
            line.append(text);
        texts.append(line.join(u'|'));
    }
    return texts;
}

// Pads the number to eight digits, which gives 18 in all: account(7) is 622200001100000007. None
// of these equals a seeded account, which all begin with 62220000000000.
QString account(int i) {
    return u"6222000011%1"_s.arg(i, 8, 10, QChar(u'0'));
}

// The workbooks that the imports read, in a folder of the test's own.
struct Workbooks {
    QTemporaryDir dir;
    QString payers, payees, payrollPayees, payroll, batch;

    // Makes 20 rows for each workbook. The two instruction files also carry their totals, "20" and
    // "20.00", which agree with 20 rows of "1.00"; change the loop's count or the amount and the
    // totals have to follow.
    Workbooks() {
        payers = dir.filePath(u"payers.xls"_s);
        payees = dir.filePath(u"payees.xls"_s);
        payrollPayees = dir.filePath(u"payroll-payees.xls"_s);
        payroll = dir.filePath(u"payroll.xls"_s);
        batch = dir.filePath(u"batch.xls"_s);
        std::map<int, RowList> two, five, payrollRows, batchRows;
        for (int i = 0; i < 20; ++i) {
            two[i] = {account(i), u"名%1"_s.arg(i)};
            five[i] = {account(i), u"名%1"_s.arg(i), u"1"_s, QString(), QString()};
            payrollRows[i] = {QString::number(i + 1), u"名%1"_s.arg(i), account(i), u"1.00"_s,
                              u"工资"_s};
            // The 14 cells stand in the order of the columns that instructionOperations() selects
            // from BatchTransferFile, from the payer's account to the remark.
            batchRows[i] = {u"622200009999888877"_s,
                            u"付款单位"_s,
                            account(i),
                            u"名%1"_s.arg(i),
                            u"云杉银行上海分行"_s,
                            u"102100000001"_s,
                            u"0"_s,
                            u"CNY"_s,
                            u"1.00"_s,
                            u"0"_s,
                            u"0"_s,
                            u"1"_s,
                            u"货款"_s,
                            u"备注"_s};
        }
        WriteWorkbook(false, payers, u"付款账号信息"_s, 0, {}, {}, two);
        WriteWorkbook(false, payees, u"收款账户信息"_s, 0, {}, {}, five);
        WriteWorkbook(false, payrollPayees, u"代发工资代报销"_s, 0, {}, {}, two);
        WriteWorkbook(true, payroll, u"代发工资代报销"_s, 0, u"20"_s, u"20.00"_s, payrollRows);
        WriteWorkbook(true, batch, u"批量转账文件"_s, 0, u"20"_s, u"20.00"_s, batchRows);
    }
};

// Built on the first call and then shared by the later runs, so that the thousands of runs of the
// loop do not write the files anew. The folder goes when the program ends.
Workbooks &workbooks() {
    static Workbooks books;
    return books;
}

// The bank directory file: 25 new banks and 5 that replace delivered ones (CP936 text).
struct DirectoryFile {
    QTemporaryDir dir;
    QString path;
    QList<QStringList> lines;

    DirectoryFile() {
        path = dir.filePath(u"banks.txt"_s);
        // Takes real bank numbers out of the delivered store, so that the first five lines of the
        // file meet rows that exist and the update has to replace them.
        const QList<QStringList> existing =
            StoreRows(deliveredTemplate(), u"select BANKNO from UnionPayBankInf limit 5;"_s);
        for (int i = 0; i < 30; ++i) {
            // The other 25 numbers are made up: line index 5 gives 999900000005. Both kinds are
            // needed, as directoryAfter() treats a replaced row and a new one differently.
            const QString number =
                i < 5 ? existing.value(i).value(0) : u"9999000%1"_s.arg(i, 5, 10, QChar(u'0'));
            // The fields are in the order of the columns of the `banks` query in
            // directoryOperations(). directoryAfter() joins them with '|' and compares them with
            // stored rows, so another order would match nothing.
            lines.append({number, u"103"_s, u"2900"_s, u"更新银行%1"_s.arg(i), u"1"_s});
        }
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        for (const QStringList &line : lines)
            file.write(WideToAnsi(line.join(u',')) + '\n');
    }

    static QString deliveredTemplate();
};

QString kSeedPayers = u"insert into PayAccountMaintain values('622200000000000901','旧甲','k1'),"
                      "('622200000000000902','旧乙','k2');"_s;
// Two payees of type 1 and one of type 0. The list check reads type 1 only, so a form that also
// showed the third row would fail.
QString kSeedPayees = u"insert into ReceiptAccountMaintain values"
                      "('622200000000000901','旧甲',1,'','','k1'),"
                      "('622200000000000902','旧乙',1,'','','k2'),"
                      "('622200000000000903','他行丙',0,'103290099999','农行测试支行','k3');"_s;
QString kSeedPayrollPayees =
    u"insert into SalaryExpenseMaintenance values('622200000000000901','旧甲','k1'),"
    "('622200000000000902','旧乙','k2');"_s;
QString kSeedPurposes = u"insert into purpose values('货款'),('工资');"_s;
// Each seed text ends with a semicolon, so that seeds can be joined with + into one script, as
// payrollSeed and batchSeed are.
QString kSeedPayroll =
    u"insert into SalaryExpenseFile values('622200000000000901','旧甲','1.00','旧','k1'),"
    "('622200000000000902','旧乙','2.00','旧','k2');"_s;
// In-bank instructions from the seeded payers to the seeded payees, with a seeded purpose.
QString kSeedBatch =
    u"insert into BatchTransferFile values('k1','622200000000000901','旧甲',"
    "'622200000000000901','旧甲','TOLVA','000000000000','1','CNY','1.00','0','0','0',"
    "'货款','旧'),('k2','622200000000000902','旧乙','622200000000000902','旧乙',"
    "'TOLVA','000000000000','1','CNY','2.00','0','0','0','货款','旧');"_s;
// The name fits the category and the city that "bank lookup search" chooses, so the search has a
// row to find.
QString kSeedBank =
    u"insert into UnionPayBankInf values('103290099999','103','2900','中国农业银行上海测试支行','');"_s;

// --- The master-data forms --------------------------------------------------------------------

const QString kPayerAccounts = u"select acctno from PayAccountMaintain order by rowid;"_s;
const QString kPayrollPayeeAccounts =
    u"select acctno from SalaryExpenseMaintenance order by rowid;"_s;
// Leaves out payees of other banks, because the list is compared with this query and not with the
// whole table.
const QString kInBankPayees =
    u"select REC_ACCTNO from ReceiptAccountMaintain where CUST_TYPE=1 order by rowid;"_s;

QStringList listColumn1(QWidget &form) {
    return ListColumn(form, "list", 1);
}

// The workbook is made when the first operation runs, not when the table of operations is.
std::function<void(QWidget &, AnsweringToolkit &)> importFrom(QString Workbooks::*path) {
    return [path](QWidget &form, AnsweringToolkit &ui) {
        // Set before the click, as the whole import runs inside it. The member pointer is applied
        // here, at run time, which is what delays the making of the workbooks.
        ui.openPath = workbooks().*path;
        click(form, "importButton");
    };
}

std::function<void(QWidget &, AnsweringToolkit &)> exportTo() {
    return [](QWidget &form, AnsweringToolkit &ui) {
        // The current folder is also where other operations here look for BankDB.db. fileRows()
        // reads the path back from ui.savePath, so the act has to run before `produced`, as it
        // does in runOnce().
        ui.savePath = QDir::current().filePath(u"export.xls"_s);
        click(form, "exportButton");
    };
}

std::function<QStringList(QWidget &, AnsweringToolkit &)> fileRows(int columns) {
    return
        [columns](QWidget &, AnsweringToolkit &ui) { return WorkbookRows(ui.savePath, columns); };
}

QList<Operation> masterDataOperations() {
    QList<Operation> ops;
    // The inner function copies both texts, because it is stored in the table and called long
    // after the references given to `add` are gone. It serves three forms, whose fields and
    // buttons have the same object names.
    const auto add = [](const QString &accountText, const QString &name) {
        return [=](QWidget &form, AnsweringToolkit &) {
            setText(form, "accountEdit", accountText);
            setText(form, "nameEdit", name);
            click(form, "addButton");
        };
    };
    // The row is selected before the name is set: a form that fills its fields from the selected
    // row would otherwise overwrite the new name. The new name differs from the seeded one, so the
    // reference run changes the rows.
    const auto modifyName = [](QWidget &form, AnsweringToolkit &) {
        select(form, 0);
        setText(form, "nameEdit", u"改名"_s);
        click(form, "modifyButton");
    };
    const auto deleteFirst = [](QWidget &form, AnsweringToolkit &) {
        select(form, 0);
        click(form, "deleteButton");
    };
    // In spite of the member's name `tables`, these are whole select statements. They name their
    // columns so that the record key, which differs from run to run, stays out of the comparison.
    const QStringList payers{u"select acctno,acctname from PayAccountMaintain order by rowid;"_s};
    const QStringList payees{u"select REC_ACCTNO,REC_ACCTNAME,CUST_TYPE,PUN_BANKNO,PUN_BANKNAME "
                             "from ReceiptAccountMaintain order by rowid;"_s};
    const QStringList payrollPayees{
        u"select acctno,acctname from SalaryExpenseMaintenance order by rowid;"_s};
    // The order of the values holds for the rows below as well: name, seed, compared rows,
    // outcome, form, act, list, query for the list, product. The empty last value means that a
    // writing operation produces nothing to compare.
    ops.append({"payer add",
                kSeedPayers,
                payers,
                Outcome::Write,
                opens<CFKZHWH>(),
                add(u"622200001111222233"_s, u"新付款人"_s),
                listColumn1,
                kPayerAccounts,
                {}});
    ops.append({"payer modify",
                kSeedPayers,
                payers,
                Outcome::Write,
                opens<CFKZHWH>(),
                modifyName,
                listColumn1,
                kPayerAccounts,
                {}});
    ops.append({"payer delete",
                kSeedPayers,
                payers,
                Outcome::Write,
                opens<CFKZHWH>(),
                deleteFirst,
                listColumn1,
                kPayerAccounts,
                {}});
    ops.append({"payer import",
                kSeedPayers,
                payers,
                Outcome::Write,
                opens<CFKZHWH>(),
                importFrom(&Workbooks::payers),
                listColumn1,
                kPayerAccounts,
                {}});
    // A reading operation still names its rows, as judge() checks that they did not change. The
    // two empty values switch off the list check, and fileRows(2) makes the exported workbook the
    // product.
    ops.append({"payer export",
                kSeedPayers,
                payers,
                Outcome::Read,
                opens<CFKZHWH>(),
                exportTo(),
                {},
                {},
                fileRows(2)});

    ops.append({"payee add",
                kSeedPayees,
                payees,
                Outcome::Write,
                opens<CSKZHWH>(),
                add(u"622200001111222233"_s, u"新收款人"_s),
                listColumn1,
                kInBankPayees,
                {}});
    ops.append({"payee modify",
                kSeedPayees,
                payees,
                Outcome::Write,
                opens<CSKZHWH>(),
                modifyName,
                listColumn1,
                kInBankPayees,
                {}});
    ops.append({"payee delete",
                kSeedPayees,
                payees,
                Outcome::Write,
                opens<CSKZHWH>(),
                deleteFirst,
                listColumn1,
                kInBankPayees,
                {}});
    ops.append({"payee import",
                kSeedPayees,
                payees,
                Outcome::Write,
                opens<CSKZHWH>(),
                importFrom(&Workbooks::payees),
                listColumn1,
                kInBankPayees,
                {}});
    // Read back with five columns, against two for payers and payroll payees, so that the bank
    // fields of a payee count as part of the product too.
    ops.append({"payee export",
                kSeedPayees,
                payees,
                Outcome::Read,
                opens<CSKZHWH>(),
                exportTo(),
                {},
                {},
                fileRows(5)});

    ops.append({"payroll payee add",
                kSeedPayrollPayees,
                payrollPayees,
                Outcome::Write,
                opens<CGZBXWH>(),
                add(u"622200001111222233"_s, u"新个人"_s),
                listColumn1,
                kPayrollPayeeAccounts,
                {}});
    ops.append({"payroll payee modify",
                kSeedPayrollPayees,
                payrollPayees,
                Outcome::Write,
                opens<CGZBXWH>(),
                modifyName,
                listColumn1,
                kPayrollPayeeAccounts,
                {}});
    ops.append({"payroll payee delete",
                kSeedPayrollPayees,
                payrollPayees,
                Outcome::Write,
                opens<CGZBXWH>(),
                deleteFirst,
                listColumn1,
                kPayrollPayeeAccounts,
                {}});
    ops.append({"payroll payee import",
                kSeedPayrollPayees,
                payrollPayees,
                Outcome::Write,
                opens<CGZBXWH>(),
                importFrom(&Workbooks::payrollPayees),
                listColumn1,
                kPayrollPayeeAccounts,
                {}});
    ops.append({"payroll payee export",
                kSeedPayrollPayees,
                payrollPayees,
                Outcome::Read,
                opens<CGZBXWH>(),
                exportTo(),
                {},
                {},
                fileRows(2)});

    const QStringList purposes{u"select purpose from purpose order by rowid;"_s};
    // The same text as in `purposes`, used for another check: that one compares the rows with
    // those before and after, this one compares the list on the screen with the store.
    const QString purposeTexts = u"select purpose from purpose order by rowid;"_s;
    ops.append({"purpose add",
                kSeedPurposes,
                purposes,
                Outcome::Write,
                opens<CHKYTWH>(),
                [](QWidget &form, AnsweringToolkit &) {
                    // A purpose that the seed lacks, so that adding it is no duplicate, and
                    // changing the first row to it is a real change.
                    setText(form, "purposeEdit", u"运费"_s);
                    click(form, "addButton");
                },
                listColumn1,
                purposeTexts,
                {}});
    ops.append({"purpose modify",
                kSeedPurposes,
                purposes,
                Outcome::Write,
                opens<CHKYTWH>(),
                [](QWidget &form, AnsweringToolkit &) {
                    select(form, 0);
                    setText(form, "purposeEdit", u"运费"_s);
                    click(form, "modifyButton");
                },
                listColumn1,
                purposeTexts,
                {}});
    ops.append({"purpose delete",
                kSeedPurposes,
                purposes,
                Outcome::Write,
                opens<CHKYTWH>(),
                deleteFirst,
                listColumn1,
                purposeTexts,
                {}});
    return ops;
}

// --- The instruction lists --------------------------------------------------------------------

QList<Operation> instructionOperations() {
    QList<Operation> ops;
    const QStringList batch{
        u"select PAY_ACCTNO,PAY_ACCTNAME,REV_ACCTNO,REV_ACCTNAME,CONTRACT_BANK_NAME,"
        "CONTRACT_BANK_NO,REV_TYPE,CURRENCY,AMOUNT,URGENT,FLAG1,FLAG2,PURPOSE,REMARK "
        "from BatchTransferFile order by rowid;"_s};
    const QStringList payroll{
        u"select acctno,acctname,amount,remark from SalaryExpenseFile order by rowid;"_s};
    const QString batchAccounts = u"select REV_ACCTNO from BatchTransferFile order by rowid;"_s;
    const QString payrollAccounts = u"select acctno from SalaryExpenseFile order by rowid;"_s;
    // The entry dialog picks payer, payee and purpose by index from its combos, so these tables
    // need rows too, beside the two instructions that the list shows.
    const QString batchSeed = kSeedPayers + kSeedPayees + kSeedPurposes + kSeedBatch;
    const QString payrollSeed = kSeedPayrollPayees + kSeedPayroll;
    // The column with the payee's account differs between the lists: 5 in the batch list and 1 in
    // the payroll list. Each has to go with the query that reads the same account from the store.
    const auto listed = [](int column) {
        return [column](QWidget &form) { return ListColumn(form, "list", column); };
    };
    const auto deleteFirst = [](QWidget &form, AnsweringToolkit &) {
        select(form, 0);
        click(form, "deleteButton");
    };
    const auto deleteAll = [](QWidget &form, AnsweringToolkit &) {
        select(form, 0);
        click(form, "deleteAllButton");
    };
    const auto upload = [](QWidget &form, AnsweringToolkit &ui) {
        ui.savePath = QDir::current().filePath(u"upload.xls"_s);
        click(form, "uploadButton");
    };

    // The entry dialog: in-bank, the first payer and payee, an amount and a purpose, "确定",
    // then the dialog is closed.
    const auto newBatch = [](QWidget &form, AnsweringToolkit &ui) {
        // Only stored here; it is run on the dialog that the click on "newButton" opens. It
        // therefore has to be set before that click.
        ui.modal = [](QDialog &dialog) {
            choose(dialog, "payerAccountCombo", 0);
            choose(dialog, "payeeAccountCombo", 0);
            typeText(dialog, "amountEdit", u"12.34"_s);
            choose(dialog, "purposeCombo", 0);
            setText(dialog, "remarkEdit", u"备注"_s);
            click(dialog, "okButton");
            // Answers as a clerk who leaves the dialog after entering one instruction. The
            // instruction has to be stored all the same, or the reference run would show no
            // change; modifyAmount answers Accepted instead.
            return int(QDialog::Rejected);
        };
        click(form, "newButton");
    };
    // The edit dialog of either list: the amount of the first instruction changes.
    const auto modifyAmount = [](QWidget &form, AnsweringToolkit &ui) {
        ui.modal = [](QDialog &dialog) {
            // Differs from both seeded first amounts, '1.00' in either table, so the change shows
            // in the compared rows. It has one decimal, so the form is given an amount that is not
            // in the two-decimal form of the seeds.
            typeText(dialog, "amountEdit", u"48000.5"_s);
            click(dialog, "okButton");
            return int(QDialog::Accepted);
        };
        select(form, 0);
        click(form, "modifyButton");
    };
    ops.append({"batch new",
                batchSeed,
                batch,
                Outcome::Write,
                opens<CPLZZWJ>(),
                newBatch,
                listed(5),
                batchAccounts,
                {}});
    ops.append({"batch modify",
                batchSeed,
                batch,
                Outcome::Write,
                opens<CPLZZWJ>(),
                modifyAmount,
                listed(5),
                batchAccounts,
                {}});
    ops.append({"batch delete",
                batchSeed,
                batch,
                Outcome::Write,
                opens<CPLZZWJ>(),
                deleteFirst,
                listed(5),
                batchAccounts,
                {}});
    ops.append({"batch delete all",
                batchSeed,
                batch,
                Outcome::Write,
                opens<CPLZZWJ>(),
                deleteAll,
                listed(5),
                batchAccounts,
                {}});
    // "数据恢复" after a delete all: the instructions come back, and what the restore replaced
    // (none) is kept, together or not at all.
    Operation restore{"batch restore",
                      batchSeed,
                      batch,
                      Outcome::Write,
                      [](AnsweringToolkit &) { return std::make_unique<CSJHF>(nullptr); },
                      [](QWidget &dialog, AnsweringToolkit &) {
                          // Takes the first entry offered, which is the one that `prepare` below
                          // has made.
                          select(dialog, 0);
                          click(dialog, "restoreButton");
                      },
                      {},
                      {},
                      {}};
    // Runs once on the template and not in each run. The state "before" is therefore the emptied
    // list, and the state "after" has the two seeded instructions again. No fault is armed yet, so
    // the kept copy to restore from is made undisturbed.
    restore.prepare = [] {
        ExecKeptWrite({KeptTable::BatchTransferFile, KeptStep::DeleteAll},
                      Sql::BatchTransferFile::DeleteAll, WriteOp::Delete,
                      TableKind::BatchTransferFile, {});
    };
    ops.append(restore);
    // Fourteen columns are read back, the whole instruction, so a file with a column cut off does
    // not pass for the reference.
    ops.append({"batch upload file",
                batchSeed,
                batch,
                Outcome::Read,
                opens<CPLZZWJ>(),
                upload,
                {},
                {},
                fileRows(14)});
    ops.append({"batch import",
                batchSeed,
                batch,
                Outcome::Write,
                opens<CPLZZWJ>(),
                importFrom(&Workbooks::batch),
                listed(5),
                batchAccounts,
                {}});

    // The counterpart of newBatch for payroll, with one account combo. The account comes from
    // kSeedPayrollPayees, which is why payrollSeed holds that table as well.
    const auto newPayroll = [](QWidget &form, AnsweringToolkit &ui) {
        ui.modal = [](QDialog &dialog) {
            choose(dialog, "accountCombo", 0);
            typeText(dialog, "amountEdit", u"12.34"_s);
            setText(dialog, "remarkEdit", u"工资"_s);
            click(dialog, "okButton");
            return int(QDialog::Rejected);
        };
        click(form, "newButton");
    };
    ops.append({"payroll new",
                payrollSeed,
                payroll,
                Outcome::Write,
                opens<CDFGZBXWJ>(),
                newPayroll,
                listed(1),
                payrollAccounts,
                {}});
    ops.append({"payroll modify",
                payrollSeed,
                payroll,
                Outcome::Write,
                opens<CDFGZBXWJ>(),
                modifyAmount,
                listed(1),
                payrollAccounts,
                {}});
    ops.append({"payroll delete",
                payrollSeed,
                payroll,
                Outcome::Write,
                opens<CDFGZBXWJ>(),
                deleteFirst,
                listed(1),
                payrollAccounts,
                {}});
    ops.append({"payroll delete all",
                payrollSeed,
                payroll,
                Outcome::Write,
                opens<CDFGZBXWJ>(),
                deleteAll,
                listed(1),
                payrollAccounts,
                {}});
    ops.append({"payroll upload file",
                payrollSeed,
                payroll,
                Outcome::Read,
                opens<CDFGZBXWJ>(),
                upload,
                {},
                {},
                fileRows(5)});
    ops.append({"payroll import",
                payrollSeed,
                payroll,
                Outcome::Write,
                opens<CDFGZBXWJ>(),
                importFrom(&Workbooks::payroll),
                listed(1),
                payrollAccounts,
                {}});
    return ops;
}

// --- The bank directory -----------------------------------------------------------------------

DirectoryFile &directoryFile() {
    // Made at the first use, within a test, since its constructor reads the delivered store;
    // building the table of operations must not need it.
    static DirectoryFile file;
    return file;
}

// Both statics are made once per program. `dir` stands first, so the folder exists when the
// function below fills it and outlives the path. A failed delivery is reported in the test that
// happened to call this first.
QString DirectoryFile::deliveredTemplate() {
    static QTemporaryDir dir;
    static const QString path = [] {
        const QString file = dir.filePath(u"delivered.db"_s);
        const DeliveryResult result = CreateDeliveredDatabase(file, false);
        EXPECT_TRUE(result.ok) << result.error.toStdString();
        return file;
    }();
    return path;
}

QList<Operation> directoryOperations() {
    QList<Operation> ops;
    const QStringList banks{
        u"select BANKNO,BANKTYPE,CITYCODE,BANKNAME,SIT from UnionPayBankInf order by rowid;"_s};
    // A plain widget is enough as the owner: the update is called directly, with no form or list
    // around it, so the list values stay empty.
    ops.append({"directory update (menu)",
                QString(),
                banks,
                Outcome::Directory,
                [](AnsweringToolkit &) { return std::make_unique<QWidget>(); },
                [](QWidget &owner, AnsweringToolkit &ui) {
                    ui.openPath = directoryFile().path;
                    UpdateBankDirectory(&owner, 60000);
                },
                {},
                {},
                {}});
    ops.append({"directory update (bankdb)",
                QString(),
                banks,
                Outcome::Directory,
                [](AnsweringToolkit &) { return std::make_unique<QWidget>(); },
                [](QWidget &, AnsweringToolkit &ui) {
                    QString out;
                    QString err;
                    QTextStream outStream(&out);
                    QTextStream errStream(&err);
                    RunDirectoryUpdate(QDir::current().filePath(u"BankDB.db"_s),
                                       directoryFile().path, outStream, errStream);
                    // Clears the chosen store file, as the test body does after `prepare`, so that
                    // this run's copy is not carried over into the next one, which has a copy of
                    // its own.
                    SetStoreFile(QString());
                    // What the command printed counts as told, as a message would.
                    outStream.flush();
                    errStream.flush();
                    // One message per printed line, because judge() compares whole messages with
                    // those of the reference run. It also finds the line at which the update
                    // stopped by "stopped=" or "line N:" in these texts.
                    for (const QString &line : (out + err).split(u'\n', Qt::SkipEmptyParts))
                        ui.shown.append({line, MessageButtons::Ok});
                },
                {},
                {},
                {}});
    ops.append(
        {"bank lookup search",
         kSeedBank,
         banks,
         Outcome::Read,
         [](AnsweringToolkit &) { return std::make_unique<CBankFilterDlg>(); },
         [](QWidget &dialog, AnsweringToolkit &) {
             // From the wider choice to the narrower one, as a clerk would. No button is pressed:
             // the choices alone have to fill the result list. If a fault left a combo without the
             // entry, the list stays empty and a message has to say why.
             chooseText(dialog, "categoryCombo", u"中国农业银行"_s);
             chooseText(dialog, "provinceCombo", u"上海市"_s);
             chooseText(dialog, "cityCombo", u"上海市"_s);
         },
         {},
         {},
         [](QWidget &dialog, AnsweringToolkit &) { return ListColumn(dialog, "resultList", 1); }});
    return ops;
}

// --- Set-up, login and password change --------------------------------------------------------

const QString kPassword = u"123456"_s;
const QString kNewPassword = u"654321"_s;

// The stored form of kPassword that the last seed wrote.
QString &seededHash() {
    // Shared by storedUser(), which writes it, and acceptedPassword(), which compares it with the
    // store. It has to be the very text that was stored, as hashing the same password again gives
    // another one.
    static QString hash;
    return hash;
}

// Called once per test through `seedLater`, so all runs of a test start from the same hash, the
// one in the template.
QString storedUser() {
    seededHash() = MakePasswordHash(kPassword);
    return u"insert into userinfo values(1,'admin','%1');"_s.arg(seededHash());
}

// Types the password into the set-up or login dialog and presses "确定"; the dialog's result is
// the clerk's outcome (a dialog that stayed open is then left with "取消").
int enterPassword(QDialog &dialog) {
    setText(dialog, "passwordEdit", kPassword);
    // Looked up directly and not through find(), which would count the field's absence as a
    // failure: the login dialog has none.
    if (dialog.findChild<QLineEdit *>(u"confirmEdit"_s))
        setText(dialog, "confirmEdit", kPassword);
    click(dialog, "okButton");
    // A dialog that took the password has set its result to Accepted. One that refused still has
    // the initial 0, which is Rejected, and that is the "取消" of the clerk.
    return dialog.result();
}

// The program's start-up: the set-up or the login, then the main window.
void startUp(QWidget &window, AnsweringToolkit &ui) {
    // Has to stand before InitInstance, which opens the set-up or login dialog and returns when it
    // is done.
    ui.modal = enterPassword;
    // The process number keeps test programs that run at the same time apart. Within one program
    // the name repeats, which works because `app` is destroyed at the end of each start-up.
    CVANTApp app(StartupOptions{u"tolva-fault-loop-%1"_s.arg(QCoreApplication::applicationPid()),
                                std::nullopt});
    // `act` returns nothing, so the result travels to started() as a property of the window.
    window.setProperty("started", app.InitInstance());
}

QStringList started(QWidget &window, AnsweringToolkit &) {
    return window.property("started").toBool() ? QStringList{u"main window"_s} : QStringList{};
}

// Which password the store holds: the seeded one as it was written, or the new one (a hash takes
// its time, so the new one is only tried when the stored text changed).
Snapshot acceptedPassword() {
    // Read straight from the file and not through the program's own check, so that an unchanged
    // password is recognised by its text without hashing.
    const QList<QStringList> rows =
        StoreRows(QDir::current().filePath(u"BankDB.db"_s), u"select pass_word from userinfo;"_s);
    if (rows.size() == 1 && rows[0].value(0) == seededHash())
        return {kPassword};
    // Gives "654321" after a completed change. "?" stands for a store that takes neither password
    // or holds no single user; it equals neither the state before nor the one after, so judge()
    // fails the run.
    return {VerifyPassword(kNewPassword, std::nullopt).accepted ? kNewPassword : u"?"_s};
}

QList<Operation> shellOperations() {
    QList<Operation> ops;
    const QStringList users{u"select id,user_name from userinfo order by rowid;"_s};
    const auto window = [](AnsweringToolkit &) { return std::make_unique<QWidget>(); };
    // Without a seed there is no user, so the start-up has to create one; the appearance of that
    // row is the change that the reference run must show.
    ops.append({"first-run set-up", QString(), users, Outcome::Write, window, startUp, {}, {}, {}});
    // A login writes no user row, hence Read: its product is the opened main window, which must be
    // there or be missing with a message.
    Operation login{"login", QString(), users, Outcome::Read, window, startUp, {}, {}, started};
    login.forbidden = {u"密码错误"_s};
    login.seedLater = storedUser;
    ops.append(login);
    Operation change{"password change",
                     QString(),
                     {},
                     Outcome::Write,
                     window,
                     [](QWidget &owner, AnsweringToolkit &) {
                         // Built inside the operation, unlike the other forms, so the fault also
                         // covers what the dialog does while it is constructed. It is driven by
                         // its widgets and not run as a modal dialog.
                         CModifyPassWd dialog(std::nullopt, &owner);
                         setText(dialog, "oldPasswordEdit", kPassword);
                         setText(dialog, "newPasswordEdit", kNewPassword);
                         setText(dialog, "confirmEdit", kNewPassword);
                         click(dialog, "changeButton");
                     },
                     {},
                     {},
                     {}};
    change.state = acceptedPassword;
    change.forbidden = {u"原密码输入错误"_s};
    change.seedLater = storedUser;
    ops.append(change);
    return ops;
}

// --- The loop ---------------------------------------------------------------------------------

struct RunResult {
    QString integrity;
    QString keptIntegrity; // of the kept file, when there is one
    Snapshot state;
    Snapshot kept; // the kept copies
    QList<AnsweringToolkit::Shown> shown;
    QStringList listed;
    QStringList stored;
    QStringList produced;
    // False when the operation ended before its n-th file operation of the kind; the loop then
    // goes on to the next plan.
    bool met = false;
};

QStringList texts(const QList<AnsweringToolkit::Shown> &shown) {
    QStringList result;
    for (const auto &s : shown)
        result.append(s.text);
    return result;
}

// One run on a fresh copy of the template, so no run sees what an earlier one wrote. Without a
// fault it gives the reference. The copy and the toolkit are declared before the window and so
// outlive it.
RunResult runOnce(const Operation &op, const QString &templateFile,
                  std::optional<std::pair<FaultPlan, int>> fault) {
    RunResult result;
    StoreCopy copy(templateFile);
    AnsweringToolkit ui;
    {
        // Opened before arming: the n-th file operation is counted from the start of the clerk's
        // act, and not from the reads that fill the form.
        std::unique_ptr<QWidget> window = op.open(ui);
        if (fault)
            FaultVfs::Arm(fault->first.kind, fault->second, fault->first.persistent);
        op.act(*window, ui);
        // Disarmed before anything is read back, or a fault not yet met, or one that persists,
        // would strike the checks and not the operation.
        FaultVfs::Disarm();
        result.met = fault && FaultVfs::Met();
        // Read while the window still exists, and after the act, so this is the list as the clerk
        // would see it at the end.
        if (op.listed)
            result.listed = op.listed(*window);
        if (op.produced)
            result.produced = op.produced(*window, ui);
    }
    // Checked after the block has destroyed the window, so that anything it still did to the store
    // while closing is included.
    result.integrity = IntegrityCheck(copy.file());
    if (QFile::exists(copy.path() + u"/BankDB.kept"_s))
        result.keptIntegrity = IntegrityCheck(copy.path() + u"/BankDB.kept"_s);
    // `state` functions such as acceptedPassword() look for BankDB.db in the current folder, so
    // they have to run while `copy` is alive.
    result.state = op.state ? op.state() : TakeSnapshot(copy.file(), op.tables);
    result.kept = KeptSnapshot(copy.path());
    if (!op.storedQuery.isEmpty()) {
        for (const QStringList &row : StoreRows(copy.file(), op.storedQuery))
            result.stored.append(row.value(0));
    }
    result.shown = ui.shown;
    return result;
}

// The directory rows after the first `k` lines of the file.
Snapshot directoryAfter(const Snapshot &before, int k) {
    // Builds the expected rows by hand: k = 0 gives the old directory, k = 5 the same number of
    // rows with five replaced, k = 6 one row more at the end. A replaced row keeps its place,
    // since the rows are compared in rowid order.
    Snapshot state = before;
    for (int i = 0; i < k; ++i) {
        const QStringList &line = directoryFile().lines[i];
        const QString row = line.join(u'|');
        // The separator belongs to the prefix, so that a number is matched as a whole and not as
        // the beginning of a longer one.
        const QString prefix = line[0] + u'|';
        const auto it = std::find_if(state.begin(), state.end(),
                                     [&](const QString &r) { return r.startsWith(prefix); });
        if (it != state.end())
            *it = row;
        else
            state.append(row);
    }
    return state;
}

// A step and its kept copy are one: the rows as before go with the copies as before, the rows as
// after with the copies as after.
void judgeKept(const RunResult &run, const RunResult &reference, const Snapshot &before,
               const Snapshot &keptBefore) {
    // Empty when the run left no kept file, in which case there is nothing to check.
    if (!run.keptIntegrity.isEmpty()) {
        EXPECT_EQ(run.keptIntegrity, u"ok"_s) << "the kept file";
    }
    // Each branch asks for one state and excludes the other, so a run that matches neither is
    // passed over here; judge() reports it.
    if (run.state == before && run.state != reference.state) {
        EXPECT_EQ(run.kept, keptBefore) << "a copy without its step";
    } else if (run.state == reference.state && run.state != before) {
        EXPECT_EQ(run.kept, reference.kept) << "a step without its copy";
    }
}

void judge(const Operation &op, const RunResult &run, const RunResult &reference,
           const Snapshot &before, const Snapshot &keptBefore) {
    EXPECT_EQ(run.integrity, u"ok"_s);
    if (op.outcome == Outcome::Write)
        judgeKept(run, reference, before, keptBefore);
    const QStringList referenceTexts = texts(reference.shown);
    const QStringList shownTexts = texts(run.shown);
    // True when a message appeared that the reference run did not show. Messages common to both,
    // such as a question before a delete, do not count as news of the fault.
    bool told = false;
    for (const QString &text : shownTexts)
        told = told || !referenceTexts.contains(text);
    bool readFailureTold = false;
    for (const QString &text : shownTexts)
        readFailureTold = readFailureTold || text.startsWith(kReadFailedText);
    // This `contains` looks for a whole message equal to the forbidden one, not for a part of a
    // longer text.
    for (const QString &text : op.forbidden)
        EXPECT_FALSE(shownTexts.contains(text)) << "a fault was told as: " << text.toStdString();

    // What happened is not told as a failure: once the rows (or what was produced) are those of
    // the run without a fault, every message is one of that run's, or a failed read told on its
    // own (a list that could not be read again after the write).
    const auto toldNoFailure = [&] {
        for (const QString &text : shownTexts) {
            if (!referenceTexts.contains(text) && !text.startsWith(kReadFailedText))
                ADD_FAILURE() << "done, but told: " << text.toStdString();
        }
    };

    switch (op.outcome) {
    case Outcome::Write:
        // The rows can be complete in spite of a fault, for instance when the operation ended
        // before the n-th file operation. Then the clerk must not be told of a failure.
        if (run.state == reference.state) {
            toldNoFailure();
            break;
        }
        if (run.state != before) {
            ADD_FAILURE() << "the rows are neither as before nor as after";
            break;
        }
        EXPECT_TRUE(told) << "nothing was stored, and nothing said so: "
                          << shownTexts.join(u" / ").toStdString();
        // Nothing was stored, so a plain notice known from the successful run would be a false
        // success. Messages with other buttons are left out: they are questions, which may well
        // have been asked before the fault struck.
        for (const auto &s : run.shown) {
            if (s.buttons == MessageButtons::Ok && referenceTexts.contains(s.text))
                ADD_FAILURE() << "claimed what did not happen: " << s.text.toStdString();
        }
        break;
    case Outcome::Read:
        EXPECT_EQ(run.state, before);
        if (run.produced == reference.produced)
            toldNoFailure();
        // After a fault, the only product allowed besides the complete one is none at all; a
        // shortened file or result list fails even if a message came with it.
        if (run.produced != reference.produced) {
            EXPECT_TRUE(run.produced.isEmpty())
                << "produced a part: " << run.produced.join(u" / ").toStdString();
            EXPECT_TRUE(told) << "produced nothing, and nothing said so";
        }
        break;
    case Outcome::Directory: {
        int stored = -1;
        // Tries each number of stored lines from 0 to 30 and takes the first that gives the run's
        // rows; -1 remains when none does. The bound is inclusive, as all lines stored is the
        // normal end.
        for (int k = 0; k <= directoryFile().lines.size() && stored < 0; ++k) {
            if (run.state == directoryAfter(before, k))
                stored = k;
        }
        if (stored < 0) {
            ADD_FAILURE() << "the directory is not the old one with a prefix of the file's lines";
            break;
        }
        // The directory as it was is kept with the first lines stored, and only then.
        EXPECT_EQ(run.kept, stored == 0 ? keptBefore : reference.kept) << stored << " lines";
        const QString stopLine = QString::number(stored + 1);
        if (stored < directoryFile().lines.size()) {
            bool named = false;
            for (const QString &text : shownTexts)
                named = named || text.contains(u"第"_s + stopLine + u"行"_s) ||
                        text.contains(u"stopped="_s + stopLine) ||
                        text.contains(u"line "_s + stopLine + u":"_s) ||
                        // bankdb's look at the store before the update: no line was tried.
                        (stored == 0 && text.contains(u"; nothing changed"_s));
            EXPECT_TRUE(named) << stored
                               << " lines stored; told: " << shownTexts.join(u" / ").toStdString();
        } else {
            // Stricter than for the other writes: here even the message of a failed read counts as
            // told, so a complete update may show nothing beyond the reference run's messages.
            EXPECT_FALSE(told) << "all lines stored, yet: "
                               << shownTexts.join(u" / ").toStdString();
        }
        break;
    }
    }
    // After a failed read was told, the list may be out of date or empty, and the clerk knows it.
    // Otherwise it must equal the store row by row, whether or not the write succeeded.
    if (op.listed && !readFailureTold) {
        EXPECT_EQ(run.listed, run.stored) << "the list is not what the store holds";
    }
}

class StoreFaultLoop : public testing::TestWithParam<Operation> {
protected:
    // Runs once before the first test of the suite, so the layer is in place before any store is
    // opened here and before Arm is called.
    static void SetUpTestSuite() { FaultVfs::Install(); }
};

// Builds one template, records the state before and a reference run without a fault, then repeats
// the operation for each plan with the fault at file operation 1, 2, 3 and so on until one run no
// longer meets it.
TEST_P(StoreFaultLoop, EveryFaultIsToldAndLosesNothing) {
    const Operation &op = GetParam();
    QTemporaryDir dir;
    const QString templateFile = dir.filePath(u"template.db"_s);
    ASSERT_TRUE(QFile::copy(DirectoryFile::deliveredTemplate(), templateFile));
    // QFile::copy carries over the source's permissions, and the seed and the runs have to write,
    // so reading and writing by the owner are set explicitly.
    QFile::setPermissions(templateFile, QFile::ReadOwner | QFile::WriteOwner);
    // The later seed is made once and stored in the template, so the reference run and all fault
    // runs share it.
    const QString seed = op.seed + (op.seedLater ? op.seedLater() : QString());
    if (!seed.isEmpty())
        ExecSql(templateFile, seed);
    // The step works on the process-wide store file, so that is pointed at the template for its
    // duration and cleared again before the copies are made.
    if (op.prepare) {
        SetStoreFile(templateFile);
        op.prepare();
        SetStoreFile(QString());
    }
    Snapshot before;
    Snapshot keptBefore;
    {
        // Taken from a copy, the way the runs take theirs: a `state` function reads the store in
        // the current folder, and the template stays untouched.
        StoreCopy copy(templateFile);
        before = op.state ? op.state() : TakeSnapshot(copy.file(), op.tables);
        keptBefore = KeptSnapshot(copy.path());
    }

    const RunResult reference = runOnce(op, templateFile, std::nullopt);
    ASSERT_EQ(reference.integrity, u"ok"_s);
    if (op.outcome == Outcome::Write) {
        // A guard for the loop itself: if before and after were equal, a run that stored nothing
        // would pass as complete and no loss could be noticed.
        ASSERT_NE(reference.state, before) << "the operation changes nothing without a fault";
    }
    if (op.outcome == Outcome::Read) {
        ASSERT_FALSE(reference.produced.isEmpty()) << "the operation produces nothing";
    }
    if (op.outcome == Outcome::Directory) {
        // The full file must give exactly the rows that directoryAfter() predicts; otherwise its
        // shorter prefixes would be no measure for the interrupted runs.
        ASSERT_EQ(reference.state, directoryAfter(before, int(directoryFile().lines.size())));
    }

    // A bound for each plan, not for the test, so that an operation which keeps repeating a failed
    // step cannot run on without end. `runs` counts over all plans.
    constexpr int kMostRuns = 3000;
    int runs = 0;
    for (const FaultPlan &plan : AllFaultPlans()) {
        for (int n = 1; n <= kMostRuns; ++n) {
            SCOPED_TRACE(DescribePlan(plan, n));
            const RunResult run = runOnce(op, templateFile, std::make_pair(plan, n));
            ++runs;
            judge(op, run, reference, before, keptBefore);
            if (qEnvironmentVariableIsSet("FAULT_LOOP_VERBOSE"))
                std::printf("%s %s met=%d: %s\n", op.name, DescribePlan(plan, n).c_str(),
                            int(run.met),
                            qPrintable(texts(run.shown).join(u" / ").replace(u"\n"_s, u"\\n"_s)));
            // Stops at the first run that fails, as the following ones would mostly repeat it.
            // This also catches failures noted by helpers such as find(), not just those of
            // judge().
            if (testing::Test::HasFailure())
                return;
            // An operation with seven file operations of a kind makes eight runs: the eighth is
            // not struck, is judged like the others, and ends the plan.
            if (!run.met)
                break;
            if (n == kMostRuns) {
                ADD_FAILURE() << "still meeting the fault after " << kMostRuns
                              << " runs: the loop did not reach the end of the operation";
                return;
            }
        }
    }
    RecordProperty("runs", runs);
}

// Called when gtest registers the tests, before any of them runs. The builders should therefore
// only describe work; files, hashes and windows are made inside the functions they hold.
QList<Operation> allOperations() {
    return shellOperations() + masterDataOperations() + instructionOperations() +
           directoryOperations();
}

// gtest allows only letters, digits and '_' in these names: "directory update (menu)" becomes
// "directory_update__menu_".
std::string nameOf(const testing::TestParamInfo<Operation> &info) {
    std::string name;
    // The cast is needed because std::isalnum is undefined for negative values, which a plain char
    // can have.
    for (const char c : std::string(info.param.name))
        name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return name;
}

INSTANTIATE_TEST_SUITE_P(Operations, StoreFaultLoop, testing::ValuesIn(allOperations()), nameOf);

} // namespace
