// The workbooks of the master-data forms without a window: the import of payer accounts, payee
// accounts and payroll payees, and their export workbooks. The forms (CFKZHWH, CSKZHWH, CGZBXWH)
// and `bankdb import` / `bankdb export` call these, so that a clerk and a script make the same
// rows and files.
#pragma once

#include "ImportRules.h"
#include "StoreTypes.h"
#include "WorkbookImport.h"

#include <QString>

enum class MasterDataFile {
    PayerAccounts, // PayAccountMaintain, form CFKZHWH
    PayeeAccounts, // ReceiptAccountMaintain, form CSKZHWH
    PayrollPayees, // SalaryExpenseMaintenance, form CGZBXWH
};

// What writing one new record came to.
enum class RecordWrite {
    Yes,    // the record was written
    Held,   // a guarded write wrote nothing: another record holds its account
    Failed, // the store refused the write, or the record is gone
};

struct InsertedRecord {
    RecordWrite outcome = RecordWrite::Failed;
    // Yes: the record as the form keeps it (see each function).
    RowList record;
    // Failed: what the form tells ("添加错误,账号:..." and, below it, why when the clerk can act on
    // it).
    QString failure;
};

// One new record with a new key, by the statement given: the unguarded insert of an import, or
// the insert of Add that writes nothing while another record holds the account.
// Payer accounts and payroll payees: the record is account, name, key.
InsertedRecord InsertPayerAccount(const QString &account, const QString &name,
                                  const char *statement);
InsertedRecord InsertPayrollPayee(const QString &account, const QString &name,
                                  const char *statement);
// Payee accounts: the record is account, name, type text, bank name, bank number, key (the order
// of the payee lists); the store keeps the type as the whole number of the text's leading digits.
InsertedRecord InsertPayeeAccount(const QString &account, const QString &name,
                                  const QString &typeText, const QString &bankNo,
                                  const QString &bankName, const char *statement);

// The import of a form: columns read (payer accounts and payroll payees A and B, payee accounts A
// to E), the row check (ValidateImportRow, ValidatePayeeImportRow), the insert, the number checks
// of payees and payroll payees, and the summary "表格为%d行,添加成功%d行". A row the store refuses
// has the notice InsertedRecord::failure.
WorkbookImport MasterDataImport(MasterDataFile file);

// The export workbook of a form: no first row; the rows from row 1.
struct MasterDataExport {
    QString fileNamePrefix; // the default file name is prefix + local date + ".xls"
    QString sheetName;
    int cutOff = 0;    // texts from this position (counted from 1) on are not written
    QString emptyText; // what the form says of an empty table (no file is written)
};
MasterDataExport MasterDataExportOf(MasterDataFile file);

// The rows the export writes, as the form has them right after it read its table (for payroll
// payees the form writes the records it holds, which are these until it adds to them). `read`
// is false when the table could not be read whole: no file may be written from it.
RowSet MasterDataExportRows(MasterDataFile file, bool *read);

// Writes the export workbook of `rows` at `path`. Returns WriteWorkbook's 0; throws
// WorkbookWriteError when the file cannot be written.
int WriteMasterDataExport(MasterDataFile file, const QString &path, const RowSet &rows);

// What the forms say after an export that was written: "导出数据成功,共导出数据%d条".
QString ExportedText(qsizetype count);
