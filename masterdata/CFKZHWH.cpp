/*
 * Lets the user list, add, change, delete, import and export payer accounts held in the store. The
 * constructor fills the list through reload() and ties each button to one handler. Changes and
 * deletions act on the selected row but address the store by the record's key, and on success they
 * reload the list from the store. A new account number is checked twice, by a query before the
 * write and by the outcome of the write itself, because another program may store it in between.
 */
#include "CFKZHWH.h"

#include "FieldRules.h"
#include "MasterDataTexts.h"
#include "Statements.h"
#include "ui_CFKZHWH.h"

using namespace Qt::StringLiterals;
using namespace MasterDataText;

namespace {

// Positions in a record.
constexpr int kAccount = 0;
constexpr int kName = 1;
constexpr int kKey = 2;

} // namespace

// setupUi comes first because it creates the widgets that the rest of the constructor uses.
CFKZHWH::CFKZHWH(QWidget *parent) : MaintenanceForm(parent), ui_(std::make_unique<Ui::CFKZHWH>()) {
    ui_->setupUi(this);
    setUpPattern({{50, Qt::AlignHCenter}, {300, Qt::AlignLeft}, {300, Qt::AlignLeft}});
    reload();
    ui_->accountEdit->setMaxLength(32);

    watchAccountField(ui_->accountEdit, AccountChars::DigitsAndPoint, kAccountOnlyDigits);
    onClick(ui_->addButton, [this] { add(); });
    onClick(ui_->deleteButton, [this] { deleteSelected(); });
    onClick(ui_->modifyButton, [this] { modify(); });
    onClick(ui_->resetButton, [this] { reset(); });
    onClick(ui_->importButton, [this] { importExcel(); });
    onClick(ui_->exportButton, [this] { exportExcel(); });
}

// Defined here, where Ui::CFKZHWH is a complete type, as the unique_ptr needs for its deletion.
CFKZHWH::~CFKZHWH() = default;

void CFKZHWH::reload() {
    clearList();
    loadRecords(Sql::PayAccountMaintain::SelectAll, TableKind::PayAccountMaintain);
    // The key is left out of the visible texts; the index i passed with them ties the row to its
    // record.
    for (int i = 0; i < records().size(); ++i)
        addListRow({records()[i][kAccount].toString(), records()[i][kName].toString()}, i);
}

// List columns are one higher than record positions: the account is cell 1 here but position 0 in
// a record.
void CFKZHWH::showRow(int row) {
    ui_->accountEdit->setText(cellText(row, 1));
    ui_->nameEdit->setText(cellText(row, 2));
}

void CFKZHWH::clearFields() {
    ui_->accountEdit->clear();
    ui_->nameEdit->clear();
}

// The checks run before anything is written, and each refusal returns with the input still in the
// fields for correction.
void CFKZHWH::add() {
    const QString account = ui_->accountEdit->text().trimmed();
    const QString name = ui_->nameEdit->text().trimmed();
    if (account.isEmpty() || name.isEmpty()) {
        tell(u"账号或户名不能为空"_s);
        return;
    }
    if (!IsAllDigits(account)) {
        tell(kAccountNotDigits);
        return;
    }
    // The store, not the list, tells whether the account is held: the list may be unread.
    if (storeHolds(Sql::PayAccountMaintain::SelectAccount, account)) {
        tell(kAccountExists);
        return;
    }
    if (!HasNoSpecialChars(name)) {
        tell(kSpecialChars);
        return;
    }
    switch (
        shownInsert(InsertPayerAccount(account, name, Sql::PayAccountMaintain::InsertNewAccount))) {
    case Stored::Yes:
        break;
    case Stored::Held: // stored meanwhile by another program
        tell(kAccountExists);
        return;
    case Stored::Failed:
        tell(kAddFailed);
        break;
    }
    clearFields();
}

