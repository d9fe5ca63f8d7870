#include "CDFGZBXWJMOD.h"

#include "AmountRules.h"
#include "CheckAmountEdit.h"
#include "FieldRules.h"
#include "LocalStore.h"
#include "PayrollRecord.h"
#include "Statements.h"
#include "Toolkit.h"
#include "ui_CDFGZBXWJMOD.h"

#include <QSignalBlocker>

using namespace Qt::StringLiterals;

CDFGZBXWJMOD::CDFGZBXWJMOD(QWidget *owner, const QString &key, int /*position*/,
                           const QString & /*acctno*/, const QString & /*acctname*/)
    : InstructionDialog(owner), ui_(std::make_unique<Ui::CDFGZBXWJMOD>()), key_(key) {
    ui_->setupUi(this);
    finishSetup(264, 144);
    amount_ = new CheckAmountEdit(ui_->amountEdit, ui_->amountWordsLabel);

    payees_ =
        readRows(Sql::SalaryExpenseMaintenance::SelectAll, TableKind::SalaryExpenseMaintenance);
    instruction_ = RowByIndex(
        readRows(Sql::SalaryExpenseFile::SelectByKey, TableKind::SalaryExpenseFile, {key_}), 0);
    chosenAccount_ = RowAt(instruction_, 0);

    {
        // The instruction's payee is selected by its exact account number (the first such entry),
        // never by a longer number that merely begins with it; no entry when it is gone.
        const QSignalBlocker blocker(ui_->accountCombo);
        int selected = -1;
        for (const RowList &payee : std::as_const(payees_)) {
            const int index = ui_->accountCombo->count();
            ui_->accountCombo->addItem(RowAt(payee, 0));
            if (selected < 0 && !chosenAccount_.isEmpty() && RowAt(payee, 0) == chosenAccount_)
                selected = index;
        }
        ui_->accountCombo->setCurrentIndex(selected);
    }
    fillNames(RowAt(instruction_, 1));

    ui_->amountEdit->setText(RowAt(instruction_, 2)); // through the amount check: remembered
    ui_->remarkEdit->setText(RowAt(instruction_, 3));

    connect(ui_->accountCombo, &QComboBox::currentIndexChanged, this,
            Guarded(this, [this] { accountChosen(); }));
    connect(ui_->nameCombo, &QComboBox::currentIndexChanged, this,
            [this] { chosenName_ = ui_->nameCombo->currentText(); });
    connect(ui_->okButton, &QPushButton::clicked, this, Guarded(this, [this] { confirm(); }));
    connect(ui_->closeButton, &QPushButton::clicked, this, Guarded(this, [this] { closeEdit(); }));
}

CDFGZBXWJMOD::~CDFGZBXWJMOD() = default;

// Lists the names of the chosen account number in load order and selects `preferredName` when
// it is among them, else the first.
void CDFGZBXWJMOD::fillNames(const QString &preferredName) {
    const QSignalBlocker blocker(ui_->nameCombo);
    ui_->nameCombo->clear();
    int selected = -1;
    for (const RowList &payee : std::as_const(payees_)) {
        if (chosenAccount_.isEmpty() || RowAt(payee, 0) != chosenAccount_)
            continue;
        if (selected < 0 && !preferredName.isEmpty() && RowAt(payee, 1) == preferredName)
            selected = ui_->nameCombo->count();
        ui_->nameCombo->addItem(RowAt(payee, 1));
    }
    if (selected < 0 && ui_->nameCombo->count() > 0)
        selected = 0;
    ui_->nameCombo->setCurrentIndex(selected);
    chosenName_ = ui_->nameCombo->currentText();
}

void CDFGZBXWJMOD::accountChosen() {
    chosenAccount_ = ui_->accountCombo->currentText();
    fillNames(QString());
}

QWidget *CDFGZBXWJMOD::messageOwner() {
    return parentWidget() ? parentWidget() : this;
}

void CDFGZBXWJMOD::confirm() {
    // The dialog ends before a failed check is told, so a failed check drops the change and
    // leaves the instruction as it was. Only a number that fails its check, once every other
    // check has passed, is asked about with the dialog still open: No keeps it and its choices.
    QWidget *owner = messageOwner();
    const auto drop = [this, owner](const QString &text, const Caption &caption) {
        done(QDialog::Accepted);
        ShowMessage(owner, text, caption);
    };

    const double value = AmountValue(amount_->remembered());
    if (!IsAmountInRange(value, kDialogTolerance)) {
        drop(u"金额范围为:0.01~100000000"_s, Caption::none());
        return;
    }
    const QString acctno = ui_->accountCombo->currentText();
    const QString acctname = ui_->nameCombo->currentText();
    // An instruction whose payee is no longer among the payees has nothing selected here; it must
    // not be changed into an instruction without a payee.
    if (acctno.isEmpty() || acctname.isEmpty()) {
        drop(u"收款户名和收款账号不能为空"_s, Caption::empty());
        return;
    }
    const QString remark = ui_->remarkEdit->text().trimmed();
    if (remark.isEmpty()) {
        drop(u"备注不能为空"_s, Caption::empty());
        return;
    }
    if (!HasNoSpecialChars(remark)) {
        drop(u"输入中包含特殊字符,请更改输入正确值"_s, Caption::empty());
        return;
    }
    if (!confirmNumbers(CheckNumbers({acctno})))
        return;
    done(QDialog::Accepted);
    const PayrollRecord record{acctno, acctname, FormatStoredAmount(value), remark, key_};
    SendPayrollRecord(parentWidget(), kPayrollRecordChanged, &record);
}

void CDFGZBXWJMOD::closeEdit() {
    done(QDialog::Rejected);
    SendPayrollRecord(parentWidget(), kPayrollEditClosed, nullptr);
}
