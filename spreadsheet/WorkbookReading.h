// The steps of ReadWorkbook, apart so that the tests and the fuzz targets can drive them on
// bytes in memory: find the cells of the active sheet, then turn them into the rows the
// callers get.
#pragma once

#include "SheetData.h"
#include "SpreadsheetBridge.h"

#include <QByteArray>

namespace workbook {

// Reads the active sheet of an .xls or .xlsx file given as bytes, keeping the cells of columns
// 1..sheet.keptColumns. False when the bytes are no readable workbook, or hold more than the
// read may take in.
bool ReadActiveSheet(const QByteArray &file, SheetData &sheet);
// The same for a file, which is read as far as needed rather than taken into memory whole.
bool ReadActiveSheetFile(const QString &path, SheetData &sheet);

// Applies the header rule and the cell conversion; returns the ReadWorkbook result code.
int SheetToRows(SheetData &sheet, int columnCount, SheetRows &rows, int &usedRowCount);

// Fills a SheetRows: runs of rows in ascending order, and the texts of the rows that have any.
class SheetRowsBuilder {
public:
    // Empties `rows`; every row will hold `columns` cells.
    SheetRowsBuilder(SheetRows &rows, int columns);
    // Adds the rows first..last, after every row added so far, all without text.
    void AddRows(int first, int last);
    // Gives an added row, after every row given texts so far, its `columns` texts.
    void SetTexts(int row, const QString *texts);
    // Room for the rows that will be given texts and for their texts (to each row's last
    // non-empty one).
    void Reserve(size_t storedRows, size_t texts);

private:
    SheetRows &rows_;
};

} // namespace workbook
