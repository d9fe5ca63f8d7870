/*
 * Keeps the records, list, buttons and messages of a master-data dialog in step, while the derived
 * form supplies the fields, the statements and the meaning of a row. Data goes from the store into
 * records_, then through the form's reload() into listCells_ and listRecords_, from which the
 * model shows its rows. A selection change comes back as showRow() and a new button state. The
 * form's constructor must create its widgets, then call setUpPattern(), then reload(), since each
 * step uses what the one before set up.
 */
#include "MaintenanceForm.h"

#include "FieldRules.h"
#include "MasterDataTexts.h"
#include "RecordListModel.h"
#include "StoreMessages.h"
#include "TableImport.h"

#include <QAbstractButton>
#include <QDate>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QTableView>

using namespace Qt::StringLiterals;

namespace {

const QString kImportQuestion =
    u"文件导入时原有数据将被全部清空，请先用\"导出Execl\"功能保存，请确认是否要继续?"_s;
const QString kImportCaption = u"数据导入"_s;
const QString kDeleteCaption = u"删除"_s;

// The rows, each as `change` leaves a copy of it; rows for which it returns false are left out.
CompactRows Rewritten(const CompactRows &rows,
                      const std::function<bool(qsizetype, RowList &)> &change) {
    CompactRows result;
    for (qsizetype i = 0; i < rows.size(); ++i) {
        // toList() hands out a copy, so a change reaches the caller only through the rebuilt set.
        RowList row = rows[i].toList();
        if (change(i, row))
            result.append(row);
    }
    return result;
}

} // namespace

QString DefaultExportFileName(const QString &prefix) {
    // Month and day are padded to two digits, so the files of one prefix sort by day.
    return prefix + QDate::currentDate().toString(u"yyyyMMdd"_s) + u".xls"_s;
}

MaintenanceForm::MaintenanceForm(QWidget *parent) : QWidget(parent) {}

MaintenanceForm::~MaintenanceForm() = default;

// --- Set-up -----------------------------------------------------------------------------------

void MaintenanceForm::setUpPattern(const QList<ListColumn> &columns) {
    // Widgets are found by object name, so the form's setupUi() must have run. The import and
    // export buttons may be missing and then stay null; the others are required.
    list_ = findChild<QTableView *>(u"list"_s);
    addButton_ = findChild<QAbstractButton *>(u"addButton"_s);
    deleteButton_ = findChild<QAbstractButton *>(u"deleteButton"_s);
    modifyButton_ = findChild<QAbstractButton *>(u"modifyButton"_s);
    resetButton_ = findChild<QAbstractButton *>(u"resetButton"_s);
    importButton_ = findChild<QAbstractButton *>(u"importButton"_s);
    exportButton_ = findChild<QAbstractButton *>(u"exportButton"_s);
    Q_ASSERT(list_ && addButton_ && deleteButton_ && modifyButton_ && resetButton_);

    // The model fetches a row's cells through this callback, so listCells_ must hold a row before
    // the model is told of it.
    model_ = SetUpRecordList(list_, columns, [this](int row) { return listCells_[row].toList(); });
    TabToCheckedRadios(this);

    // Connected after the model is in place, because a view gets a new selection model along with
    // its model.
    connect(list_->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            Guarded(this, [this] { selectionChanged(); }));
}

void MaintenanceForm::onClick(QAbstractButton *button, std::function<void()> command) {
    // The guard wraps the command, so an exception it throws does not travel into Qt's event loop.
    connect(button, &QAbstractButton::clicked, this, Guarded(this, std::move(command)));
}

// --- Records and list -------------------------------------------------------------------------

void MaintenanceForm::loadRecords(const char *statement, TableKind kind) {
    records_.clear();
    // Rows go straight into records_, so those delivered before a failure stay there. The list is
    // not touched: the form's reload() clears it first and fills it afterwards.
    const bool read =
        ForEachRow(statement, kind, {}, [this](const RowList &row) { records_.append(row); });
    listRead_ = read;
    if (!read)
        ShowStoreReadFailed(this);
}

void MaintenanceForm::showStored(const RowList &record, const std::optional<QStringList> &cells) {
    // The store already holds the record here, so the reload brings it in; appending it as well
    // would show it twice.
    if (!listRead_) {
        reload();
        return;
    }
    // Kept even when it gets no row: without cells, as for a payee of the kind not listed, only
    // records_ grows.
    const int position = appendRecord(record);
    if (cells)
        addListRow(*cells, position);
}

