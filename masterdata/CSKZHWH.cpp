#include "CSKZHWH.h"

#include "CBankFilterDlg.h"
#include "FieldRules.h"
#include "MasterDataTexts.h"
#include "Statements.h"
#include "ui_CSKZHWH.h"

using namespace Qt::StringLiterals;
using namespace MasterDataText;

namespace {

// Positions in a record.
constexpr int kAccount = 0;
constexpr int kName = 1;
constexpr int kType = 2;
constexpr int kBankName = 3;
constexpr int kBankNo = 4;
constexpr int kKey = 5;

// The type texts as the store gives them back. The lists compare them exactly, so an imported
// type text such as "1.00" is listed by neither after a reload (it is stored as 1).
const QString kInBank = u"1"_s;
const QString kOtherBank = u"0"_s;

const QString kBankRequired = u"收款类型为他行,必须选择开户行!"_s;
const QString kAccountRequired = u"收款方账号不能为空"_s;
const QString kNameRequired = u"收款方户名不能为空"_s;

} // namespace

CSKZHWH::CSKZHWH(QWidget *parent)
    : MaintenanceForm(parent), ui_(std::make_unique<Ui::CSKZHWH>()), typeText_(kInBank) {
    ui_->setupUi(this);
    setUpPattern(
        {{50, Qt::AlignHCenter}, {200, Qt::AlignLeft}, {200, Qt::AlignLeft}, {400, Qt::AlignLeft}});
    reload();
    ui_->accountEdit->setMaxLength(32);

    watchAccountField(ui_->accountEdit, AccountChars::Digits, kAccountOnlyDigits);
    onClick(ui_->inBankRadio, [this] { typeChanged(); });
    onClick(ui_->otherBankRadio, [this] { typeChanged(); });
    onClick(ui_->bankButton, [this] { pickBank(); });
    onClick(ui_->addButton, [this] { add(); });
    onClick(ui_->deleteButton, [this] { deleteSelected(); });
    onClick(ui_->modifyButton, [this] { modify(); });
    onClick(ui_->resetButton, [this] { reset(); });
    onClick(ui_->importButton, [this] { importExcel(); });
    onClick(ui_->exportButton, [this] { exportExcel(); });
}

CSKZHWH::~CSKZHWH() = default;

bool CSKZHWH::otherBankChosen() const {
    return typeText_ == kOtherBank;
}

void CSKZHWH::setBank(const QString &bankNo, const QString &bankName) {
    bankNo_ = bankNo;
    bankName_ = bankName;
    ui_->bankEdit->setText(bankName);
}

void CSKZHWH::reload() {
    clearList();
    loadRecords(Sql::ReceiptAccountMaintain::SelectList, TableKind::ReceiptAccountMaintain);
    for (int i = 0; i < records().size(); ++i) {
        const RowList record = records()[i].toList();
        if (RowAt(record, kType) != typeText_)
            continue;
        addListRow({RowAt(record, kAccount), RowAt(record, kName),
                    otherBankChosen() ? RowAt(record, kBankName) : QString()},
                   i);
    }
}

// The fields empty, and with the bank field the bank it showed goes: what Add and Modify store
// is only ever the bank the field shows, never one picked or selected under the other type.
// Emptying the list drops its selection (and with it the record key) like any other change of
// the selection.
void CSKZHWH::typeChanged() {
    typeText_ = ui_->otherBankRadio->isChecked() ? kOtherBank : kInBank;
    ui_->accountEdit->clear();
    ui_->nameEdit->clear();
    setBank(QString(), QString());
    selectedKey_.clear();
    reload();
    ui_->bankEdit->setEnabled(otherBankChosen());
    ui_->bankButton->setEnabled(otherBankChosen());
    ui_->accountEdit->setEnabled(true);
}

void CSKZHWH::pickBank() {
    CBankFilterDlg lookup;
    if (RunModal(lookup) != QDialog::Accepted) {
        tell(u"联行号选择失败!"_s);
        return;
    }
    setBank(lookup.SelectedBankNo(), lookup.SelectedBankName());
}

// The bank and the key come from the record of the selected row itself: after an import two
// records may share an account number.
void CSKZHWH::showRow(int row) {
    ui_->accountEdit->setText(cellText(row, 1));
    ui_->nameEdit->setText(cellText(row, 2));
    const RowList record = recordOfRow(row);
    setBank(RowAt(record, kBankNo), RowAt(record, kBankName));
    selectedKey_ = RowAt(record, kKey);
}

