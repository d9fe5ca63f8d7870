// One fuzz input through the read path of the bridge: find the active sheet's cells, then turn
// them into rows. Malformed input must end in a refusal, never a crash, hang or runaway memory.
#pragma once

#include "WorkbookReading.h"

#include <cstddef>
#include <cstdint>

inline void FuzzRead(const uint8_t *data, size_t size) {
    const QByteArray bytes =
        QByteArray::fromRawData(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    constexpr int kColumns = 5;
    workbook::SheetData sheet(kColumns);
    if (!workbook::ReadActiveSheet(bytes, sheet))
        return;
    // A cell far down the sheet is legitimate and makes every row up to it a row of empty
    // texts; the conversion of such sheets is covered by the tests, so the fuzzer keeps its
    // inputs fast and skips them.
    if (sheet.lastRow - sheet.firstRow > 20000)
        return;
    SheetRows rows;
    int used = 0;
    workbook::SheetToRows(sheet, kColumns, rows, used);
}
