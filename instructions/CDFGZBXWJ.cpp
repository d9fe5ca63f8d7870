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

namespace {

// The row check of an imported instruction: an account number of 12 to 32 digits, a name of 1 to
// 200 characters and a remark of at most 200 (it may be empty).
bool importRowPasses(const QString &acctno, const QString &acctname, const QString &remark) {
    return acctno.size() >= 12 && acctno.size() <= 32 && IsAllDigits(acctno) &&
           !acctname.isEmpty() && acctname.size() <= 200 && remark.size() <= 200;
}

} // namespace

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

void CDFGZBXWJ::makeUploadFile() {
    writeUploadFile(u"dfdbx-"_s, [this](UploadSheet &sheet) {
        // Name before account number; each row led by its sequence number. The key, sixth text
        // of a row, is left out of the workbook by the cut-off. An empty table is written too,
        // but no file comes from a failed read: it would send the bank an incomplete list.
        bool read = false;
        const RowSet instructions = QueryRows(Sql::SalaryExpenseFile::SelectUpload,
                                              TableKind::SalaryExpenseFile, {}, &read);
        if (!read) {
            ShowStoreReadFailed(this);
            return false;
        }
        sheet.sheetName = u"代发工资代报销"_s;
        sheet.cutOff = 6;
        sheet.count = QString::number(instructions.size());
        sheet.total = SumColumn(instructions, 2);
        // Each instruction is named in the review by its "序号" in the list.
        const QHash<QString, int> numbers = listNumbersByKey();
        for (qsizetype i = 0; i < instructions.size(); ++i) {
            sheet.rows.append(QStringList{QString::number(i + 1)} + instructions[i]);
            // These instructions have no payer of their own: the same payee and amount repeat.
            const int number = numbers.value(RowAt(instructions[i], 4));
            sheet.review.append({number > 0 ? number : int(i) + 1, QString(),
                                 RowAt(instructions[i], 1), QString(), RowAt(instructions[i], 2)});
        }
        sheet.repeatWhat = u"收款账号、金额相同"_s;
        return true;
    });
}

void CDFGZBXWJ::importUploadFile() {
    ImportPlan plan;
    plan.clearStatement = Sql::SalaryExpenseFile::DeleteAll;
    plan.keptTable = KeptTable::SalaryExpenseFile;
    plan.clearKind = TableKind::SalaryExpenseFile;
    plan.columnCount = 5;
    plan.sheetAccepted = [this](const SheetRows &sheet) {
        if (sheet.size() >= 2)
            return true;
        tell(u"导入数据文件格式错误"_s);
        return false;
    };
    plan.storeRow = [this](const std::map<int, QString> &cells) { return importRow(cells); };
    // The summary counts the rows actually stored.
    plan.summary = [](int stored, int) { return u"添加成功%1行"_s.arg(stored); };
    plan.reload = [this] { reload(); };
    plan.numberFindings = [](const std::map<int, QString> &cells) {
        return CheckNumbers({cellOf(cells, 3)});
    };
    importUploadWorkbook(plan);
}

// Column A (the sequence number) is not read: B name, C account number, D amount, E remark.
InstructionList::RowOutcome CDFGZBXWJ::importRow(const std::map<int, QString> &cells) {
    const QString acctname = cellOf(cells, 2);
    const QString acctno = cellOf(cells, 3);
    const QString remark = cellOf(cells, 5);
    const QString key = MakeSerialNo(KeyedTable::SalaryExpenseFile);

    const double value = AmountValue(cellOf(cells, 4));
    if (!IsAmountInRange(value, kImportTolerance)) {
        tell(u"金额范围为:0.01~100000000"_s);
        return RowOutcome::Stop;
    }
    if (!importRowPasses(acctno, acctname, remark))
        return RowOutcome::Refused;
    const PayrollRecord record{acctno, acctname, FormatStoredAmount(value), remark, key};
    if (ExecWrite(Sql::SalaryExpenseFile::Insert, WriteOp::Add, TableKind::SalaryExpenseFile,
                  record.values()) != 0) {
        tell(u"账号%1导入失败！"_s.arg(acctno), Caption::of(u"失败提示"_s));
        return RowOutcome::Refused;
    }
    appendInstruction(record.row());
    return RowOutcome::Stored;
}
