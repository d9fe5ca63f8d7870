#include "InstructionList.h"

#include "FieldRules.h"
#include "FreedMemory.h"
#include "RecordListModel.h"
#include "StoreMessages.h"
#include "TableImport.h"

#include <QAbstractButton>
#include <QDate>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QScopeGuard>
#include <QSignalBlocker>
#include <QTableView>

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

    list_ = findChild<QTableView *>(u"list"_s);
    totalsLabel_ = findChild<QLabel *>(u"totalsLabel"_s);
    newButton_ = findChild<QAbstractButton *>(u"newButton"_s);
    deleteButton_ = findChild<QAbstractButton *>(u"deleteButton"_s);
    modifyButton_ = findChild<QAbstractButton *>(u"modifyButton"_s);
    deleteAllButton_ = findChild<QAbstractButton *>(u"deleteAllButton"_s);
    uploadButton_ = findChild<QAbstractButton *>(u"uploadButton"_s);
    importButton_ = findChild<QAbstractButton *>(u"importButton"_s);
    Q_ASSERT(list_ && totalsLabel_ && newButton_ && deleteButton_ && modifyButton_ &&
             deleteAllButton_ && uploadButton_ && importButton_);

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

    model_ = SetUpRecordList(list_, setup.columns, [this](int row) {
        return listCells(keptRow(row), fromStore_.at(std::size_t(row)));
    });

    connect(list_->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            Guarded(this, [this] { selectionChanged(); }));
    showTotals();
}

// --- Kept rows and list -----------------------------------------------------------------------

void InstructionList::load(const char *statement, TableKind kind) {
    clearList();
    forgetRows();
    // The rows go straight into the kept rows, never all of them in a RowSet first.
    const bool read =
        ForEachRow(statement, kind, {}, [this](const RowList &row) { keepRow(row, true); });
    listRead_ = read;
    model_->resetRows(int(keptCount()));
    if (!read)
        ShowStoreReadFailed(this);
    showTotals();
}

void InstructionList::appendInstruction(const RowList &instruction) {
    if (!listRead_) {
        reload();
        return;
    }
    keepRow(instruction, false);
    showTotals();
}

void InstructionList::replaceInstruction(int position, const RowList &instruction) {
    if (position < 0 || position >= keptCount() || position >= model_->rowCount())
        return;
    order_[std::size_t(position)] = rows_.size();
    rows_.append(instruction);
    fromStore_[std::size_t(position)] = false;
    model_->rowChanged(position);
    showTotals();
}

bool InstructionList::clearAll(const char *statement, TableKind kind, KeptTable kept) {
    if (ExecKeptWrite({kept, KeptStep::DeleteAll}, statement, WriteOp::Delete, kind, {}) != 0) {
        tellDeleteFailed();
        return false;
    }
    forgetRows();
    listRead_ = true; // the table is empty: so is the whole list
    clearList();
    showTotals();
    return true;
}

void InstructionList::showEvent(QShowEvent *event) {
    QWidget::showEvent(event);
    if (!listRead_)
        RunGuarded(this, [this] { reload(); });
}

QHash<QString, int> InstructionList::listNumbersByKey() const {
    QHash<QString, int> numbers;
    numbers.reserve(keptCount());
    for (qsizetype i = 0; i < keptCount(); ++i) {
        const QString key = rows_[order_[std::size_t(i)]].value(setup_.keyColumn).toString();
        if (!numbers.contains(key))
            numbers.insert(key, int(i) + 1);
    }
    return numbers;
}

// The kept rows are what the list shows and what the store holds, so these are the figures an
// upload file written now gets in A1 and B1. While an import stores its rows they are counted,
// and shown in the list, once at its end, not after every row.
void InstructionList::showTotals() {
    if (totalsHeld_)
        return;
    model_->appendRows(int(keptCount()) - model_->rowCount());
    AmountSum sum;
    for (const qsizetype row : order_)
        sum.add(rows_[row].value(setup_.amountColumn).toString());
    totalsLabel_->setText(u"共%1笔 合计%2元"_s.arg(keptCount()).arg(sum.text()));
    fitColumns();
}

// The columns take the widths of what they show now.
void InstructionList::fitColumns() {
    QList<ColumnFit> fits;
    for (const ListColumn &column : std::as_const(setup_.columns))
        fits.append(column.fit);
    FitListColumns(list_, fits, setup_.amountListColumn);
}

void InstructionList::keepRow(const RowList &instruction, bool fromStore) {
    order_.push_back(rows_.size());
    rows_.append(instruction);
    fromStore_.push_back(fromStore);
}

