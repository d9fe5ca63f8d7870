// The part that every workbook import shares once its workbook has been read: the rows replace
// a table in one store transaction, and what could not be done is told.
#pragma once

#include "ImportMessages.h"
#include "KeptCopies.h"
#include "LocalStore.h"
#include "NumberChecks.h"
#include "SpreadsheetBridge.h"

#include <QList>
#include <QString>
#include <functional>
#include <map>

class QWidget;
class WaitCursor;

// What became of one row of the workbook.
enum class ImportRowOutcome {
    Stored,  // the row is in the table
    Refused, // the row was refused; it counts as failed and its sheet row number is listed
    Stop,    // the import ends here; the rows stored before it stay
};

struct TableReplacement {
    const char *clearStatement; // empties the table
    TableKind clearKind;
    KeptTable keptTable;       // the table as it was is kept (KeptCopies.h) before it is emptied
    bool skipFirstRow = false; // the first row read is no data row (an upload file's count row)
    // The table is empty now: the form forgets its kept rows and empties its list.
    std::function<void()> cleared;
    // Checks one data row (its cells by column number, from 1) and stores it.
    std::function<ImportRowOutcome(const std::map<int, QString> &)> storeRow;
    // Kept rows and list from a fresh read of the store.
    std::function<void()> reload;
    // The numbers of a stored row that fail their check; may be empty (nothing checked).
    std::function<QList<NumberFinding>(const std::map<int, QString> &)> numberFindings = {};
};

struct ImportCounts {
    int stored = 0;
    QList<int> refused; // sheet row numbers, in sheet order
    bool stopped = false;
    CheckFailedRows checkFailed; // sheet row numbers of stored rows, in sheet order
};

// Keeps the table as it is (KeptCopies.h), empties it and hands the rows, in sheet order, to
// storeRow, all in one store transaction committed at the end (also after a Stop): an import that
// fails, is killed or loses power half-way leaves the table as it was. When SQLite gives the
// transaction up, no further row is tried. Returns true with the counts when the rows were
// committed. Returns false, after telling the clerk, when the table could not be emptied or the
// rows not committed; the table is then as it was, and after a failed commit the form is reloaded.
// An exception rolls back, reloads the form when it had been emptied, and goes on. The wait cursor
// ends before any message.
bool ReplaceTableWithRows(QWidget *owner, WaitCursor &wait, const TableReplacement &replacement,
                          const SheetRows &rows, ImportCounts &counts);
