// The base of the two instruction list forms (batch transfers, payroll and reimbursement). Both
// show the instructions of one table in a numbered list ("序号"), keep a copy of the rows they
// show, have the six buttons "新建指令", "单条删除", "单条修改", "全部删除", "生成上传文件" and
// "上传文件导入", and exchange the whole table with an upload workbook. This base carries what
// both do the same way; each form keeps its own commands, whose questions, checks, row layouts
// and messages differ.
//
// What the base keeps:
// - kept rows: the instructions shown, row i of them in list row i, in the form's own row layout
//   (the stored column order of its table).
// - next number: the "序号" of the next list row; 1 after every load and clear.
// Nothing of the selected row is kept apart from the list: a question about it reads the row's
// texts when it is asked, so it shows the row as it is after an edit, an import or a reload.
//
// Widgets by object name: the list "list"; the buttons newButton, deleteButton, modifyButton,
// deleteAllButton, uploadButton and importButton.
#pragma once

#include "KeptCopies.h"
#include "LocalStore.h"
#include "NumberChecks.h"
#include "SpreadsheetBridge.h"
#include "StoreTypes.h"
#include "TableImport.h"
#include "Toolkit.h"
#include "UploadFiles.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <map>

class QAbstractButton;
class QLabel;
class QTableWidget;

class InstructionList : public QWidget {
    Q_OBJECT

public:
    ~InstructionList() override;

    // Kept rows and list from a fresh read of the store (after the table was restored).
    void reloadFromStore() { reload(); }

protected:
    explicit InstructionList(QWidget *parent);

    // --- Set-up -------------------------------------------------------------------------------

    using ListColumn = ::ListColumn;
    struct ListSetup {
        QList<ListColumn> columns;
        // Whether "全部删除" is disabled while no row is selected (it is enabled when the form
        // opens either way).
        bool deleteAllNeedsSelection = false;
        // Positions of the key and of the amount in a kept row.
        int keyColumn = 0;
        int amountColumn = 0;
        // The list column of the amount: the columns up to it show in the list's width (see
        // FitListColumns), with the widths of their content.
        int amountListColumn = 0;
    };
    // Called once the layout is built: sizes the form, finds the list and the buttons by their
    // object names, gives the list its styles (whole-row single selection always shown, movable
    // headers, grid lines, white background, the last column filling the rest of the list) and
    // the alignments of its columns (the headers come from the layout), fits the columns to their
    // content after every change (FitListColumns), connects the
    // six buttons to their commands inside the action guard, and follows the selection. The
    // label "totalsLabel" below the list shows the count and the exact total of the kept rows
    // ("共3笔 合计3.60元", the figures of A1 and B1 of the upload file) after every change.
    void setUpList(const ListSetup &setup);

    // The six commands.
    virtual void newInstruction() = 0;
    virtual void deleteOne() = 0;
    virtual void modifyOne() = 0;
    virtual void deleteAll() = 0;
    virtual void makeUploadFile() = 0;
    virtual void importUploadFile() = 0;

    // --- Kept rows and list -------------------------------------------------------------------

    // The texts of list columns 1 onward for a kept row. `fromStore`: the row was loaded from the
    // store (amounts are then shown in their stored form), rather than just stored by this form.
    virtual QStringList listCells(const RowList &instruction, bool fromStore) const = 0;

    const RowSet &keptRows() const { return rows_; }
    // Next number 1, the kept rows become the rows of the query, the list shows them. A query
    // that fails is told, and the list counts as unread until a reload succeeds.
    void load(const char *statement, TableKind kind);
    // Kept rows and list from a fresh read of the store (the form's own load).
    virtual void reload() = 0;
    // Adds an instruction just stored at the end of the kept rows and of the list. A list that
    // could not be read is read again instead, so that no partial list and no partial total is
    // taken for the table; so it is when the form is shown.
    void appendInstruction(const RowList &instruction);
    // Replaces the kept row and the list row at a position.
    void replaceInstruction(int position, const RowList &instruction);
    // Runs the delete-all statement, keeping the table as it was (KeptCopies.h) in the same
    // transaction; on success the kept rows and the list are emptied and the next number becomes
    // 1, on failure that is told and nothing changes. Returns whether the statement succeeded.
    bool clearAll(const char *statement, TableKind kind, KeptTable kept);
    // The selected list row, or -1.
    int selectedRow() const;
    // The text that a column of the selected list row shows now (empty when no row is selected).
    QString selectedText(int column) const;
    // The "序号" of the list row of each kept instruction, by its key (the first row of a key).
    QHash<QString, int> listNumbersByKey() const;

    // --- Messages -----------------------------------------------------------------------------

    // A message box with an OK button.
    void tell(const QString &text, const Caption &caption = Caption::none());
    // A Yes/No question captioned "删除"; true for Yes.
    bool askToDelete(const QString &text);
    // A delete that the store refused: "数据删除错误" (empty caption), and on a second line that
    // another program holds the store when it does.
    void tellDeleteFailed();

    // --- Upload workbook ----------------------------------------------------------------------

    // Makes the sheet from the store (MakeUploadSheet; a read that fails is told and nothing is
    // written) and asks about what the review finds wrong with the instructions, once, caption
    // "生成上传文件": repeated instructions and numbers that fail their check, by their "序号" in
    // the list; on No nothing is written, and with nothing found there is no question. Only then
    // the save dialog asks for the file (Excel 97-2003 workbooks only; default name: the kind's
    // prefix, local date as yyyyMMdd, ".xls"); a batch list without instructions is told then.
    // Writes the workbook and tells the outcome with the number of instructions.
    void writeUploadFile(UploadFileKind kind);

    // "上传文件导入": asks for the workbook and whether to replace every instruction, and runs the
    // import of the kind (UploadFileImport: the workbook is read first, a read that fails, or a
    // sheet that is refused, is told and changes nothing; then, in one store transaction, the
    // table is kept and emptied, and the list with it, the count row skipped and every further
    // row checked and stored in sheet order, committed at the end, also after a stop). A row the
    // store refuses is told with `rowFailureCaption`, a stop with the application title. A table
    // that cannot be emptied, or rows that cannot be committed, are told and leave the table as it
    // was. Ends, unless a row stopped the import, with the summary (caption "数据导入"), the sheet
    // row numbers of the refused rows and those of the stored rows whose numbers fail their
    // check. Runs under the wait cursor.
    void importUploadWorkbook(UploadFileKind kind, const Caption &rowFailureCaption);

    void showEvent(QShowEvent *event) override;

private:
    void selectionChanged();
    void addListRow(const RowList &instruction, bool fromStore);
    void clearList();
    void showTotals();
    void fitColumns();

    QTableWidget *list_ = nullptr;
    QLabel *totalsLabel_ = nullptr;
    bool totalsHeld_ = false; // an import is storing its rows
    QAbstractButton *newButton_ = nullptr;
    QAbstractButton *deleteButton_ = nullptr;
    QAbstractButton *modifyButton_ = nullptr;
    QAbstractButton *deleteAllButton_ = nullptr;
    QAbstractButton *uploadButton_ = nullptr;
    QAbstractButton *importButton_ = nullptr;
    ListSetup setup_;

    RowSet rows_;
    bool listRead_ = true;
    int nextNumber_ = 1;
};