void InstructionList::forgetRows() {
    rows_.clear();
    order_.clear();
    order_.shrink_to_fit();
    fromStore_.clear();
    fromStore_.shrink_to_fit();
}

RowList InstructionList::keptRow(int position) const {
    if (position < 0 || position >= keptCount())
        return {};
    return rows_[order_[std::size_t(position)]].toList();
}

int InstructionList::keptPosition(int column, const QString &value) const {
    for (qsizetype i = 0; i < keptCount(); ++i) {
        if (rows_[order_[std::size_t(i)]].value(column) == value)
            return int(i);
    }
    return -1;
}

int InstructionList::selectedRow() const {
    const QModelIndexList selected = list_->selectionModel()->selectedRows();
    return selected.isEmpty() ? -1 : selected.constFirst().row();
}

QString InstructionList::selectedText(int column) const {
    return model_->text(selectedRow(), column);
}

// Removes every list row (the kept rows are emptied by the caller). A selection that goes with
// the rows updates the buttons.
void InstructionList::clearList() {
    const bool hadSelection = selectedRow() >= 0;
    {
        const QSignalBlocker blocker(list_->selectionModel());
        list_->clearSelection();
        model_->resetRows(0);
    }
    if (hadSelection)
        selectionChanged();
}

void InstructionList::selectionChanged() {
    const bool any = selectedRow() >= 0;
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

void InstructionList::tellDeleteFailed() {
    tell(WithStoreFaultLines(u"数据删除错误"_s), Caption::empty());
}

bool InstructionList::askToDelete(const QString &text) {
    return ShowMessage(this, text, Caption::of(u"删除"_s), MessageButtons::YesNo) ==
           MessageResult::Yes;
}

// --- Upload workbook --------------------------------------------------------------------------

void InstructionList::writeUploadFile(UploadFileKind kind) {
    // The instructions are read and reviewed before the clerk names a file: what the review
    // finds may change the clerk's mind, and then no file name was chosen, and no existing file
    // confirmed for overwriting, in vain.
    UploadSheet sheet;
    // Each instruction is named in the review by its "序号" in the list.
    const UploadSheetMade made = MakeUploadSheet(kind, listNumbersByKey(), sheet);
    if (made == UploadSheetMade::ReadFailed) {
        ShowStoreReadFailed(this);
        return;
    }
    const InstructionReview review = ReviewInstructions(sheet.review);
    if (!review.isEmpty() &&
        ShowMessage(this, InstructionReviewText(review, sheet.repeatWhat),
                    Caption::of(u"生成上传文件"_s), MessageButtons::YesNo) != MessageResult::Yes)
        return;
    // What the review saw is not written: its texts go before the workbook is laid out.
    sheet.review = {};
    ReturnFreedMemory();
    const QString defaultName =
        UploadFileNamePrefix(kind) + QDate::currentDate().toString(u"yyyyMMdd"_s) + u".xls"_s;
    const QString path = AskSaveFile(this, FileKind::UploadFile, kExcelSaveFilter, defaultName);
    if (path.isEmpty())
        return;
    if (made == UploadSheetMade::Empty) {
        tell(kNoUploadRowsText, Caption::empty());
        return;
    }
    // A workbook that cannot be written throws; the action guard shows why.
    if (WriteUploadSheet(path, sheet) != 0) {
        tell(u"导出数据失败"_s);
        return;
    }
    tell(u"导出数据成功,共导出数据%1条"_s.arg(sheet.rows.size()));
}

void InstructionList::importUploadWorkbook(UploadFileKind kind, const Caption &rowFailureCaption) {
    const QString path = AskOpenFile(this, FileKind::UploadFile, kExcelFileFilter);
    if (path.isEmpty())
        return;
    if (!askToDelete(kImportQuestion))
        return;

    ImportEvents events;
    events.cleared = [this] {
        forgetRows();
        listRead_ = true;
        clearList();
    };
    events.row = [&](int, const ImportedRow &row) {
        // A stop has told why with the application title, and no summary follows.
        if (!row.notice.isEmpty())
            tell(row.notice,
                 row.outcome == ImportRowOutcome::Stop ? Caption::none() : rowFailureCaption);
        if (row.outcome == ImportRowOutcome::Stored)
            appendInstruction(row.record);
    };
    ImportOutcome outcome;
    bool summary = false;
    {
        // Whatever the outcome, the totals then show the rows kept.
        totalsHeld_ = true;
        const auto release = qScopeGuard([this] {
            totalsHeld_ = false;
            showTotals();
        });
        summary = RunWorkbookImport(
            this, UploadFileImport(kind), path, events, [this] { reload(); }, outcome);
    }
    if (summary)
        tell(outcome.summary, Caption::of(u"数据导入"_s));
}
