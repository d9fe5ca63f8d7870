// The base of the master-data maintenance forms. Every such form shows the records of one table
// in a numbered list ("序号"), has an edit area, the buttons Add, Delete, Modify and Reset, and
// most of them import from and export to a workbook. This base carries what all of them do the
// same way; each form keeps its own Add, Delete, Modify and Reset, whose checks, order and
// messages differ from form to form.
//
// What the base keeps:
// - records: the form's copy of its table, filled by the form's reload and extended by its own
//   inserts. Each list row remembers which record it shows, so a form may list only some of its
//   records (one kind of payee at a time) and still find the record of a row.
// - list rows: the texts each list row shows after its "序号" and the record it shows; the list's
//   model (RecordListModel) shows them, and a row's "序号" is its position, from 1.
// - the accepted text of the watched account field (the live account check).
// Records and list texts are kept as CompactRows: a table of 65,000 records held as a string per
// text would take several times the memory of its characters, spread over the heap among what an
// import frees, so that the process could not give that back after the import.
//
// Button object names: addButton, deleteButton, modifyButton, resetButton, and, where the form
// exchanges workbooks, importButton and exportButton. The list is "list".
#pragma once

#include "CompactRows.h"
#include "ImportRules.h"
#include "KeptCopies.h"
#include "LocalStore.h"
#include "MasterDataFiles.h"
#include "NumberChecks.h"
#include "StoreTypes.h"
#include "Toolkit.h"

#include <QList>
#include <QString>
#include <QWidget>
#include <functional>
#include <map>
#include <optional>
#include <vector>

class QAbstractButton;
class QLineEdit;
class QTableView;
class RecordListModel;

class MaintenanceForm : public QWidget {
    Q_OBJECT

public:
    ~MaintenanceForm() override;

    // Records and list from a fresh read of the store (after the table was restored).
    void reloadFromStore() { reload(); }

protected:
    explicit MaintenanceForm(QWidget *parent);

    // --- Set-up -------------------------------------------------------------------------------

    using ListColumn = ::ListColumn;
    // Called once the layout is built: finds the list and the buttons by their object names,
    // gives the list its styles (whole-row single selection, movable headers, grid lines, white
    // background, the last column stretched) and the widths, scaled to the list's font, and
    // alignments of its columns (the headers come from the layout), has Tab stop at the checked
    // radio button of a group, and runs selectionChanged() whenever the selection changes.
    void setUpPattern(const QList<ListColumn> &columns);
    // Runs the command when the button is clicked, inside the action guard.
    void onClick(QAbstractButton *button, std::function<void()> command);

    // --- Records and list ---------------------------------------------------------------------

    // The form's copy of its table (see above).
    const CompactRows &records() const { return records_; }
    // Records become the rows of the query. A query that fails is told (the records are then
    // what could be read, usually none), and the list counts as unread until a reload succeeds.
    void loadRecords(const char *statement, TableKind kind);
    // Records and list from a fresh read of the store (each form lists its records its own way).
    virtual void reload() = 0;
    // Whether the records are the table as last read, with this form's own writes since: false
    // after a read that failed. A form whose list is unread reloads when it is shown and after
    // each write it makes, so that no partial list is taken for the table.
    bool listComplete() const { return listRead_; }
    // What a write of one record came to (Yes, Held, Failed).
    using Stored = RecordWrite;
    // After a record was stored by this form: appended to the records and, when `cells` are
    // given, listed; a form whose list is unread reloads instead.
    void showStored(const RowList &record, const std::optional<QStringList> &cells);
    // After Add or an import stored a record: showStored with its first two texts (account and
    // name) as the list's cells. A form that lists its records otherwise overrides it.
    virtual void listStored(const RowList &record);
    // What the insert of Add came to (MasterDataFiles.h): a record the store refused is told with
    // the caption, a record stored is listed (listStored).
    Stored shownInsert(const InsertedRecord &inserted,
                       const Caption &failureCaption = Caption::empty());
    // Updates one record by the statement, keeping the record as it was (`keep`) in the same
    // transaction. When it writes nothing, `heldStatement` (when given) asks the store whether
    // another record holds `value`, which makes it Held.
    Stored update(const Keep &keep, const char *statement, TableKind kind, const ValueMap &values,
                  const char *heldStatement, const QString &value);
    // Whether the store holds a row for the statement (a "select 1 ... where ...=?" of one
    // value). A read that fails answers false: the guarded write that follows decides then.
    bool storeHolds(const char *statement, const QString &value) const;
    // Appends a record; returns its position in records.
    int appendRecord(const RowList &record);
    // Drops every record whose column equals the value.
    void removeRecords(int column, const QString &value);
    // Sets the column of every record whose column equals `from` to `to`.
    void replaceInRecords(int column, const QString &from, const QString &to);

