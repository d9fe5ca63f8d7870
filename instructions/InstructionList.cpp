#include "InstructionList.h"

#include "ImportMessages.h"
#include "ShowWorkbookReadError.h"
#include "SpreadsheetBridge.h"
#include "TableImport.h"

#include <QAbstractButton>
#include <QDate>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QSignalBlocker>
#include <QTableWidget>

using namespace Qt::StringLiterals;

namespace {

const QString kImportQuestion =
    u"文件导入时原有数据将被全部清空，请先用\"生成上传文件\"功能保存，请确认是否要继续?"_s;

} // namespace

InstructionList::InstructionList(QWidget *parent) : QWidget(parent) {}

InstructionList::~InstructionList() = default;

// --- Set-up -----------------------------------------------------------------------------------

void InstructionList::setUpList(const ListSetup &setup) {
    setup_ = setup;
    const DialogUnits units(font());
    resize(units.x(621), units.y(391));

    list_ = findChild<QTableWidget *>(u"list"_s);
    newButton_ = findChild<QAbstractButton *>(u"newButton"_s);
    deleteButton_ = findChild<QAbstractButton *>(u"deleteButton"_s);
    modifyButton_ = findChild<QAbstractButton *>(u"modifyButton"_s);
    deleteAllButton_ = findChild<QAbstractButton *>(u"deleteAllButton"_s);
    uploadButton_ = findChild<QAbstractButton *>(u"uploadButton"_s);
    importButton_ = findChild<QAbstractButton *>(u"importButton"_s);
    Q_ASSERT(list_ && newButton_ && deleteButton_ && modifyButton_ && deleteAllButton_ &&
             uploadButton_ && importButton_);

    const auto command = [this](QAbstractButton *button, void (InstructionList::*run)()) {
        connect(button, &QAbstractButton::clicked, this,
                Guarded(this, [this, run] { (this->*run)(); }));
    };
    command(newButton_, &InstructionList::newInstruction);
    command(deleteButton_, &InstructionList::deleteOne);
    command(modifyButton_, &InstructionList::modifyOne);
    command(deleteAllButton_, &InstructionList::deleteAll);
    command(uploadButton_, &InstructionList::makeUploadFile);
    command(importButton_, &InstructionList::importUploadFile);

    SetUpRecordList(list_, setup.columns);

    connect(list_->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            Guarded(this, [this] { selectionChanged(); }));
}

// --- Kept rows and list -----------------------------------------------------------------------

void InstructionList::load(const char *statement, TableKind kind) {
    clearList();
    rows_ = QueryRows(statement, kind);
    for (const RowList &instruction : std::as_const(rows_))
        addListRow(instruction, true);
}

void InstructionList::appendInstruction(const RowList &instruction) {
    rows_.append(instruction);
    addListRow(instruction, false);
}

void InstructionList::replaceInstruction(int position, const RowList &instruction) {
    if (position < 0 || position >= rows_.size() || position >= list_->rowCount())
        return;
    rows_[position] = instruction;
    const QStringList cells = listCells(instruction, false);
    for (int c = 1; c < list_->columnCount(); ++c) {
        if (QTableWidgetItem *item = list_->item(position, c))
            item->setText(cells.value(c - 1));
    }
}

bool InstructionList::clearAll(const char *statement, TableKind kind) {
    if (ExecWrite(statement, WriteOp::Delete, kind, {}) != 0)
        return false;
    rows_.clear();
    clearList();
    return true;
}

int InstructionList::selectedRow() const {
    const QModelIndexList selected = list_->selectionModel()->selectedRows();
    return selected.isEmpty() ? -1 : selected.constFirst().row();
}

void InstructionList::addListRow(const RowList &instruction, bool fromStore) {
    const QStringList cells = listCells(instruction, fromStore);
    const int row = list_->rowCount();
    list_->insertRow(row);
    for (int c = 0; c < list_->columnCount(); ++c) {
        auto *item =
            new QTableWidgetItem(c == 0 ? QString::number(nextNumber_) : cells.value(c - 1));
        item->setTextAlignment(setup_.columns.value(c).alignment | Qt::AlignVCenter);
        list_->setItem(row, c, item);
    }
    ++nextNumber_;
}

