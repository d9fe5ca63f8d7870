#include "CGZBXWH.h"

#include "FieldRules.h"
#include "MasterDataTexts.h"
#include "Statements.h"
#include "ui_CGZBXWH.h"

using namespace Qt::StringLiterals;
using namespace MasterDataText;

namespace {

// Positions in a record.
constexpr int kAccount = 0;
constexpr int kName = 1;
constexpr int kKey = 2;

// A hand-entered payee account has more than 12 digits.
constexpr int kShortestAccount = 13;
const QString kAccountTooShort = u"账号最小应大于12位"_s;
// The caption of a record the store refused, from Add or an import.
const QString kInsertCaption = u"导入"_s;

} // namespace

CGZBXWH::CGZBXWH(QWidget *parent) : MaintenanceForm(parent), ui_(std::make_unique<Ui::CGZBXWH>()) {
    ui_->setupUi(this);
    setUpPattern({{50, Qt::AlignHCenter}, {300, Qt::AlignLeft}, {300, Qt::AlignLeft}});
    reload();
    ui_->accountEdit->setMaxLength(32);

    watchAccountField(ui_->accountEdit, AccountChars::Digits, kAccountOnlyDigits);
    onClick(ui_->addButton, [this] { add(); });
    onClick(ui_->deleteButton, [this] { deleteSelected(); });
    onClick(ui_->modifyButton, [this] { modify(); });
    onClick(ui_->resetButton, [this] { reset(); });
    onClick(ui_->importButton, [this] { importExcel(); });
    onClick(ui_->exportButton, [this] { exportExcel(); });
}

CGZBXWH::~CGZBXWH() = default;

void CGZBXWH::reload() {
    clearList();
    loadRecords(Sql::SalaryExpenseMaintenance::SelectAll, TableKind::SalaryExpenseMaintenance);
    for (int i = 0; i < records().size(); ++i)
        addListRow({records()[i][kAccount].toString(), records()[i][kName].toString()}, i);
}

void CGZBXWH::showRow(int row) {
    ui_->accountEdit->setText(cellText(row, 1));
    ui_->nameEdit->setText(cellText(row, 2));
}

void CGZBXWH::clearFields() {
    ui_->accountEdit->clear();
    ui_->nameEdit->clear();
}

void CGZBXWH::add() {
    const QString account = ui_->accountEdit->text().trimmed();
    const QString name = ui_->nameEdit->text().trimmed();
    if (account.size() < kShortestAccount) {
        tell(kAccountTooShort);
        return;
    }
    if (name.isEmpty()) {
        tell(u"账号或户名不能为空"_s);
        return;
    }
    if (!IsAllDigits(account)) {
        tell(kAccountNotDigits);
        return;
    }
    if (!HasNoSpecialChars(name)) {
        tell(kSpecialChars);
        return;
    }
    // The store, not the list, tells whether the account is held: the list may be unread.
    if (storeHolds(Sql::SalaryExpenseMaintenance::SelectAccount, account)) {
        tell(kAccountExists);
        return;
    }
    // A number that fails its check is stored only when the clerk says so; otherwise the input
    // stays for correction.
    if (!confirmNumbers(CheckNumbers({account})))
        return;
    switch (shownInsert(
        InsertPayrollPayee(account, name, Sql::SalaryExpenseMaintenance::InsertNewAccount),
        Caption::of(kInsertCaption))) {
    case Stored::Yes:
        break;
    case Stored::Held: // stored meanwhile by another program
        tell(kAccountExists);
        return;
    case Stored::Failed:
        tell(kAddFailed);
        return;
    }
    clearFields();
    tell(u"新增个人账号成功"_s);
}

void CGZBXWH::deleteSelected() {
    const int row = selectedRow();
    if (row < 0)
        return;
    if (!ask(kConfirmDelete, kDeleteCaption))
        return;
    const QString account = cellText(row, 1);
    // The record of the selected row itself: after an import two rows may share an account.
    const QString key = RowAt(recordOfRow(row), kKey);
    if (ExecKeptWrite({KeptTable::SalaryExpenseMaintenance, KeptStep::Delete, key},
                      Sql::SalaryExpenseMaintenance::DeleteByKey, WriteOp::Delete,
                      TableKind::SalaryExpenseMaintenance, {{0, key}}) == 0) {
        removeRecords(kAccount, account);
        reload();
        clearRowState(row);
        tell(kDeleted.arg(account));
        reset();
    } else {
        tellStoreFailure(u"数据删除错误"_s);
        reset();
    }
}

void CGZBXWH::modify() {
    const int row = selectedRow();
    if (row < 0)
        return;
    const QString oldAccount = cellText(row, 1);
    const QString account = ui_->accountEdit->text().trimmed();
    const QString name = ui_->nameEdit->text().trimmed();
    if (account.size() < kShortestAccount) {
        tell(kAccountTooShort);
        return;
    }
    if (!IsAllDigits(account)) {
        tell(kAccountNotDigits);
        return;
    }
    if (!HasNoSpecialChars(name)) {
        tell(kSpecialChars);
        return;
    }
    const bool newAccount = account != oldAccount;
    const auto accountHeld = [&] {
        tell(kModifiedAccountExists);
        clearRowState(row);
        reset();
    };
    if (newAccount && storeHolds(Sql::SalaryExpenseMaintenance::SelectAccount, account)) {
        accountHeld();
        return;
    }
    const QString key = RowAt(recordOfRow(row), kKey);
    if (!confirmUpdate())
        return;
    if (!confirmNumbers(CheckNumbers({account})))
        return;
    switch (update({KeptTable::SalaryExpenseMaintenance, KeptStep::Modify, key},
                   newAccount ? Sql::SalaryExpenseMaintenance::UpdateToNewAccount
                              : Sql::SalaryExpenseMaintenance::Update,
                   TableKind::SalaryExpenseMaintenance, {{0, account}, {1, name}, {2, key}},
                   newAccount ? Sql::SalaryExpenseMaintenance::SelectAccount : nullptr, account)) {
    case Stored::Yes:
        break;
    case Stored::Held:
        accountHeld();
        return;
    case Stored::Failed:
        tellStoreFailure(kModifyFailed);
        return;
    }
    reload();
    reset();
    clearRowState(row);
    tell(kNameModified.arg(account));
}

void CGZBXWH::reset() {
    clearFields();
    showResetButtons();
    ui_->accountEdit->setEnabled(true);
}

void CGZBXWH::importExcel() {
    importWorkbook(MasterDataFile::PayrollPayees, Caption::of(kInsertCaption));
}

void CGZBXWH::exportExcel() {
    // The form's own records: the rows of the last reload and those added since.
    exportWorkbook(MasterDataFile::PayrollPayees, Caption::empty(), [this](bool &read) {
        // A list that could not be read is read again; still unread, it is told, not exported as
        // if it were the table.
        if (!listComplete())
            reload();
        read = listComplete();
        RowSet rows;
        rows.reserve(records().size());
        for (qsizetype i = 0; i < records().size(); ++i)
            rows.append(records()[i].toList());
        return rows;
    });
}
