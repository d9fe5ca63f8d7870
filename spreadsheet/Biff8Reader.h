// Reads the active worksheet out of a BIFF8 workbook stream (the "Workbook" stream of an
// Excel 97-2003 .xls file).
#pragma once

#include "SheetData.h"

#include <QByteArray>

namespace workbook {

// Fills `sheet` with the cells of the active worksheet. Returns false when the stream is not a
// readable BIFF8 workbook: another BIFF version, an encrypted workbook, a truncated or
// malformed record, a string table that ends too early, an active sheet that is no worksheet.
bool ReadBiff8Workbook(const QByteArray &stream, SheetData &sheet);

} // namespace workbook
