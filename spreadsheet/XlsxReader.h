// Reads the active worksheet out of an Office Open XML workbook (.xlsx).
#pragma once

#include "GsfContainers.h"
#include "SheetData.h"

namespace workbook {

// Fills `sheet` with the cells of the active worksheet. Returns false when the package is not
// a readable workbook: parts missing or malformed, an active sheet that is no worksheet, cell
// references or values that make no sense.
bool ReadXlsxWorkbook(const ZipPackage &package, SheetData &sheet);

} // namespace workbook
