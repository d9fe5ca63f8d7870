#include "CHKYTWH.h"

#include "FieldRules.h"
#include "MasterDataTexts.h"
#include "Statements.h"
#include "ui_CHKYTWH.h"

#include <QTableView>

using namespace Qt::StringLiterals;
using namespace MasterDataText;

namespace {

// The one position of a record.
constexpr int kPurpose = 0;

} // namespace

CHKYTWH::CHKYTWH(QWidget *parent) : MaintenanceForm(parent), ui_(std::make_unique<Ui::CHKYTWH>()) {
    ui_->setupUi(this);
    setUpPattern({{50, Qt::AlignHCenter}, {300, Qt::AlignLeft}});
    reload();

    onClick(ui_->addButton, [this] { add(); });
    onClick(ui_->deleteButton, [this] { deleteSelected(); });
    onClick(ui_->modifyButton, [this] { modify(); });
    onClick(ui_->resetButton, [this] { reset(); });
}

CHKYTWH::~CHKYTWH() = default;

void CHKYTWH::reload() {
    clearList();
    loadRecords(Sql::Purpose::SelectAll, TableKind::purpose);
    for (int i = 0; i < records().size(); ++i)
        addListRow({records()[i][kPurpose].toString()}, i);
}

void CHKYTWH::showRow(int row) {
    ui_->purposeEdit->setText(cellText(row, 1));
}

// The text is taken as typed: a leading or trailing space is refused, not trimmed away.
void CHKYTWH::add() {
    const QString purpose = ui_->purposeEdit->text();
    if (purpose.isEmpty()) {
        tell(u"汇款用途不能为空"_s);
        return;
    }
    if (!HasNoSpecialChars(purpose)) {
        tell(kSpecialChars);
        return;
    }
    // The store, not the list, tells whether the purpose is held: the list may be unread. The
    // insert itself stores nothing when it is (another program may have stored it meanwhile).
    const QString exists = u"汇款用途已经存在"_s;
    if (storeHolds(Sql::Purpose::SelectPurpose, purpose)) {
        tell(exists);
        return;
    }
    int written = 0;
    if (ExecWrite(Sql::Purpose::InsertNew, WriteOp::Add, TableKind::purpose, {{0, purpose}},
                  &written) != 0) {
        tellStoreFailure(u"汇款用途添加错误"_s);
        return;
    }
    if (written == 0) {
        tell(exists);
        return;
    }
    showStored({purpose}, QStringList{purpose});
    ui_->purposeEdit->clear();
}

void CHKYTWH::deleteSelected() {
    const int row = selectedRow();
    if (row < 0)
        return;
    if (!ask(kConfirmDelete, kDeleteCaption))
        return;
    // Deletes every stored row with this text.
    const QString purpose = cellText(row, 1);
    if (ExecKeptWrite({KeptTable::Purpose, KeptStep::Delete, purpose}, Sql::Purpose::Delete,
                      WriteOp::Delete, TableKind::purpose, {{0, purpose}}) == 0) {
        removeRecords(kPurpose, purpose);
        reload();
    } else {
        tellStoreFailure(u"汇款用途删除错误"_s);
    }
    ui_->purposeEdit->clear();
}

void CHKYTWH::modify() {
    const int row = selectedRow();
    if (row < 0)
        return;
    if (!confirmUpdate())
        return;
    const QString oldPurpose = cellText(row, 1);
    const QString purpose = ui_->purposeEdit->text();
    // No duplicate test here: a purpose may be changed into another one that exists.
    if (!HasNoSpecialChars(purpose)) {
        tell(kSpecialChars);
        return;
    }
    if (ExecKeptWrite({KeptTable::Purpose, KeptStep::Modify, oldPurpose}, Sql::Purpose::Update,
                      WriteOp::Modify, TableKind::purpose, {{0, purpose}, {1, oldPurpose}}) == 0) {
        // The list is not reloaded: the row changes in place and keeps its number.
        setCellText(row, 1, purpose);
        replaceInRecords(kPurpose, oldPurpose, purpose);
        selectRow(row);
        list()->setFocus();
        tell(u"修改汇款用途成功"_s);
    } else {
        tellStoreFailure(u"修改汇款用途失败"_s);
    }
    ui_->purposeEdit->clear();
}

// Clears the field only; the buttons and the selection stay.
void CHKYTWH::reset() {
    ui_->purposeEdit->clear();
}
