#include "ImportRules.h"

#include "FieldRules.h"

bool ValidateImportRow(const SheetRow &row) {
    const auto cell = [&row](int column) {
        const auto found = row.find(column);
        return found == row.end() ? QString() : found->second;
    };
    const QString account = cell(1);
    const QString name = cell(2);
    return account.size() >= 12 && account.size() <= 32 && IsAllDigits(account) &&
           name.size() >= 1 && name.size() <= 200;
}
