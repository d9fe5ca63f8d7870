// A workbook import without a window: the workbook is read, and its rows replace a table of the
// store in one transaction. The forms' imports and `bankdb import` both run it, each kind of
// import described once (WorkbookImport), so that a clerk and a script get the same rows, counts
// and summary from the same workbook. What the clerk is asked before and told after stays with
// the forms (spreadsheet/ui/TableImport.h); `bankdb` prints the same outcome instead.
#pragma once

#include "KeptCopies.h"
#include "LocalStore.h"
#include "NumberChecks.h"
#include "SpreadsheetBridge.h"

#include <QList>
#include <QString>
#include <functional>
#include <map>

// The cells of one workbook row by column number (1 for column A).
using SheetCells = std::map<int, QString>;
// The text of a cell of a row (empty when absent).
QString CellText(const SheetCells &cells, int column);

// What became of one row of the workbook.
enum class ImportRowOutcome {
    Stored,  // the row is in the table
    Refused, // the row was refused; it counts as failed and its sheet row number is listed
    Stop,    // the import ends here; the rows stored before it stay
};

struct ImportedRow {
    ImportRowOutcome outcome = ImportRowOutcome::Refused;
    // Stored: the row as stored, in the order in which the form keeps its rows.
    RowList record;
    // What the clerk is told of this row, in the form's words (a row the store refused, the
    // reason of a stop); empty when nothing.
    QString notice;
};

// Sheet rows that were stored although a number of theirs fails its check (NumberChecks.h).
struct CheckFailedRows {
    QList<int> card;     // a card-like account number fails the Luhn check
    QList<int> clearing; // a bank number is no valid clearing number
    // The stored rows with at least one failing number, each counted once.
    int rows() const;
};

struct ImportCounts {
    int stored = 0;
    QList<int> refused; // sheet row numbers, in sheet order
    bool stopped = false;
    int stopRow = 0;             // the sheet row number of the row that stopped the import
    CheckFailedRows checkFailed; // sheet row numbers of stored rows, in sheet order
};

// One kind of import.
struct WorkbookImport {
    int columnCount = 0;       // columns read from the sheet, from A
    bool skipFirstRow = false; // the first row read is no data row (an upload file's count row)
    // Why the rows read make no workbook of this kind (the form's message), or the empty text when
    // they do; may be empty (every workbook read is taken).
    std::function<QString(const SheetRows &)> sheetRefusal;
    const char *clearStatement = nullptr; // empties the table
    TableKind clearKind = TableKind::purpose;
    KeptTable keptTable = KeptTable::Purpose; // the table as it was is kept before it is emptied
    // Checks one data row and stores it.
    std::function<ImportedRow(const SheetCells &)> storeRow;
    // The numbers of a stored row that fail their check; may be empty (nothing checked).
    std::function<QList<NumberFinding>(const SheetCells &)> numberFindings;
    // The first line of the summary: the form's own words and figures.
    std::function<QString(int usedRowCount, const ImportCounts &counts)> summary;
};

enum class ImportStatus {
    Imported,     // the rows were committed (also after a stop)
    NotRead,      // the workbook could not be read (readCode); nothing changed
    SheetRefused, // the rows read make no workbook of this kind (refusal); nothing changed
    NotCleared,   // the table could not be emptied (why); nothing changed
    NotSaved,     // the rows could not be committed (why); nothing changed
};

struct ImportOutcome {
    ImportStatus status = ImportStatus::NotRead;
    int readCode = 0;
    QString refusal;
    StoreFailure why = StoreFailure::None;
    int usedRowCount = 0;
    ImportCounts counts;
    // Imported: the summary the form shows (ImportSummaryText of the kind's first line).
    QString summary;
};

// Told while the rows are stored, inside the import's transaction.
struct ImportEvents {
    std::function<void()> cleared; // the table is empty now
    // After each data row, in sheet order, with its sheet row number.
    std::function<void(int sheetRow, const ImportedRow &)> row;
};

// Reads the workbook at `path`, then keeps the table as it is (KeptCopies.h), empties it and hands
// the rows, in sheet order, to the kind's storeRow, all in one store transaction committed at the
// end (also after a Stop): an import that fails, is killed or loses power half-way leaves the
// table as it was. When SQLite gives the transaction up, no further row is tried. An exception
// rolls the transaction back and goes on.
ImportOutcome ImportWorkbookFile(const WorkbookImport &import, const QString &path,
                                 const ImportEvents &events = {});

// The summary of an import: its own text and, when rows were refused, a second line with their
// sheet row numbers in sheet order ("失败行号:3,5,8"), the first twenty, then "…", so that the
// clerk can find them in a workbook of thousands of rows. Stored rows whose numbers fail a check
// are named the same way, one line for each kind ("卡号校验位不符行号:4",
// "联行号校验位不符行号:6").
QString ImportSummaryText(const QString &summary, const QList<int> &refusedRows,
                          const CheckFailedRows &checkFailed = {});
