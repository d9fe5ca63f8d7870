#include "CDFGZBXWJ.h"

#include "AmountRules.h"
#include "CDFGZBXWJMOD.h"
#include "CDFGZBXWJNEW.h"
#include "FieldRules.h"
#include "Statements.h"
#include "StoreMessages.h"
#include "ui_CDFGZBXWJ.h"

#include <QTableWidget>

using namespace Qt::StringLiterals;

CDFGZBXWJ::CDFGZBXWJ(QWidget *parent)
    : InstructionList(parent), ui_(std::make_unique<Ui::CDFGZBXWJ>()) {
    ui_->setupUi(this);
    const Qt::Alignment left = Qt::AlignLeft;
    // The columns follow their content; the name gives up width first when the account number
    // and the amount would not show.
    setUpList({{{50, Qt::AlignCenter}, {150, left}, {150, left, {1, 4}}, {100, left}, {500, left}},
               true,
               4,
               2,
               3});
    reload();
}

CDFGZBXWJ::~CDFGZBXWJ() = default;

QStringList CDFGZBXWJ::listCells(const RowList &instruction, bool fromStore) const {
    const QString amount = RowAt(instruction, 2);
    return {RowAt(instruction, 0), RowAt(instruction, 1),
            fromStore ? FormatStoredAmount(AmountValue(amount)) : amount, RowAt(instruction, 3)};
}

void CDFGZBXWJ::reload() {
    InstructionList::load(Sql::SalaryExpenseFile::SelectAll, TableKind::SalaryExpenseFile);
}

long CDFGZBXWJ::onPayrollRecord(int wParam, const PayrollRecord *lParam) {
    if (!lParam)
        return 0;
    if (wParam == kPayrollRecordStored) {
        appendInstruction(lParam->row());
    } else if (wParam == kPayrollRecordChanged) {
        // The instruction as it was is kept with the change.
        if (ExecKeptWrite({KeptTable::SalaryExpenseFile, KeptStep::Modify, lParam->serseqNo},
                          Sql::SalaryExpenseFile::Update, WriteOp::Modify,
                          TableKind::SalaryExpenseFile, lParam->values()) == 0) {
            reload();
            tell(u"账号:%1\n修改成功！"_s.arg(lParam->acctno), Caption::empty());
        } else {
            tell(WithStoreFaultLines(u"修改失败"_s), Caption::empty());
        }
    }
    return 0;
}

void CDFGZBXWJ::newInstruction() {
    CDFGZBXWJNEW dialog(this);
    RunModal(dialog);
}

// The question shows the account number and name of the selected row as the list shows them
// now.
void CDFGZBXWJ::deleteOne() {
    const int row = selectedRow();
    const RowList instruction = RowByIndex(keptRows(), row);
    if (row < 0 || instruction.isEmpty()) {
        tell(u"请先选择要修改的信息"_s, Caption::empty());
        return;
    }
    if (!askToDelete(
            u"确认删除此条信息？\n账号:%1\n账户名:%2"_s.arg(selectedText(1), selectedText(2))))
        return;
    const QString key = RowAt(instruction, 4);
    if (ExecKeptWrite({KeptTable::SalaryExpenseFile, KeptStep::Delete, key},
                      Sql::SalaryExpenseFile::DeleteByKey, WriteOp::Delete,
                      TableKind::SalaryExpenseFile, {{0, key}}) == 0)
        reload();
    else
        tellDeleteFailed();
}

void CDFGZBXWJ::modifyOne() {
    const int row = selectedRow();
    const RowList instruction = RowByIndex(keptRows(), row);
    if (row < 0 || instruction.isEmpty()) {
        tell(u"请先选择要修改的信息"_s, Caption::empty());
        return;
    }
    const QTableWidgetItem *acctno = ui_->list->item(row, 1);
    const QTableWidgetItem *acctname = ui_->list->item(row, 2);
    CDFGZBXWJMOD dialog(this, RowAt(instruction, 4), row, acctno ? acctno->text() : QString(),
                        acctname ? acctname->text() : QString());
    // An instruction that could not be read is not offered for a change.
    if (!dialog.readFailed())
        RunModal(dialog);
}

void CDFGZBXWJ::deleteAll() {
    if (!askToDelete(u"确认要清空代发工资、代报销所有信息？\n一旦清空,不能再进行恢复！！！"_s))
        return;
    clearAll(Sql::SalaryExpenseFile::DeleteAll, TableKind::SalaryExpenseFile,
             KeptTable::SalaryExpenseFile);
}

// Name before account number; each row led by its sequence number. An empty table is written
// too.
void CDFGZBXWJ::makeUploadFile() {
    writeUploadFile(UploadFileKind::Payroll);
}

void CDFGZBXWJ::importUploadFile() {
    importUploadWorkbook(UploadFileKind::Payroll, Caption::of(u"失败提示"_s));
}
