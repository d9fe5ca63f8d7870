/*
 * Passes or refuses one workbook row by length and digit tests on single cells; a row is good only
 * when all tests of its kind hold.
 */
#include "ImportRules.h"

#include "FieldRules.h"
#include "WorkbookImport.h"

namespace {

bool isDigitsOfLength(const QString &text, int shortest, int longest) {
    // With bounds 12 and 32, 12 digits pass and 11 do not.
    return text.size() >= shortest && text.size() <= longest && IsAllDigits(text);
}

bool isNameOfImport(const QString &name) {
    return name.size() >= 1 && name.size() <= 200;
}

} // namespace

bool ValidateImportRow(const SheetRow &row) {
    return isDigitsOfLength(CellText(row, 1), 12, 32) && isNameOfImport(CellText(row, 2));
}

bool ValidatePayeeImportRow(const SheetRow &row) {
    const QString bankNo = CellText(row, 4);
    return isDigitsOfLength(CellText(row, 1), 12, 32) &&
           (bankNo.isEmpty() || isDigitsOfLength(bankNo, 10, 20)) &&
           isNameOfImport(CellText(row, 2));
}