void CSKZHWH::add() {
    if (otherBankChosen() && (bankNo_.isEmpty() || bankName_.isEmpty())) {
        tell(kBankRequired);
        return;
    }
    const QString account = ui_->accountEdit->text().trimmed();
    const QString name = ui_->nameEdit->text().trimmed();
    if (account.isEmpty()) {
        tell(kAccountRequired);
        return;
    }
    if (!IsAllDigits(account)) {
        tell(kAccountOnlyDigits);
        return;
    }
    if (name.isEmpty()) {
        tell(kNameRequired);
        return;
    }
    // Unique across both kinds, as the store holds them (the list may be unread).
    if (storeHolds(Sql::ReceiptAccountMaintain::SelectAccount, account)) {
        tell(kAccountExists);
        return;
    }
    if (!HasNoSpecialChars(name)) {
        tell(kSpecialChars);
        return;
    }
    // A number that fails its check is stored only when the clerk says so; otherwise the input
    // stays for correction.
    if (!confirmNumbers(CheckNumbers({account}, {bankNo_})))
        return;
    // The bank the field shows; for an in-bank payee normally none, since Reset and a type
    // change empty the field.
    switch (shownInsert(InsertPayeeAccount(account, name, typeText_, bankNo_, bankName_,
                                           Sql::ReceiptAccountMaintain::InsertNewAccount))) {
    case Stored::Yes:
        tell(u"账号:%1\n添加成功"_s.arg(account));
        break;
    case Stored::Held: // stored meanwhile by another program
        tell(kAccountExists);
        return;
    case Stored::Failed:
        tell(u"账号:%1\n添加失败"_s.arg(account));
        break;
    }
    reset();
}

// A payee of the other kind is not listed; any other type text is, until the next reload.
void CSKZHWH::listStored(const RowList &record) {
    const QString typeText = RowAt(record, kType);
    const bool otherKind = (typeText_ == kInBank && typeText == kOtherBank) ||
                           (typeText_ == kOtherBank && typeText == kInBank);
    showStored(record, otherKind
                           ? std::nullopt
                           : std::optional<QStringList>(
                                 {RowAt(record, kAccount), RowAt(record, kName),
                                  typeText == kOtherBank ? RowAt(record, kBankName) : QString()}));
}

void CSKZHWH::deleteSelected() {
    const int row = selectedRow();
    if (row < 0)
        return;
    if (!ask(u"删除选中数据，请确认是否要继续？"_s, kDeleteCaption))
        return;
    const QString account = cellText(row, 1);
    if (ExecKeptWrite({KeptTable::ReceiptAccountMaintain, KeptStep::Delete, selectedKey_},
                      Sql::ReceiptAccountMaintain::DeleteByKey, WriteOp::Delete,
                      TableKind::SalaryExpenseMaintenance, {{0, selectedKey_}}) != 0) {
        tellStoreFailure(u"数据删除错误"_s);
    } else {
        removeRecords(kAccount, account);
        reload();
        tell(kDeleted.arg(account));
    }
    clearRowState(row);
    reset();
}

// The question comes before the checks of the fields. The type of a payee never changes.
void CSKZHWH::modify() {
    const int row = selectedRow();
    if (row < 0)
        return;
    const QString oldAccount = cellText(row, 1);
    const QString account = ui_->accountEdit->text().trimmed();
    const QString name = ui_->nameEdit->text().trimmed();
    const bool newAccount = account != oldAccount;
    const auto accountHeld = [&] {
        tell(kModifiedAccountExists);
        clearRowState(row);
        reset();
    };
    if (newAccount && storeHolds(Sql::ReceiptAccountMaintain::SelectAccount, account)) {
        accountHeld();
        return;
    }
    if (!confirmUpdate())
        return;
    if (account.isEmpty()) {
        tell(kAccountRequired);
        return;
    }
    if (!IsAllDigits(account)) {
        tell(kAccountOnlyDigits);
        return;
    }
    if (name.isEmpty()) {
        tell(kNameRequired);
        return;
    }
    if (otherBankChosen() && (bankNo_.isEmpty() || bankName_.isEmpty())) {
        tell(kBankRequired);
        return;
    }
    if (!HasNoSpecialChars(name)) {
        tell(kSpecialChars);
        return;
    }
    if (!confirmNumbers(CheckNumbers({account}, {bankNo_})))
        return;
    switch (update({KeptTable::ReceiptAccountMaintain, KeptStep::Modify, selectedKey_},
                   newAccount ? Sql::ReceiptAccountMaintain::UpdateToNewAccount
                              : Sql::ReceiptAccountMaintain::Update,
                   TableKind::ReceiptAccountMaintain,
                   {{0, account}, {1, name}, {2, bankNo_}, {3, bankName_}, {4, selectedKey_}},
                   newAccount ? Sql::ReceiptAccountMaintain::SelectAccount : nullptr, account)) {
    case Stored::Yes:
        reload();
        tell(u"账号:%1,\n修改成功!"_s.arg(account));
        reset();
        break;
    case Stored::Held:
        accountHeld();
        return;
    case Stored::Failed:
        tellStoreFailure(kModifyFailed);
        break;
    }
    clearRowState(row);
}

void CSKZHWH::reset() {
    ui_->accountEdit->clear();
    ui_->nameEdit->clear();
    setBank(QString(), QString());
    ui_->accountEdit->setEnabled(true);
    showResetButtons();
    forgetAcceptedAccount();
    selectedKey_.clear();
}

void CSKZHWH::importExcel() {
    // Columns: A account number, B name, C type, D bank number, E bank name; taken as read.
    importWorkbook(MasterDataFile::PayeeAccounts, Caption::empty());
}

void CSKZHWH::exportExcel() {
    // The table's columns in table order; the record key (the sixth) is not written.
    exportWorkbook(MasterDataFile::PayeeAccounts, Caption::none(), [](bool &read) {
        return MasterDataExportRows(MasterDataFile::PayeeAccounts, &read);
    });
}
