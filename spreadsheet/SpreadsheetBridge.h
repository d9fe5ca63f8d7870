// The spreadsheet bridge: the one place that reads and writes workbook files. It reads a
// fixed number of columns of a workbook's active sheet into texts, and writes rows of texts
// into a new Excel 97-2003 workbook. It knows nothing of what the columns mean.
//
// Workbooks are read and written in-process: .xls (BIFF8 in an OLE2 compound file) and .xlsx
// are told apart by their content, whatever the extension; written files are always .xls.
#pragma once

#include "StoreTypes.h"

#include <QString>
#include <map>
#include <stdexcept>

// The rows read: sheet row number (from 1) -> column number (from 1, column A) -> text.
using SheetRows = std::map<int, std::map<int, QString>>;

// Result codes of ReadWorkbook. -1 and -2 belonged to starting an outside spreadsheet program
// and cannot occur in-process; they keep their numbers and texts so that the callers' handling
// stays complete.
inline constexpr int kWorkbookRead = 0;
inline constexpr int kWorkbookInitFailed = -1;
inline constexpr int kWorkbookStartFailed = -2;
inline constexpr int kWorkbookOpenFailed = -3;
inline constexpr int kWorkbookHeaderTooShort = -4;
inline constexpr int kWorkbookCellRefused = -5;

// Reads columns 1..columnCount of the active sheet, from the first row of its used range to its
// last; every row read gets exactly columnCount texts. When cell A1 is a text that begins with
// "ACCTNO", reading starts at row 13, and a used range of fewer than 13 rows gives -4.
// Cells convert as: text unchanged; empty gives ""; a number gives "%f" cut to two decimals
// (12 -> "12.00", 1.239 -> "1.23"); anything else (dates, times, currency, booleans, errors)
// stops the read with -5, keeping the rows completed before it.
// usedRowCount receives the number of rows of the used range. A file that cannot be read as a
// workbook for any reason (missing, unreadable, not a workbook, truncated, encrypted) is -3.
int ReadWorkbook(const QString &path, int columnCount, SheetRows &rows, int &usedRowCount);

// Thrown by WriteWorkbook when the workbook cannot be written; what() says why, in the words
// shown to the user.
class WorkbookWriteError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Writes a new Excel 97-2003 workbook at path (whatever its extension): the sheet `sheetName`,
// first and active, then an empty sheet. With firstRow, firstText and secondText go into A1 and
// B1 and the rows start at row 2. Rows are written in key order, each from column A; with
// cutOff k > 0 only the first k - 1 texts of a row are written. Every cell of A1 to column O of
// the last row has the text format "@"; the columns are as wide as their texts.
// The file is written to a temporary file in the same folder and then renamed over path, so a
// failure leaves an existing file as it was. Returns 0; throws WorkbookWriteError when the file
// cannot be written, or the sheet name or the rows do not fit an Excel 97-2003 workbook.
int WriteWorkbook(bool firstRow, const QString &path, const QString &sheetName, int cutOff,
                  const QString &firstText, const QString &secondText,
                  const std::map<int, RowList> &rows);

// The message for a result code of ReadWorkbook (empty for 0).
QString WorkbookReadErrorText(int code);
