// Writes a BIFF8 workbook stream: the "Workbook" stream of an Excel 97-2003 .xls file.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <vector>

namespace workbook {

// The columns that can get the text format: A to O.
inline constexpr int kTextFormatColumns = 15;
// The limits of a 97-2003 worksheet and cell.
inline constexpr int kMaxBiff8Rows = 65536;
inline constexpr int kMaxBiff8Columns = 256;
inline constexpr int kMaxCellTextLength = 32767;

struct WorkbookToWrite {
    // The first sheet, active and selected, holding the rows; then an empty second sheet.
    QString sheetName;
    QString secondSheetName;
    // rows[0] is sheet row 1; a text goes into the column of its position. An empty text
    // leaves its cell without a value.
    std::vector<QStringList> rows;
    // Cells of columns A to O in rows 1..textFormatRows get the text format "@", with or without
    // a value.
    int textFormatRows = 0;
};

// The stream, padded with zeros to at least 4096 bytes so that the compound file keeps it in
// regular sectors. The caller keeps within the limits above (rows, columns, text length,
// sheet names of 1 to 31 characters).
QByteArray MakeBiff8Workbook(const WorkbookToWrite &book);

// The width of a text in units of the width of "0": an East Asian wide or full-width
// character counts 2, any other character 1.
int TextWidthUnits(const QString &text);

} // namespace workbook