// Removes every list row; next number 1. A selection that goes with the rows updates the buttons.
void InstructionList::clearList() {
    nextNumber_ = 1;
    const bool hadSelection = selectedRow() >= 0;
    {
        const QSignalBlocker blocker(list_->selectionModel());
        list_->clearSelection();
        list_->setRowCount(0);
    }
    if (hadSelection)
        selectionChanged();
}

void InstructionList::selectionChanged() {
    const int row = selectedRow();
    const bool any = row >= 0;
    if (any) {
        remembered_.clear();
        for (const int column : std::as_const(setup_.rememberedColumns)) {
            const QTableWidgetItem *item = list_->item(row, column);
            remembered_.append(item ? item->text() : QString());
        }
    }
    newButton_->setEnabled(true);
    uploadButton_->setEnabled(true);
    importButton_->setEnabled(true);
    // A focused button that goes disabled hands the focus to the list, not to the next button.
    SetEnabledKeepingFocus(deleteButton_, any, list_);
    SetEnabledKeepingFocus(modifyButton_, any, list_);
    SetEnabledKeepingFocus(deleteAllButton_, any || !setup_.deleteAllNeedsSelection, list_);
}

// --- Messages ---------------------------------------------------------------------------------

void InstructionList::tell(const QString &text, const Caption &caption) {
    ShowMessage(this, text, caption);
}

bool InstructionList::askToDelete(const QString &text) {
    return ShowMessage(this, text, Caption::of(u"删除"_s), MessageButtons::YesNo) ==
           MessageResult::Yes;
}

// --- Upload workbook --------------------------------------------------------------------------

void InstructionList::writeUploadFile(const QString &fileNamePrefix,
                                      const std::function<bool(UploadSheet &)> &make) {
    const QString defaultName =
        fileNamePrefix + QDate::currentDate().toString(u"yyyyMMdd"_s) + u".xls"_s;
    const QString path = AskSaveFile(this, FileKind::UploadFile, kExcelFileFilter, defaultName);
    if (path.isEmpty())
        return;
    UploadSheet sheet;
    if (!make(sheet))
        return;
    std::map<int, RowList> rows;
    for (qsizetype i = 0; i < sheet.rows.size(); ++i)
        rows.emplace(static_cast<int>(i), sheet.rows[i]);
    // A workbook that cannot be written throws; the action guard shows why.
    if (WriteWorkbook(true, path, sheet.sheetName, sheet.cutOff, sheet.count, sheet.total, rows) !=
        0) {
        tell(u"导出数据失败"_s);
        return;
    }
    tell(u"导出数据成功,共导出数据%1条"_s.arg(sheet.rows.size()));
}

void InstructionList::importUploadWorkbook(const ImportPlan &plan) {
    const QString path = AskOpenFile(this, FileKind::UploadFile, kExcelFileFilter);
    if (path.isEmpty())
        return;
    if (!askToDelete(kImportQuestion))
        return;

    WaitCursor wait;
    // The workbook is read before the instructions are touched: a file that cannot be read, or
    // is no upload file, leaves the table and the list as they were.
    SheetRows sheet;
    int usedRowCount = 0;
    const int code = ReadWorkbook(path, plan.columnCount, sheet, usedRowCount);
    if (code != 0) {
        wait.release();
        ShowWorkbookReadError(code, this);
        return;
    }
    if (plan.sheetAccepted && !plan.sheetAccepted(sheet))
        return;

    // The count row is no instruction. A stop commits the rows stored before it and has told
    // why, so no summary follows.
    TableReplacement replacement{plan.clearStatement,
                                 plan.clearKind,
                                 true,
                                 [this] {
                                     rows_.clear();
                                     clearList();
                                 },
                                 plan.storeRow,
                                 plan.reload};
    ImportCounts counts;
    if (!ReplaceTableWithRows(this, wait, replacement, sheet, counts) || counts.stopped)
        return;
    tell(ImportSummaryText(plan.summary(counts.stored, int(counts.refused.size())), counts.refused),
         Caption::of(u"数据导入"_s));
}

QString InstructionList::cellOf(const std::map<int, QString> &cells, int column) {
    const auto it = cells.find(column);
    return it == cells.end() ? QString() : it->second;
}
