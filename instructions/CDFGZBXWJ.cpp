#include "CDFGZBXWJ.h"

#include "AmountRules.h"
#include "CDFGZBXWJMOD.h"
#include "CDFGZBXWJNEW.h"
#include "FieldRules.h"
#include "LocalStore.h"
#include "ShowWorkbookReadError.h"
#include "SpreadsheetBridge.h"
#include "Statements.h"
#include "Toolkit.h"
#include "ui_CDFGZBXWJ.h"

#include <QDate>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>

using namespace Qt::StringLiterals;

namespace {

// The sheet of the upload workbook, and the column widths of the list in pixels of the original
// dialog font.
const QString kUploadSheetName = u"代发工资代报销"_s;
const QList<int> kColumnWidths{50, 150, 150, 100, 500};

QString cellAt(const std::map<int, QString> &cells, int column) {
    const auto it = cells.find(column);
    return it == cells.end() ? QString() : it->second;
}

// The row check of an imported instruction: an account number of 12 to 32 digits, a name of 1 to
// 200 characters and a remark of at most 200 (it may be empty).
bool importRowPasses(const QString &acctno, const QString &acctname, const QString &remark) {
    return acctno.size() >= 12 && acctno.size() <= 32 && IsAllDigits(acctno) &&
           !acctname.isEmpty() && acctname.size() <= 200 && remark.size() <= 200;
}

} // namespace

CDFGZBXWJ::CDFGZBXWJ(QWidget *parent) : QWidget(parent), ui_(std::make_unique<Ui::CDFGZBXWJ>()) {
    ui_->setupUi(this);
    const DialogUnits units(font());
    resize(units.x(621), units.y(391));

    connect(ui_->newButton, &QPushButton::clicked, this,
            Guarded(this, [this] { newInstruction(); }));
    connect(ui_->deleteButton, &QPushButton::clicked, this, Guarded(this, [this] { deleteOne(); }));
    connect(ui_->modifyButton, &QPushButton::clicked, this, Guarded(this, [this] { modifyOne(); }));
    connect(ui_->deleteAllButton, &QPushButton::clicked, this,
            Guarded(this, [this] { deleteAll(); }));
    connect(ui_->uploadButton, &QPushButton::clicked, this,
            Guarded(this, [this] { makeUploadFile(); }));
    connect(ui_->importButton, &QPushButton::clicked, this,
            Guarded(this, [this] { importUploadFile(); }));

    setUpList();
    load();
}

CDFGZBXWJ::~CDFGZBXWJ() = default;

void CDFGZBXWJ::setUpList() {
    QTableWidget *list = ui_->list;
    QHeaderView *header = list->horizontalHeader();
    header->setSectionsMovable(true);
    // The widths grow with this font; the remark column, last, fills the rest of the list.
    SetListColumnWidths(list, kColumnWidths);
    if (QTableWidgetItem *number = list->horizontalHeaderItem(0))
        number->setTextAlignment(Qt::AlignCenter);
    QPalette palette = list->palette();
    palette.setColor(QPalette::Base, Qt::white);
    list->setPalette(palette);
    connect(list->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            Guarded(this, [this] { selectionChanged(); }));
}

void CDFGZBXWJ::load() {
    nextNumber_ = 1;
    rows_ = QueryRows(Sql::SalaryExpenseFile::SelectAll, TableKind::SalaryExpenseFile);
    const bool hadSelection = selectedRow() >= 0;
    ui_->list->setRowCount(0);
    updateAfterRemoval(hadSelection);
    for (const RowList &instruction : std::as_const(rows_))
        appendRow(instruction, FormatStoredAmount(AmountValue(RowAt(instruction, 2))));
}

void CDFGZBXWJ::appendRow(const RowList &instruction, const QString &shownAmount) {
    QTableWidget *list = ui_->list;
    const int row = list->rowCount();
    list->insertRow(row);
    auto *number = new QTableWidgetItem(QString::number(nextNumber_++));
    number->setTextAlignment(Qt::AlignCenter);
    list->setItem(row, 0, number);
    list->setItem(row, 1, new QTableWidgetItem(RowAt(instruction, 0)));
    list->setItem(row, 2, new QTableWidgetItem(RowAt(instruction, 1)));
    list->setItem(row, 3, new QTableWidgetItem(shownAmount));
    list->setItem(row, 4, new QTableWidgetItem(RowAt(instruction, 3)));
}