    QTableView *list() const { return list_; }
    // Removes all rows. A selection that goes with the rows runs selectionChanged().
    void clearList();
    // Adds a list row at the end showing its number in column 0 and the cells in the columns after
    // it; the row shows the record at position `record`.
    void addListRow(const QStringList &cells, int record);
    // The first selected row, or -1.
    int selectedRow() const;
    QString cellText(int row, int column) const;
    void setCellText(int row, int column, const QString &text);
    // The record a list row shows (an empty row when there is none).
    RowList recordOfRow(int row) const;
    // Selects a row (running selectionChanged()).
    void selectRow(int row);
    // Clears the selection and focus state of a row; deselecting runs selectionChanged().
    void clearRowState(int row);

    // --- Selection change and buttons ---------------------------------------------------------

    // Runs on every change of the list selection. No row selected: Add enabled, Delete, Modify
    // and Reset disabled, the fields keep their texts. A row selected: showRow(row) fills the
    // fields, Add disabled, Delete, Modify and Reset enabled. Import and Export stay enabled.
    virtual void selectionChanged();
    // Fills the edit area from a list row.
    virtual void showRow(int row) = 0;
    void showSelectionButtons(bool rowSelected);
    // Add enabled; Delete and Modify disabled. Reset, Import and Export keep their state.
    void showResetButtons();
    // A button that these disable while it has the keyboard focus hands the focus to the list
    // (to the first field when the form has no records), never on to the next button.

    // --- Messages -----------------------------------------------------------------------------

    // A message box with an OK button; the forms' messages have the empty caption unless a
    // step gives another.
    void tell(const QString &text, const Caption &caption = Caption::empty());
    // A write the store refused: the text, and on further lines why, when the store was busy or
    // is gone (WithStoreFaultLines).
    void tellStoreFailure(const QString &text, const Caption &caption = Caption::empty());
    // A Yes/No question with a caption of its own; true for Yes. Enter answers 否: these
    // questions delete, replace a table or store what a check doubts.
    bool ask(const QString &text, const QString &caption);
    // The question before a Modify stores what the clerk typed ("确认更新此条信息？", caption
    // "更新"); true for Yes. It only confirms the change just typed, so Enter answers 是.
    bool confirmUpdate();
    // When numbers fail their check, asks whether to store them anyway (NumberQuestionText,
    // caption "号码校验"); true for Yes, and when nothing failed.
    bool confirmNumbers(const QList<NumberFinding> &findings);

    // --- Live account check -------------------------------------------------------------------

    enum class AccountChars { DigitsAndPoint, Digits };
    // On every change of the field's text (typing, pasting or the program setting it): an empty
    // text is left alone; a text whose last character is allowed becomes the accepted text;
    // otherwise the message is shown and the field goes back to the accepted text. Only the last
    // character is examined: Add and Modify test the whole text.
    void watchAccountField(QLineEdit *field, AccountChars allowed, const QString &message);
    void forgetAcceptedAccount() { acceptedAccount_.clear(); }

    // --- Import and export --------------------------------------------------------------------

    // Asks for a workbook, confirms that the table will be replaced and runs the import of the
    // file (MasterDataImport: the workbook is read first, a read that fails is shown and changes
    // nothing; then, in one store transaction, the table is kept and emptied, on success
    // forgetRecords(), and each row is checked and stored in sheet order). A row the store refuses
    // is told with `rowFailureCaption`; a stored row is listed (listStored). A table that cannot
    // be emptied, or rows that cannot be committed, are told and leave the table as it was. Ends
    // with the summary: the sheet's used row count and the number of rows stored, the sheet row
    // numbers of the refused rows and those of the stored rows whose numbers fail their check.
    // Runs under the wait cursor.
    void importWorkbook(MasterDataFile file, const Caption &rowFailureCaption);
    // After the table was emptied by an import: records and list emptied, next number 1.
    virtual void forgetRecords();

    // Asks for the file (MasterDataExportOf: the default name), takes the rows (after the
    // dialog), writes them from row 1 without a first row, and tells the outcome. `rows` sets its
    // flag to false when it could not read all rows: that is told and no file is written. An empty
    // table is told with the export's empty text and `emptyCaption`.
    void exportWorkbook(MasterDataFile file, const Caption &emptyCaption,
                        const std::function<RowSet(bool &read)> &rows);

    void showEvent(QShowEvent *event) override;

private:
    void accountEdited(const QString &text);
    void setButtonEnabled(QAbstractButton *button, bool enabled);
    QWidget *focusAfterCommand() const;

    QTableView *list_ = nullptr;
    RecordListModel *model_ = nullptr;
    QAbstractButton *addButton_ = nullptr;
    QAbstractButton *deleteButton_ = nullptr;
    QAbstractButton *modifyButton_ = nullptr;
    QAbstractButton *resetButton_ = nullptr;
    QAbstractButton *importButton_ = nullptr;
    QAbstractButton *exportButton_ = nullptr;

    CompactRows records_;
    CompactRows listCells_;
    std::vector<int> listRecords_;
    bool listRead_ = true;

    QLineEdit *accountField_ = nullptr;
    AccountChars accountChars_ = AccountChars::Digits;
    QString accountMessage_;
    QString acceptedAccount_;
};

// The default name of an export file: prefix, the local date as yyyyMMdd, ".xls".
QString DefaultExportFileName(const QString &prefix);
