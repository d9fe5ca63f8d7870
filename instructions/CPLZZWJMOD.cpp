#include "CPLZZWJMOD.h"

#include "AmountRules.h"
#include "BatchTransferDialogs.h"
#include "BatchTransferRecord.h"
#include "CheckAmountEdit.h"
#include "FieldRules.h"
#include "LocalStore.h"
#include "Statements.h"
#include "Toolkit.h"
#include "ui_CPLZZWJMOD.h"

#include <QSignalBlocker>

using namespace Qt::StringLiterals;

CPLZZWJMOD::CPLZZWJMOD(QWidget *owner, const QString &key, int position)
    : InstructionDialog(owner), ui_(std::make_unique<Ui::CPLZZWJMOD>()), key_(key),
      position_(position) {
    ui_->setupUi(this);
    finishSetup(264, 280);
    amount_ = new CheckAmountEdit(ui_->amountEdit, ui_->amountWordsLabel);

    payers_ = readRows(Sql::PayAccountMaintain::SelectAll, TableKind::SalaryExpenseMaintenance);
    payees_ = readRows(Sql::ReceiptAccountMaintain::SelectList, TableKind::CityInfo);
    instruction_ = RowByIndex(
        readRows(Sql::BatchTransferFile::SelectByKey, TableKind::BatchTransferFile, {key_}), 0);
    while (instruction_.size() < kBatchColumnCount)
        instruction_.append(QString());

    // The instruction's own accounts and purpose are selected by their exact texts (the first
    // such entry), never by a longer text that merely begins with them; none when they are gone.
    FillList(ui_->payerAccountCombo, ColumnOf(payers_, 0));
    SelectEqualEntry(ui_->payerAccountCombo, instruction_[kPayAcctno]);
    FillList(ui_->payeeAccountCombo, ColumnOf(payees_, 0));
    SelectEqualEntry(ui_->payeeAccountCombo, instruction_[kRevAcctno]);
    ui_->payerNameEdit->setText(instruction_[kPayAcctname]);
    ui_->payeeNameEdit->setText(instruction_[kRevAcctname]);
    ui_->remarkEdit->setText(instruction_[kRemark]);
    ui_->amountEdit->setText(instruction_[kAmount]); // through the amount check: remembered

    // Only an out-of-bank instruction brings a receiving bank of its own. The own bank that an
    // in-bank instruction names ("TOLVA") is none, also where an out-of-bank row holds it.
    const bool outOfBank = instruction_[kRevType] == BatchCode::OutOfBank;
    if (outOfBank && instruction_[kContractBankName] != BatchCode::OwnBankName) {
        storedBankNo_ = instruction_[kContractBankNo];
        storedBankName_ = instruction_[kContractBankName];
    }
    bankNo_ = storedBankNo_;
    bankName_ = storedBankName_;
    showType(outOfBank);
    // An out-of-bank instruction shows its own urgency.
    if (outOfBank)
        (instruction_[kUrgent] == BatchCode::Normal ? ui_->normalRadio : ui_->urgentRadio)
            ->setChecked(true);
    FillList(ui_->purposeCombo, ColumnOf(readRows(Sql::Purpose::SelectAll, TableKind::purpose), 0));
    SelectEqualEntry(ui_->purposeCombo, instruction_[kPurpose]);

    connect(ui_->payerAccountCombo, &QComboBox::currentIndexChanged, this,
            [this](int index) { RunGuarded(this, [&] { payerChosen(index); }); });
    connect(ui_->payeeAccountCombo, &QComboBox::currentIndexChanged, this,
            [this](int index) { RunGuarded(this, [&] { payeeChosen(index); }); });
    connect(ui_->outOfBankRadio, &QRadioButton::toggled, this,
            Guarded(this, [this] { typeChosen(); }));
    connect(ui_->urgentRadio, &QRadioButton::toggled, this,
            Guarded(this, [this] { urgencyChosen(); }));
    connect(ui_->bankButton, &QPushButton::clicked, this, Guarded(this, [this] { lookUpBank(); }));
    connect(ui_->okButton, &QPushButton::clicked, this, Guarded(this, [this] { confirm(); }));
    connect(ui_->closeButton, &QPushButton::clicked, this, &QDialog::reject);
}

CPLZZWJMOD::~CPLZZWJMOD() = default;

// The radios and bank controls of a type. "行外": the bank controls and the urgency radios are
// enabled and the field shows the chosen bank, "否" checked. "行内": they are disabled, the field
// empty, "否" checked: an in-bank instruction is stored as normal, and the radios show that.
void CPLZZWJMOD::showType(bool outOfBank) {
    const QSignalBlocker type(ui_->outOfBankRadio);
    (outOfBank ? ui_->outOfBankRadio : ui_->inBankRadio)->setChecked(true);
    ui_->bankNameEdit->setEnabled(outOfBank);
    ui_->bankButton->setEnabled(outOfBank);
    ui_->bankNameEdit->setText(outOfBank ? bankName_ : QString());
    ui_->urgencyGroup->setEnabled(outOfBank);
    ui_->normalRadio->setChecked(true);
}