void MaintenanceForm::listStored(const RowList &record) {
    showStored(record, QStringList{RowAt(record, 0), RowAt(record, 1)});
}

MaintenanceForm::Stored MaintenanceForm::shownInsert(const InsertedRecord &inserted,
                                                     const Caption &failureCaption) {
    // Held gives no message here; the caller words that case.
    if (inserted.outcome == Stored::Failed)
        tell(inserted.failure, failureCaption);
    if (inserted.outcome == Stored::Yes)
        listStored(inserted.record);
    return inserted.outcome;
}

MaintenanceForm::Stored MaintenanceForm::update(const Keep &keep, const char *statement,
                                                TableKind kind, const ValueMap &values,
                                                const char *heldStatement, const QString &value) {
    int written = 0;
    if (ExecKeptWrite(keep, statement, WriteOp::Modify, kind, values, &written) != 0)
        return Stored::Failed;
    if (written > 0)
        return Stored::Yes;
    // The statement ran but changed no row. With a held statement the store is asked whether the
    // new value is the reason; with null, as when the account number stays the same, the result is
    // Failed.
    return heldStatement && storeHolds(heldStatement, value) ? Stored::Held : Stored::Failed;
}

bool MaintenanceForm::storeHolds(const char *statement, const QString &value) const {
    bool read = false;
    // A failed read gives false, just like a free value, so the caller goes on and the outcome of
    // its write decides.
    return StoreHolds(statement, {value}, &read) && read;
}

void MaintenanceForm::showEvent(QShowEvent *event) {
    QWidget::showEvent(event);
    // After a failed load, showing the form tries the read again; a list already read is left
    // alone.
    if (!listRead_)
        RunGuarded(this, [this] { reload(); });
}

int MaintenanceForm::appendRecord(const RowList &record) {
    records_.append(record);
    return int(records_.size()) - 1;
}

void MaintenanceForm::removeRecords(int column, const QString &value) {
    // Later records move up, so the positions in listRecords_ no longer fit and a reload must
    // follow. Removing record 1 of 0, 1, 2 puts the old record 2 at position 1, while its row
    // still points to 2.
    records_ = Rewritten(
        records_, [&](qsizetype, RowList &record) { return RowAt(record, column) != value; });
}

void MaintenanceForm::replaceInRecords(int column, const QString &from, const QString &to) {
    // Matching records are changed where they stand, so the positions in listRecords_ stay valid
    // and no reload is needed.
    records_ = Rewritten(records_, [&](qsizetype, RowList &record) {
        if (RowAt(record, column) == from)
            record[column] = to;
        return true;
    });
}

void MaintenanceForm::clearList() {
    // Read before the rows go, since afterwards nothing is selected and the change could not be
    // noticed.
    const bool hadSelection = selectedRow() >= 0;
    {
        // Holds back the signal while cells, positions and model are out of step;
        // selectionChanged() then runs once, on the emptied list.
        const QSignalBlocker blocker(list_->selectionModel());
        list_->clearSelection();
        listCells_.clear();
        listRecords_.clear();
        model_->resetRows(0);
    }
    if (hadSelection)
        selectionChanged();
}

void MaintenanceForm::addListRow(const QStringList &cells, int record) {
    // Both containers grow together: entry n belongs to list row n, and the record position may be
    // larger, since a form can skip records. The model comes last because it reads the cells.
    listCells_.append(cells);
    listRecords_.push_back(record);
    model_->appendRows(1);
}

int MaintenanceForm::selectedRow() const {
    // The order of the selected rows is not relied on: the topmost one is taken, and -1 means
    // none.
    const QModelIndexList rows = list_->selectionModel()->selectedRows();
    int first = -1;
    for (const QModelIndex &index : rows) {
        if (first < 0 || index.row() < first)
            first = index.row();
    }
    return first;
}

QString MaintenanceForm::cellText(int row, int column) const {
    return model_->text(row, column);
}

