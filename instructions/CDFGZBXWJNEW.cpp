/*
 * Takes one payroll instruction from choice to stored row. The payee rows read at the start feed
 * the account list; choosing an account fills the name list from the same rows, and the two
 * choices are remembered in members that the confirm step reads instead of the lists. That step
 * checks the input, writes the row, tells the list form and resets the dialog for the next entry.
 */
#include "CDFGZBXWJNEW.h"

#include "AmountRules.h"
#include "CheckAmountEdit.h"
#include "FieldRules.h"
#include "LocalStore.h"
#include "PayrollRecord.h"
#include "Statements.h"
#include "Toolkit.h"
#include "ui_CDFGZBXWJNEW.h"

#include <QSignalBlocker>

using namespace Qt::StringLiterals;

CDFGZBXWJNEW::CDFGZBXWJNEW(QWidget *owner)
    : InstructionDialog(owner), ui_(std::make_unique<Ui::CDFGZBXWJNEW>()) {
    ui_->setupUi(this);
    finishSetup(264, 144);
    amount_ = new CheckAmountEdit(ui_->amountEdit, ui_->amountWordsLabel);
    loadPayees();

    connect(ui_->accountCombo, &QComboBox::currentIndexChanged, this,
            [this](int index) { RunGuarded(this, [&] { accountChosen(index); }); });
    connect(ui_->nameCombo, &QComboBox::currentIndexChanged, this,
            [this](int index) { RunGuarded(this, [&] { nameChosen(index); }); });
    connect(ui_->okButton, &QPushButton::clicked, this, Guarded(this, [this] { confirm(); }));
    connect(ui_->closeButton, &QPushButton::clicked, this, &QDialog::reject);
}

// Defined here, where the Ui class is complete: the header only declares it, and unique_ptr needs
// the full type to delete it.
CDFGZBXWJNEW::~CDFGZBXWJNEW() = default;

// Fills the account number list with every payee's account number, in load order (an account
// with several names is listed as often); nothing is selected and the name list stays empty.
void CDFGZBXWJNEW::loadPayees() {
    // The first addItem on an empty combo box selects that entry and emits currentIndexChanged;
    // unblocked, it would run accountChosen before the user has picked anything.
    const QSignalBlocker accounts(ui_->accountCombo);
    const QSignalBlocker names(ui_->nameCombo);
    ui_->accountCombo->clear();
    ui_->nameCombo->clear();
    payees_ =
        readRows(Sql::SalaryExpenseMaintenance::SelectAll, TableKind::SalaryExpenseMaintenance);
    for (const RowList &payee : std::as_const(payees_))
        ui_->accountCombo->addItem(RowAt(payee, 0));
    ui_->accountCombo->setCurrentIndex(-1);
}

void CDFGZBXWJNEW::accountChosen(int index) {
    chosenAccount_.clear();
    if (index < 0)
        return;
    chosenAccount_ = ui_->accountCombo->itemText(index);
    if (FindRow(payees_, 0, chosenAccount_).isEmpty()) {
        ShowMessage(this, u"代发工资报销账号选择错误!"_s);
        return;
    }
    // names_ and the name list are filled in step, so a list index is also an index into names_.
    names_.clear();
    {
        const QSignalBlocker blocker(ui_->nameCombo);
        ui_->nameCombo->clear();
        for (const RowList &payee : std::as_const(payees_)) {
            if (RowAt(payee, 0) == chosenAccount_) {
                names_.append(RowAt(payee, 1));
                ui_->nameCombo->addItem(RowAt(payee, 1));
            }
        }
        ui_->nameCombo->setCurrentIndex(0);
    }
    // The blocker kept nameChosen from running during the fill, so it is called once here;
    // otherwise chosenName_ would still hold the previous account's name.
    nameChosen(ui_->nameCombo->currentIndex());
}

// An index outside names_, such as -1 for no selection, gives an empty name, which confirm
// refuses.
void CDFGZBXWJNEW::nameChosen(int index) {
    chosenName_ = index >= 0 && index < names_.size() ? names_[index] : QString();
}

void CDFGZBXWJNEW::confirm() {
    if (chosenName_.isEmpty() || chosenAccount_.isEmpty()) {
        ShowMessage(this, u"收款户名和收款账号不能为空"_s, Caption::empty());
        return;
    }
    if (amount_->remembered().isEmpty()) {
        ShowMessage(this, u"金额不能为空"_s);
        return;
    }
    const double value = AmountValue(amount_->remembered());
    if (!IsAmountInRange(value, kDialogTolerance)) {
        ShowMessage(this, u"金额范围为:0.01~100000000"_s);
        return;
    }
    const QString remark = ui_->remarkEdit->text(); // as typed: a remark of spaces is refused below
    if (remark.isEmpty()) {
        ShowMessage(this, u"备注不能为空"_s, Caption::empty());
        return;
    }
    if (!HasNoSpecialChars(remark)) {
        ShowMessage(this, u"输入中包含特殊字符,请更改输入正确值"_s, Caption::empty());
        return;
    }

    if (!confirmNumbers(CheckNumbers({chosenAccount_})))
        return;

    const PayrollRecord record{chosenAccount_, chosenName_, FormatStoredAmount(value), remark,
                               MakeSerialNo(KeyedTable::SalaryExpenseFile)};
    // Nothing is cleared on failure, so the entries stay for another try and the list form is not
    // told.
    if (ExecWrite(Sql::SalaryExpenseFile::Insert, WriteOp::Add, TableKind::SalaryExpenseFile,
                  record.values()) != 0) {
        ShowMessage(this, u"账号:%1添加失败"_s.arg(record.acctno));
        return;
    }
    SendPayrollRecord(parentWidget(), kPayrollRecordStored, &record);

    // Ready for the next instruction: payees reloaded, every field empty, the focus in the first
    // field (where it is once the message is closed).
    loadPayees();
    // loadPayees blocks the lists' signals, so no handler resets these; left alone, they would let
    // confirm accept the previous payee while the lists show none.
    chosenAccount_.clear();
    chosenName_.clear();
    names_.clear();
    amount_->clear();
    ui_->remarkEdit->clear();
    focusFirstField();
    ShowMessage(this, u"账号:%1添加成功"_s.arg(record.acctno));
}
