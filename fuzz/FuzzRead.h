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
    SheetRows rows;
    int used = 0;
    workbook::SheetToRows(sheet, kColumns, rows, used);
}
