#include "ImportRules.h"

#include "FieldRules.h"

namespace {

QString cell(const SheetRow &row, int column) {
    const auto found = row.find(column);
    return found == row.end() ? QString() : found->second;
}

bool isDigitsOfLength(const QString &text, int shortest, int longest) {
    return text.size() >= shortest && text.size() <= longest && IsAllDigits(text);
}

bool isNameOfImport(const QString &name) {
    return name.size() >= 1 && name.size() <= 200;
}

} // namespace

bool ValidateImportRow(const SheetRow &row) {
    return isDigitsOfLength(cell(row, 1), 12, 32) && isNameOfImport(cell(row, 2));
}

bool ValidatePayeeImportRow(const SheetRow &row) {
    const QString bankNo = cell(row, 4);
    return isDigitsOfLength(cell(row, 1), 12, 32) &&
           (bankNo.isEmpty() || isDigitsOfLength(bankNo, 10, 20)) && isNameOfImport(cell(row, 2));
}
