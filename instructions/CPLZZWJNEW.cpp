#include "CPLZZWJNEW.h"

#include "AmountRules.h"
#include "BatchTransferDialogs.h"
#include "BatchTransferRecord.h"
#include "CheckAmountEdit.h"
#include "FieldRules.h"
#include "LocalStore.h"
#include "Statements.h"
#include "Toolkit.h"
#include "ui_CPLZZWJNEW.h"

#include <QSignalBlocker>

using namespace Qt::StringLiterals;

namespace {

// Positions in the payee rows of the entry dialog.
enum PayeeColumn { kPayeeAcctno = 0, kPayeeAcctname, kCustType, kBankName, kBankNo };

// The payee types of ReceiptAccountMaintain.CUST_TYPE.
const QString kInBankPayee = u"1"_s;
const QString kOutOfBankPayee = u"0"_s;

} // namespace

CPLZZWJNEW::CPLZZWJNEW(QWidget *owner)
    : InstructionDialog(owner), ui_(std::make_unique<Ui::CPLZZWJNEW>()) {
    ui_->setupUi(this);
    finishSetup(264, 280);
    amount_ = new CheckAmountEdit(ui_->amountEdit, ui_->amountWordsLabel);

    payers_ = readRows(Sql::PayAccountMaintain::SelectAll, TableKind::SalaryExpenseMaintenance);
    payees_ = readRows(Sql::ReceiptAccountMaintain::SelectList, TableKind::ReceiptAccountMaintain);
    FillList(ui_->payerAccountCombo, ColumnOf(payers_, 0));
    FillList(ui_->payerNameCombo, {});
    fillPayees(kInBankPayee);
    FillList(ui_->purposeCombo, ColumnOf(readRows(Sql::Purpose::SelectAll, TableKind::purpose), 0));

    const auto onIndex = [this](QComboBox *list, void (CPLZZWJNEW::*chosen)(int)) {
        connect(list, &QComboBox::currentIndexChanged, this,
                [this, chosen](int index) { RunGuarded(this, [&] { (this->*chosen)(index); }); });
    };
    onIndex(ui_->payerAccountCombo, &CPLZZWJNEW::payerChosen);
    onIndex(ui_->payerNameCombo, &CPLZZWJNEW::payerNameChosen);
    onIndex(ui_->payeeAccountCombo, &CPLZZWJNEW::payeeChosen);
    onIndex(ui_->payeeNameCombo, &CPLZZWJNEW::payeeNameChosen);
    // The type acts when it changes, by mouse or keyboard.
    connect(ui_->outOfBankRadio, &QRadioButton::toggled, this,
            Guarded(this, [this] { typeChosen(); }));
    // The urgency chosen for out-of-bank instructions ("是" until the clerk picks "否").
    connect(ui_->urgentRadio, &QRadioButton::toggled, this, [this](bool urgent) {
        if (outOfBank())
            urgentOutOfBank_ = urgent;
    });
    connect(ui_->bankButton, &QPushButton::clicked, this, Guarded(this, [this] { lookUpBank(); }));
    connect(ui_->okButton, &QPushButton::clicked, this, Guarded(this, [this] { confirm(); }));
    connect(ui_->closeButton, &QPushButton::clicked, this, &QDialog::reject);
}

CPLZZWJNEW::~CPLZZWJNEW() = default;

bool CPLZZWJNEW::outOfBank() const {
    return ui_->outOfBankRadio->isChecked();
}

// Both payee lists are emptied; the account list receives the account numbers of the payees of
// one type, in load order.
void CPLZZWJNEW::fillPayees(const QString &custType) {
    QStringList accounts;
    for (const RowList &payee : std::as_const(payees_)) {
        if (RowAt(payee, kCustType) == custType)
            accounts.append(RowAt(payee, kPayeeAcctno));
    }
    FillList(ui_->payeeAccountCombo, accounts);
    FillList(ui_->payeeNameCombo, {});
    payeeNames_.clear();
}

void CPLZZWJNEW::payerChosen(int index) {
    payerAccount_.clear();
    payerAccount_ = index >= 0 ? ui_->payerAccountCombo->itemText(index) : QString();
    payerNames_.clear();
    {
        const QSignalBlocker blocker(ui_->payerNameCombo);
        ui_->payerNameCombo->clear();
        for (const RowList &payer : std::as_const(payers_)) {
            if (!payerAccount_.isEmpty() && RowAt(payer, 0) == payerAccount_) {
                payerNames_.append(RowAt(payer, 1));
                ui_->payerNameCombo->addItem(RowAt(payer, 1));
            }
        }
        ui_->payerNameCombo->setCurrentIndex(payerNames_.isEmpty() ? -1 : 0);
    }
    payerNameChosen(ui_->payerNameCombo->currentIndex());
}

void CPLZZWJNEW::payerNameChosen(int index) {
    payerName_ = payerNames_.value(index);
}

