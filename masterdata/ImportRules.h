// The checks that a workbook row passes before an import stores it.
#pragma once

#include <QString>
#include <map>

// One row of a workbook as read: column number (1 for column A) -> cell text.
using SheetRow = std::map<int, QString>;

// Payer accounts and payroll payees: column 1 holds 12 to 32 digits 0-9, column 2 holds 1 to
// 200 characters (UTF-16 code units). The texts are taken exactly as read, untrimmed.
bool ValidateImportRow(const SheetRow &row);

// Payee accounts: column 1 (account number) holds 12 to 32 digits 0-9; column 4 (bank number) is
// empty or holds 10 to 20 digits; column 2 (name) holds 1 to 200 characters. The payee type in
// column 3 is not tested.
bool ValidatePayeeImportRow(const SheetRow &row);