void MaintenanceForm::setCellText(int row, int column, const QString &text) {
    // Column 0 is not among the stored cells, so column 1 is cells[0] and a call for column 0 is
    // ignored.
    if (row < 0 || row >= listCells_.size() || column < 1 || column >= model_->columnCount())
        return;
    listCells_ = Rewritten(listCells_, [&](qsizetype at, RowList &cells) {
        if (at == row) {
            // A row may have fewer cells than the list has columns: with one cell and column 3 it
            // grows to three, and cells[2] is set.
            if (cells.size() < column)
                cells.resize(column);
            cells[column - 1] = text;
        }
        return true;
    });
    model_->rowChanged(row);
}

RowList MaintenanceForm::recordOfRow(int row) const {
    if (row < 0 || row >= qsizetype(listRecords_.size()))
        return {};
    // Goes by position, not by text, so two rows with the same account number still lead to their
    // own records.
    const int record = listRecords_[size_t(row)];
    return record >= 0 && record < records_.size() ? records_[record].toList() : RowList{};
}

void MaintenanceForm::selectRow(int row) {
    if (row >= 0 && row < model_->rowCount())
        list_->selectRow(row);
}

void MaintenanceForm::clearRowState(int row) {
    if (row < 0 || row >= model_->rowCount())
        return;
    const QModelIndex index = list_->model()->index(row, 0);
    // Deselecting the whole row raises the selection signal, which sets the buttons back through
    // selectionChanged().
    list_->selectionModel()->select(index,
                                    QItemSelectionModel::Deselect | QItemSelectionModel::Rows);
    // Deselecting leaves the row current, so that is dropped too; NoUpdate keeps the rest of the
    // selection as it is.
    if (list_->currentIndex().row() == row)
        list_->selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
}

// --- Selection change and buttons -------------------------------------------------------------

void MaintenanceForm::selectionChanged() {
    // Without a selected row the fields keep their text; emptying them is left to the form.
    const int row = selectedRow();
    if (row >= 0)
        showRow(row);
    showSelectionButtons(row >= 0);
}

void MaintenanceForm::showSelectionButtons(bool rowSelected) {
    // Add is open only while no row is selected; the commands that work on a row are open only
    // while one is.
    setButtonEnabled(addButton_, !rowSelected);
    setButtonEnabled(deleteButton_, rowSelected);
    setButtonEnabled(modifyButton_, rowSelected);
    setButtonEnabled(resetButton_, rowSelected);
    if (importButton_)
        importButton_->setEnabled(true);
    if (exportButton_)
        exportButton_->setEnabled(true);
}

void MaintenanceForm::showResetButtons() {
    // The reset button is left as it is, unlike in showSelectionButtons().
    setButtonEnabled(addButton_, true);
    setButtonEnabled(deleteButton_, false);
    setButtonEnabled(modifyButton_, false);
}

void MaintenanceForm::setButtonEnabled(QAbstractButton *button, bool enabled) {
    SetEnabledKeepingFocus(button, enabled, focusAfterCommand());
}

// Picks where the focus goes when a button is disabled: the list if there are records, otherwise
// the first usable field, and the list again if no field qualifies.
QWidget *MaintenanceForm::focusAfterCommand() const {
    // The records, not the rows: a reload empties the list before it fills it again.
    if (!records_.isEmpty())
        return list_;
    // The first field of the edit area: the first control in the tab order that is not a button.
    for (QWidget *w = nextInFocusChain(); w && w != this; w = w->nextInFocusChain()) {
        // The focus chain runs through the whole window, so widgets outside this form are passed
        // over. isVisibleTo() also holds while the form itself is not shown yet.
        if (isAncestorOf(w) && w != list_ && !qobject_cast<QAbstractButton *>(w) &&
            (w->focusPolicy() & Qt::TabFocus) && w->isEnabled() && w->isVisibleTo(this))
            return w;
    }
    return list_;
}

// --- Messages ---------------------------------------------------------------------------------

void MaintenanceForm::tell(const QString &text, const Caption &caption) {
    ShowMessage(this, text, caption, MessageButtons::Ok);
}

void MaintenanceForm::tellStoreFailure(const QString &text, const Caption &caption) {
    tell(WithStoreFaultLines(text), caption);
}

bool MaintenanceForm::ask(const QString &text, const QString &caption) {
    return ShowMessage(this, text, Caption::of(caption), MessageButtons::YesNo) ==
           MessageResult::Yes;
}