// The names of the chosen account number are listed; an out-of-bank payee record brings its bank.
void CPLZZWJNEW::payeeChosen(int index) {
    payeeAccount_.clear();
    payeeAccount_ = index >= 0 ? ui_->payeeAccountCombo->itemText(index) : QString();
    payeeNames_.clear();
    {
        const QSignalBlocker blocker(ui_->payeeNameCombo);
        ui_->payeeNameCombo->clear();
        for (const RowList &payee : std::as_const(payees_)) {
            if (payeeAccount_.isEmpty() || RowAt(payee, kPayeeAcctno) != payeeAccount_)
                continue;
            payeeNames_.append(RowAt(payee, kPayeeAcctname));
            ui_->payeeNameCombo->addItem(RowAt(payee, kPayeeAcctname));
            if (RowAt(payee, kCustType) == kOutOfBankPayee) {
                bankName_ = RowAt(payee, kBankName);
                bankNo_ = RowAt(payee, kBankNo);
                ui_->bankNameEdit->setText(bankName_);
            }
        }
        ui_->payeeNameCombo->setCurrentIndex(payeeNames_.isEmpty() ? -1 : 0);
    }
    payeeNameChosen(ui_->payeeNameCombo->currentIndex());
}

void CPLZZWJNEW::payeeNameChosen(int index) {
    payeeName_ = payeeNames_.value(index);
}

// Another type of payee: the chosen payee and bank are forgotten and the payee lists show the
// payees of that type. The urgency radios show the urgency that will be stored: "否" (greyed)
// in-bank, whose instructions are never urgent, and out-of-bank the urgency last chosen for
// out-of-bank instructions.
void CPLZZWJNEW::typeChosen() {
    const bool other = outOfBank();
    ui_->bankNameEdit->setEnabled(other);
    ui_->bankButton->setEnabled(other);
    ui_->urgencyGroup->setEnabled(other);
    const bool urgent = other && urgentOutOfBank_;
    (urgent ? ui_->urgentRadio : ui_->normalRadio)->setChecked(true);
    payeeAccount_.clear();
    payeeName_.clear();
    bankNo_.clear();
    bankName_.clear();
    ui_->bankNameEdit->clear();
    fillPayees(other ? kOutOfBankPayee : kInBankPayee);
}

void CPLZZWJNEW::lookUpBank() {
    if (LookUpBank(this, bankNo_, bankName_))
        ui_->bankNameEdit->setText(bankName_);
}

void CPLZZWJNEW::confirm() {
    if (payeeAccount_.isEmpty() || payeeName_.isEmpty()) {
        ShowMessage(this, u"收款信息不能为空"_s);
        return;
    }
    if (payerAccount_.isEmpty() || payerName_.isEmpty()) {
        ShowMessage(this, u"付款信息不能为空"_s);
        return;
    }
    if (outOfBank() && (bankNo_.isEmpty() || bankName_.isEmpty())) {
        ShowMessage(this, u"收款行为行外,联行信息不能为空"_s);
        return;
    }
    BatchTransferRecord record;
    if (outOfBank()) {
        record.revType = BatchCode::OutOfBank;
        record.urgent = ui_->normalRadio->isChecked() ? BatchCode::Normal : BatchCode::Urgent;
    } else {
        record.revType = BatchCode::InBank;
        record.urgent = BatchCode::Normal;
        bankNo_ = OwnBankClearingCode();
        bankName_ = BatchCode::OwnBankName;
    }
    const QString purpose = ui_->purposeCombo->currentText();
    if (purpose.isEmpty()) {
        ShowMessage(this, u"用途信息不能为空"_s);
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

    record.revAcctno = payeeAccount_;
    record.revAcctname = payeeName_;
    record.payAcctno = payerAccount_;
    record.payAcctname = payerName_;
    record.bankNo = bankNo_;
    record.bankName = bankName_;
    record.amount = FormatStoredAmount(value);
    record.purpose = purpose;
    record.remark = remark;
    if (!confirmNumbers(CheckNumbers({record.revAcctno}, {BankNoToCheck(record.bankNo)})))
        return;
    // The list form has shown its own message when the store refused the instruction; the
    // dialog then keeps its content.
    if (SendBatchRecord(parentWidget(), kBatchRecordInsert, &record) == kBatchRecordStored)
        clearForNext();
}

// Ready for the next instruction: every choice and field empty, nothing selected, the focus in
// the first field; the payer, payee and purpose lists keep their entries and the radios their
// marks.
void CPLZZWJNEW::clearForNext() {
    payerAccount_.clear();
    payerName_.clear();
    payeeAccount_.clear();
    payeeName_.clear();
    bankNo_.clear();
    bankName_.clear();
    payerNames_.clear();
    payeeNames_.clear();
    amount_->clear();
    ui_->remarkEdit->clear();
    ui_->bankNameEdit->clear();
    for (QComboBox *list : {ui_->payerAccountCombo, ui_->payeeAccountCombo, ui_->purposeCombo}) {
        const QSignalBlocker blocker(list);
        list->setCurrentIndex(-1);
    }
    FillList(ui_->payerNameCombo, {});
    FillList(ui_->payeeNameCombo, {});
    focusFirstField();
}