// Deletes every instruction; on success the list and the kept rows are emptied as well.
bool CDFGZBXWJ::clearAll() {
    if (ExecWrite(Sql::SalaryExpenseFile::DeleteAll, WriteOp::Delete, TableKind::SalaryExpenseFile,
                  {}) != 0)
        return false;
    rows_.clear();
    nextNumber_ = 1;
    const bool hadSelection = selectedRow() >= 0;
    ui_->list->setRowCount(0);
    updateAfterRemoval(hadSelection);
    return true;
}

int CDFGZBXWJ::selectedRow() const {
    const QModelIndexList selected = ui_->list->selectionModel()->selectedRows();
    return selected.isEmpty() ? -1 : selected.constFirst().row();
}

void CDFGZBXWJ::selectionChanged() {
    const int row = selectedRow();
    const bool any = row >= 0;
    if (any) {
        selection_.clear();
        for (int column = 1; column <= 4; ++column) {
            const QTableWidgetItem *item = ui_->list->item(row, column);
            selection_.append(item ? item->text() : QString());
        }
    }
    ui_->newButton->setEnabled(true);
    ui_->uploadButton->setEnabled(true);
    ui_->importButton->setEnabled(true);
    // A focused button that goes disabled hands the focus to the list, not to the next button.
    SetEnabledKeepingFocus(ui_->deleteButton, any, ui_->list);
    SetEnabledKeepingFocus(ui_->modifyButton, any, ui_->list);
    SetEnabledKeepingFocus(ui_->deleteAllButton, any, ui_->list);
}

// A selected row that disappears with the rows of the list takes its buttons with it.
void CDFGZBXWJ::updateAfterRemoval(bool hadSelection) {
    if (hadSelection)
        selectionChanged();
}

long CDFGZBXWJ::onPayrollRecord(int wParam, const PayrollRecord *lParam) {
    if (!lParam)
        return 0;
    if (wParam == kPayrollRecordStored) {
        rows_.append(lParam->row());
        appendRow(lParam->row(), lParam->amount);
    } else if (wParam == kPayrollRecordChanged) {
        if (ExecWrite(Sql::SalaryExpenseFile::Update, WriteOp::Modify, TableKind::SalaryExpenseFile,
                      lParam->values()) == 0) {
            load();
            ShowMessage(this, u"账号:%1\n修改成功！"_s.arg(lParam->acctno), Caption::empty());
        } else {
            ShowMessage(this, u"修改失败"_s, Caption::empty());
        }
    }
    return 0;
}

void CDFGZBXWJ::newInstruction() {
    CDFGZBXWJNEW dialog(this);
    RunModal(dialog);
}

void CDFGZBXWJ::deleteOne() {
    if (ShowMessage(this,
                    u"确认删除此条信息？\n账号:%1\n账户名:%2"_s.arg(selection_.value(0),
                                                                    selection_.value(1)),
                    Caption::of(u"删除"_s), MessageButtons::YesNo) != MessageResult::Yes)
        return;
    const int row = selectedRow();
    const RowList instruction = RowByIndex(rows_, row);
    if (row < 0 || instruction.isEmpty()) {
        ShowMessage(this, u"请先选择要修改的信息"_s, Caption::empty());
        return;
    }
    if (ExecWrite(Sql::SalaryExpenseFile::DeleteByKey, WriteOp::Delete,
                  TableKind::SalaryExpenseFile, {{0, RowAt(instruction, 4)}}) == 0)
        load();
}

void CDFGZBXWJ::modifyOne() {
    const int row = selectedRow();
    const RowList instruction = RowByIndex(rows_, row);
    if (row < 0 || instruction.isEmpty()) {
        ShowMessage(this, u"请先选择要修改的信息"_s, Caption::empty());
        return;
    }
    const QTableWidgetItem *acctno = ui_->list->item(row, 1);
    const QTableWidgetItem *acctname = ui_->list->item(row, 2);
    CDFGZBXWJMOD dialog(this, RowAt(instruction, 4), row, acctno ? acctno->text() : QString(),
                        acctname ? acctname->text() : QString());
    RunModal(dialog);
}