void CPLZZWJMOD::payerChosen(int index) {
    const RowList payer = RowByIndex(payers_, index);
    instruction_[kPayAcctno] = RowAt(payer, 0);
    instruction_[kPayAcctname] = RowAt(payer, 1);
    ui_->payerNameEdit->setText(instruction_[kPayAcctname]);
}

// Another payee; the type and the bank stay as they are.
void CPLZZWJMOD::payeeChosen(int index) {
    const RowList payee = RowByIndex(payees_, index);
    instruction_[kRevAcctno] = RowAt(payee, 0);
    instruction_[kRevAcctname] = RowAt(payee, 1);
    ui_->payeeNameEdit->setText(instruction_[kRevAcctname]);
}

// What the bank field and the urgency radios show is what is stored. "行内" forgets a bank picked
// before; "行外" brings back the instruction's own receiving bank (none for an instruction that
// was in-bank), which the clerk may replace with "...".
void CPLZZWJMOD::typeChosen() {
    const bool outOfBank = ui_->outOfBankRadio->isChecked();
    instruction_[kRevType] = outOfBank ? BatchCode::OutOfBank : BatchCode::InBank;
    bankNo_ = outOfBank ? storedBankNo_ : QString();
    bankName_ = outOfBank ? storedBankName_ : QString();
    showType(outOfBank);
}

void CPLZZWJMOD::urgencyChosen() {
    instruction_[kUrgent] = ui_->urgentRadio->isChecked() ? BatchCode::Urgent : BatchCode::Normal;
}

void CPLZZWJMOD::lookUpBank() {
    if (LookUpBank(this, bankNo_, bankName_))
        ui_->bankNameEdit->setText(bankName_);
}

QWidget *CPLZZWJMOD::messageOwner() {
    return parentWidget() ? parentWidget() : this;
}

void CPLZZWJMOD::confirm() {
    // The dialog ends before a failed check is told, so a failed check drops the change and
    // leaves the instruction as it was. Only a number that fails its check, once every other
    // check has passed, is asked about with the dialog still open: No keeps it and its choices.
    QWidget *owner = messageOwner();
    const auto drop = [this, owner](const QString &text, const Caption &caption = Caption::none()) {
        done(QDialog::Accepted);
        ShowMessage(owner, text, caption);
    };

    BatchTransferRecord record;
    record.position = position_;
    record.key = key_;
    record.revType = instruction_[kRevType];
    record.urgent = instruction_[kUrgent];
    record.payAcctno = ui_->payerAccountCombo->currentText();
    record.payAcctname = ui_->payerNameEdit->text();
    record.revAcctno = ui_->payeeAccountCombo->currentText();
    record.revAcctname = ui_->payeeNameEdit->text();
    record.bankNo = bankNo_;
    record.bankName = bankName_;
    record.remark = ui_->remarkEdit->text(); // as typed

    // A payer, payee or purpose deleted from its table since, or an out-of-bank instruction
    // without a receiving bank (one that was in-bank, until a bank is picked), must not become a
    // stored instruction that the bank refuses: the entry dialog's checks apply to a change too.
    if (record.revAcctno.isEmpty() || record.revAcctname.isEmpty()) {
        drop(u"收款信息不能为空"_s);
        return;
    }
    if (record.payAcctno.isEmpty() || record.payAcctname.isEmpty()) {
        drop(u"付款信息不能为空"_s);
        return;
    }
    if (record.revType == BatchCode::OutOfBank &&
        (record.bankNo.isEmpty() || record.bankName.isEmpty())) {
        drop(u"收款行为行外,联行信息不能为空"_s);
        return;
    }
    if (record.remark.isEmpty()) {
        drop(u"备注不能为空"_s, Caption::empty());
        return;
    }
    if (!HasNoSpecialChars(record.remark)) {
        drop(u"输入中包含特殊字符,请更改输入正确值"_s, Caption::empty());
        return;
    }
    record.purpose = ui_->purposeCombo->currentText();
    if (record.purpose.isEmpty()) {
        drop(u"用途信息不能为空"_s);
        return;
    }
    const double value = AmountValue(amount_->remembered()); // empty reads as 0, refused here
    if (!IsAmountInRange(value, kDialogTolerance)) {
        drop(u"金额范围为:0.01~100000000"_s);
        return;
    }
    record.amount = FormatStoredAmount(value);
    if (record.revType == BatchCode::InBank) {
        record.bankNo = OwnBankClearingCode();
        record.bankName = BatchCode::OwnBankName;
        record.urgent = BatchCode::Normal;
    }
    if (!confirmNumbers(CheckNumbers({record.revAcctno}, {BankNoToCheck(record.bankNo)})))
        return;
    done(QDialog::Accepted);
    SendBatchRecord(parentWidget(), kBatchRecordUpdate, &record);
}