void CFKZHWH::deleteSelected() {
    const int row = selectedRow();
    if (row < 0)
        return;
    if (!ask(kConfirmDelete, kDeleteCaption))
        return;
    // Taken before the write, because the message is shown after it and reload() rebuilds the
    // list.
    const QString account = cellText(row, 1);
    // The record of the selected row itself: after an import two rows may share an account.
    const QString key = RowAt(recordOfRow(row), kKey);
    if (ExecKeptWrite({KeptTable::PayAccountMaintain, KeptStep::Delete, key},
                      Sql::PayAccountMaintain::DeleteByKey, WriteOp::Delete,
                      TableKind::ReceiptAccountMaintain, {{0, key}}) != 0) {
        tellStoreFailure(u"账号:%1\n删除失败!"_s.arg(account));
    } else {
        // The store deletion went by key, this one goes by account; reload() then takes the list
        // from the store again, so rows sharing the account reappear if their records are still
        // held.
        removeRecords(kAccount, account);
        tell(kDeleted.arg(account));
        reload();
        reset();
    }
    clearRowState(row);
    clearFields();
}

// Works on the selected row with the texts of the edit fields. Nothing is written until the digit,
// duplicate and character checks have passed and the user has confirmed.
void CFKZHWH::modify() {
    const int row = selectedRow();
    if (row < 0)
        return;
    const QString oldAccount = cellText(row, 1);
    const QString account = ui_->accountEdit->text().trimmed();
    const QString name = ui_->nameEdit->text().trimmed();
    if (!IsAllDigits(account)) {
        tell(kAccountNotDigits);
        return;
    }
    // An unchanged account must skip the duplicate check, since the query would find the very
    // record being edited and a change of name alone would be refused.
    const bool newAccount = account != oldAccount;
    // Shared by the early query and by Stored::Held from the write, so that both ways of finding a
    // duplicate end alike.
    const auto accountHeld = [&] {
        tell(kModifiedAccountExists);
        clearRowState(row);
        clearFields();
        showResetButtons();
    };
    if (newAccount && storeHolds(Sql::PayAccountMaintain::SelectAccount, account)) {
        accountHeld();
        return;
    }
    if (!HasNoSpecialChars(name)) {
        tell(kSpecialChars);
        return;
    }
    const QString key = RowAt(recordOfRow(row), kKey);
    // Declining leaves the store, the list and the typed texts as they are.
    if (!confirmUpdate())
        return;
    // The values are bound by position: 0 account, 1 name, 2 key. Only a new account number takes
    // the UpdateToNewAccount statement and hands over the query for a holder; otherwise that query
    // is null.
    switch (update({KeptTable::PayAccountMaintain, KeptStep::Modify, key},
                   newAccount ? Sql::PayAccountMaintain::UpdateToNewAccount
                              : Sql::PayAccountMaintain::Update,
                   TableKind::SalaryExpenseMaintenance, {{0, account}, {1, name}, {2, key}},
                   newAccount ? Sql::PayAccountMaintain::SelectAccount : nullptr, account)) {
    case Stored::Yes:
        reload();
        tell(kNameModified.arg(account));
        reset();
        break;
    case Stored::Held:
        accountHeld();
        return;
    case Stored::Failed:
        tellStoreFailure(kModifyFailed);
        break;
    }
    // Reached after success and after a store failure; a held account has already been cleaned up
    // by accountHeld.
    clearRowState(row);
    clearFields();
}

void CFKZHWH::reset() {
    clearFields();
    showResetButtons();
}

void CFKZHWH::importExcel() {
    importWorkbook(MasterDataFile::PayerAccounts, Caption::empty());
}

// The rows come from MasterDataExportRows and not from records(), so the export does not depend on
// what the list holds. The read flag is passed on by reference, which keeps the outcome of the
// read apart from the rows returned.
void CFKZHWH::exportExcel() {
    exportWorkbook(MasterDataFile::PayerAccounts, Caption::none(), [](bool &read) {
        return MasterDataExportRows(MasterDataFile::PayerAccounts, &read);
    });
}