void CDFGZBXWJ::deleteAll() {
    if (ShowMessage(this, u"确认要清空代发工资、代报销所有信息？\n一旦清空,不能再进行恢复！！！"_s,
                    Caption::of(u"删除"_s), MessageButtons::YesNo) != MessageResult::Yes)
        return;
    clearAll();
}

void CDFGZBXWJ::makeUploadFile() {
    const QString defaultName =
        u"dfdbx-"_s + QDate::currentDate().toString(u"yyyyMMdd"_s) + u".xls"_s;
    const QString path = AskSaveFile(this, kExcelFileFilter, defaultName);
    if (path.isEmpty())
        return;
    // Name before account number; each row led by its sequence number. The key, sixth text of a
    // row, is left out of the workbook by the cut-off.
    const RowSet instructions =
        QueryRows(Sql::SalaryExpenseFile::SelectUpload, TableKind::SalaryExpenseFile);
    std::map<int, RowList> sheet;
    for (qsizetype i = 0; i < instructions.size(); ++i) {
        RowList row = instructions[i];
        row.prepend(QString::number(i + 1));
        sheet.emplace(static_cast<int>(i), row);
    }
    const QString count = QString::number(instructions.size());
    const QString total = SumColumn(instructions, 2);
    if (WriteWorkbook(true, path, kUploadSheetName, 6, count, total, sheet) != 0) {
        ShowMessage(this, u"导出数据失败"_s);
        return;
    }
    ShowMessage(this, u"导出数据成功,共导出数据%1条"_s.arg(instructions.size()));
}

void CDFGZBXWJ::importUploadFile() {
    const QString path = AskOpenFile(this, kExcelFileFilter);
    if (path.isEmpty())
        return;
    if (ShowMessage(
            this,
            u"文件导入时原有数据将被全部清空，请先用\"生成上传文件\"功能保存，请确认是否要继续?"_s,
            Caption::of(u"删除"_s), MessageButtons::YesNo) != MessageResult::Yes)
        return;
    // The workbook replaces the instructions; if they cannot be cleared, its rows would be mixed
    // into them, so the import stops here (as a failed "全部删除" does, without a message).
    if (!clearAll())
        return;

    SheetRows sheet;
    int usedRowCount = 0;
    const int code = ReadWorkbook(path, 5, sheet, usedRowCount);
    if (code != 0) {
        ShowWorkbookReadError(code, this);
        return;
    }
    if (sheet.size() < 2) {
        ShowMessage(this, u"导入数据文件格式错误"_s);
        return;
    }

    int stored = 0;
    // The first row read holds the count and the total.
    for (auto it = std::next(sheet.cbegin()); it != sheet.cend(); ++it) {
        const std::map<int, QString> &cells = it->second;
        const QString acctname = cellAt(cells, 2);
        const QString acctno = cellAt(cells, 3);
        const QString amountText = cellAt(cells, 4);
        const QString remark = cellAt(cells, 5);
        const QString key = MakeSerialNo();

        const double value = AmountValue(amountText);
        if (!IsAmountInRange(value, kImportTolerance)) {
            ShowMessage(this, u"金额范围为:0.01~100000000"_s);
            return; // the rows stored so far stay stored and listed
        }
        if (!importRowPasses(acctno, acctname, remark))
            continue;
        const PayrollRecord record{acctno, acctname, FormatStoredAmount(value), remark, key};
        if (ExecWrite(Sql::SalaryExpenseFile::Insert, WriteOp::Add, TableKind::SalaryExpenseFile,
                      record.values()) != 0) {
            ShowMessage(this, u"账号%1导入失败！"_s.arg(acctno), Caption::of(u"失败提示"_s));
            continue;
        }
        rows_.append(record.row());
        appendRow(record.row(), record.amount);
        ++stored;
    }
    // The summary counts the rows actually stored.
    ShowMessage(this, u"添加成功%1行"_s.arg(stored), Caption::of(u"数据导入"_s));
}
