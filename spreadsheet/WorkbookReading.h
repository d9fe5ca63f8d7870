// The two steps of ReadWorkbook, apart so that the fuzz targets can drive them on bytes in
// memory: find the cells of the active sheet, then turn them into the rows the callers get.
#pragma once

#include "SheetData.h"
#include "SpreadsheetBridge.h"

#include <QByteArray>

namespace workbook {

// Reads the active sheet of an .xls or .xlsx file given as bytes, keeping the cells of columns
// 1..sheet.keptColumns. False when the bytes are no readable workbook.
bool ReadActiveSheet(const QByteArray &file, SheetData &sheet);

// Applies the header rule and the cell conversion; returns the ReadWorkbook result code.
int SheetToRows(const SheetData &sheet, int columnCount, SheetRows &rows, int &usedRowCount);

} // namespace workbook