bool MaintenanceForm::confirmUpdate() {
    return ShowMessage(this, MasterDataText::kConfirmUpdate,
                       Caption::of(MasterDataText::kUpdateCaption), MessageButtons::YesNo,
                       MessageResult::Yes) == MessageResult::Yes;
}

bool MaintenanceForm::confirmNumbers(const QList<NumberFinding> &findings) {
    // No findings means no question, and the command goes on.
    return findings.isEmpty() || ask(NumberQuestionText(findings), kNumberQuestionCaption);
}

// --- Live account check -----------------------------------------------------------------------

void MaintenanceForm::watchAccountField(QLineEdit *field, AccountChars allowed,
                                        const QString &message) {
    // Stored before connecting, because the slot reads all three. There is one set of them, so a
    // form can watch one field.
    accountField_ = field;
    accountChars_ = allowed;
    accountMessage_ = message;
    connect(field, &QLineEdit::textChanged, this,
            Guarded(this, [this] { accountEdited(accountField_->text()); }));
}

void MaintenanceForm::accountEdited(const QString &text) {
    if (text.isEmpty())
        return;
    // Looks at the last character only; CSKZHWH tests the whole number with IsAllDigits before
    // storing it.
    const QChar last = text.back();
    const bool accepted = (last >= u'0' && last <= u'9') ||
                          (accountChars_ == AccountChars::DigitsAndPoint && last == u'.');
    if (accepted) {
        // Remembered as the text to return to: after "12", typing x gives "12x", the message
        // appears and the field shows "12" again.
        acceptedAccount_ = text;
        return;
    }
    tell(accountMessage_);
    // The restored text is empty or was accepted before, so the second run ends without another
    // message.
    accountField_->setText(acceptedAccount_); // runs this check again
}

// --- Import and export ------------------------------------------------------------------------

void MaintenanceForm::forgetRecords() {
    // Emptied before clearList(), whose button update may ask focusAfterCommand(), and that goes
    // by records_. With listRead_ true, each imported row is appended by showStored() instead of
    // causing a full reload.
    records_.clear();
    // The table was emptied: the empty list is the whole of it.
    listRead_ = true;
    clearList();
}

void MaintenanceForm::importWorkbook(MasterDataFile file, const Caption &rowFailureCaption) {
    const QString path = AskOpenFile(this, FileKind::MasterData, kExcelFileFilter);
    if (path.isEmpty())
        return;
    // Asked after the file is chosen, so cancelling the file dialog ends the import without this
    // question.
    if (!ask(kImportQuestion, kDeleteCaption))
        return;

    // Only rows actually stored count as added: rows that were not read (above the first row of
    // a sheet with a header), refused rows and failed inserts do not.
    ImportEvents events;
    // Runs when the import reports the table as cleared, so until then the old list stays on
    // screen.
    events.cleared = [this] { forgetRecords(); };
    events.row = [&](int, const ImportedRow &row) {
        if (!row.notice.isEmpty())
            tell(row.notice, rowFailureCaption);
        // A row can carry a notice and still be stored, so the notice and the outcome are handled
        // separately.
        if (row.outcome == ImportRowOutcome::Stored)
            listStored(row.record);
    };
    ImportOutcome outcome;
    if (RunWorkbookImport(
            this, MasterDataImport(file), path, events, [this] { reload(); }, outcome))
        tell(outcome.summary, Caption::of(kImportCaption));
}

void MaintenanceForm::exportWorkbook(MasterDataFile file, const Caption &emptyCaption,
                                     const std::function<RowSet(bool &read)> &rows) {
    const MasterDataExport plan = MasterDataExportOf(file);
    const QString path = AskSaveFile(this, FileKind::MasterData, kExcelSaveFilter,
                                     DefaultExportFileName(plan.fileNamePrefix));
    if (path.isEmpty())
        return;
    // Starts as true, so only a reader that reports a failure stops the export.
    bool read = true;
    const RowSet written = rows(read);
    // Tested before the empty case; otherwise a failed read could be reported as a table without
    // rows.
    if (!read) {
        ShowStoreReadFailed(this);
        return;
    }
    if (written.isEmpty()) {
        tell(plan.emptyText, emptyCaption);
        return;
    }
    // A file that cannot be written throws; the action guard shows why.
    if (WriteMasterDataExport(file, path, written) != 0)
        tell(u"导出数据失败"_s, Caption::none());
    else
        tell(ExportedText(written.size()), Caption::none());
}
