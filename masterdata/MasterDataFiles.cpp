/*
 * Turns the cells of one record into a stored row, and stored rows back into a workbook, for three
 * master-data tables. An insert makes a key, runs the caller's statement and returns an
 * InsertedRecord; the import plan wraps the same inserts in callbacks that check a row first.
 * Export goes the other way: the rows are queried, then written with the sheet name and cut-off of
 * the same MasterDataFile. No state is kept between calls.
 */
#include "MasterDataFiles.h"

#include "FieldRules.h"
#include "MasterDataTexts.h"
#include "NumberChecks.h"
#include "Statements.h"
#include "StoreFaultText.h"

using namespace Qt::StringLiterals;

namespace {

// Writes one record with a new key of `keyed`; `values` are the statement's, the key at `keyAt`.
InsertedRecord insert(KeyedTable keyed, TableKind kind, const char *statement, ValueMap values,
                      int keyAt, const QString &account) {
    // The key goes into this function's own copy of the values, at the position after the caller's
    // fields: 2 for account and name, 5 for a payee's five fields.
    const QString key = MakeSerialNo(keyed);
    values[keyAt] = key;
    InsertedRecord inserted;
    int written = 0;
    // The return code is tested before the count. A failed write can also leave written at 0 and
    // would otherwise pass for Held; here the outcome keeps its default, Failed.
    if (ExecWrite(statement, WriteOp::Add, kind, values, &written) != 0) {
        inserted.failure = WithStoreFaultLines(MasterDataText::kInsertFailed.arg(account));
        return inserted;
    }
    if (written == 0) {
        inserted.outcome = RecordWrite::Held;
        return inserted;
    }
    inserted.outcome = RecordWrite::Yes;
    inserted.record.append(key); // completed by the caller
    return inserted;
}

InsertedRecord twoFields(KeyedTable keyed, TableKind kind, const QString &account,
                         const QString &name, const char *statement) {
    InsertedRecord inserted = insert(keyed, kind, statement, {{0, account}, {1, name}}, 2, account);
    // The right side is built before the assignment, so constFirst() still reads the key that
    // insert() left as the record's only text. Held and Failed carry no record, so there is no key
    // to read.
    if (inserted.outcome == RecordWrite::Yes)
        inserted.record = {account, name, inserted.record.constFirst()};
    return inserted;
}

// An import row that passed its check, once inserted; a row the store refuses is told.
ImportedRow importRow(const InsertedRecord &inserted) {
    ImportedRow row;
    // Held and Failed both count as Refused. Only Failed brings a notice, because insert() leaves
    // the failure text empty for Held.
    row.outcome =
        inserted.outcome == RecordWrite::Yes ? ImportRowOutcome::Stored : ImportRowOutcome::Refused;
    row.record = inserted.record;
    row.notice = inserted.failure;
    return row;
}

// A row that fails its check: counted, nothing told.
ImportedRow refused() {
    return ImportedRow{};
}

} // namespace

InsertedRecord InsertPayerAccount(const QString &account, const QString &name,
                                  const char *statement) {
    return twoFields(KeyedTable::PayAccountMaintain, TableKind::PayAccountMaintain, account, name,
                     statement);
}

InsertedRecord InsertPayrollPayee(const QString &account, const QString &name,
                                  const char *statement) {
    return twoFields(KeyedTable::SalaryExpenseMaintenance, TableKind::SalaryExpenseMaintenance,
                     account, name, statement);
}

InsertedRecord InsertPayeeAccount(const QString &account, const QString &name,
                                  const QString &typeText, const QString &bankNo,
                                  const QString &bankName, const char *statement) {
    InsertedRecord inserted =
        insert(KeyedTable::ReceiptAccountMaintain, TableKind::ReceiptAccountMaintain, statement,
               {{0, account}, {1, name}, {2, bankNo}, {3, bankName}, {4, typeText}}, 5, account);
    // The record's order differs from the bound values: the type moves up to third place and the
    // bank name comes before the bank number. Code that reads the record by position relies on
    // this order.
    if (inserted.outcome == RecordWrite::Yes)
        inserted.record = {account, name, typeText, bankName, bankNo, inserted.record.constFirst()};
    return inserted;
}

// Nothing is read or stored here; the callbacks run later, and they capture nothing, so the plan
// may outlive this call. Cell columns count from 1, so CellText(row, 1) is column A. Payer
// accounts set no numberFindings.
WorkbookImport MasterDataImport(MasterDataFile file) {
    WorkbookImport import;
    import.summary = [](int usedRowCount, const ImportCounts &counts) {
        // With 12 used rows and 10 stored, the text reads "表格为12行,添加成功10行".
        return u"表格为%1行,添加成功%2行"_s.arg(usedRowCount).arg(counts.stored);
};
switch (file) {
case MasterDataFile::PayerAccounts:
    import.columnCount = 2;
    import.clearStatement = Sql::PayAccountMaintain::DeleteAll;
    import.clearKind = TableKind::PayAccountMaintain;
    import.keptTable = KeptTable::PayAccountMaintain;
    import.storeRow = [](const SheetCells &row) { if (!ValidateImportRow(row)) return refused();
    return importRow(
        InsertPayerAccount(CellText(row, 1), CellText(row, 2), Sql::PayAccountMaintain::Insert));
};
break;
case MasterDataFile::PayeeAccounts:
// Columns: A account number, B name, C type, D bank number, E bank name; taken as read.
import.columnCount = 5;
import.clearStatement = Sql::ReceiptAccountMaintain::DeleteAll;
import.clearKind = TableKind::ReceiptAccountMaintain;
import.keptTable = KeptTable::ReceiptAccountMaintain;
import.storeRow = [](const SheetCells &row) { if (!ValidatePayeeImportRow(row)) return refused();
// The bank number (D) goes before the bank name (E). All five arguments are strings, so the
// compiler would not notice a swap.
return importRow(InsertPayeeAccount(CellText(row, 1), CellText(row, 2), CellText(row, 3),
                                    CellText(row, 4), CellText(row, 5),
                                    Sql::ReceiptAccountMaintain::Insert));
}
;
import.numberFindings = [](const SheetCells &row) {
    return CheckNumbers({CellText(row, 1)}, {CellText(row, 4)});
}
;
break;
case MasterDataFile::PayrollPayees:
import.columnCount = 2;
import.clearStatement = Sql::SalaryExpenseMaintenance::DeleteAll;
import.clearKind = TableKind::PayAccountMaintain;
import.keptTable = KeptTable::SalaryExpenseMaintenance;
import.storeRow = [](const SheetCells &row) { if (!ValidateImportRow(row)) return refused();
return importRow(
    InsertPayrollPayee(CellText(row, 1), CellText(row, 2), Sql::SalaryExpenseMaintenance::Insert));
}
;
import.numberFindings = [](const SheetCells &row) { return CheckNumbers({CellText(row, 1)});
}
;
break;
}
return import;
}

MasterDataExport MasterDataExportOf(MasterDataFile file) {
    switch (file) {
    case MasterDataFile::PayerAccounts:
        // A cut-off of 3 lets texts 1 and 2 through, account and name, and drops the key in third
        // place.
        return {u"fkzhwh-"_s, u"付款账号信息"_s, 3, u"导出数据失败,没有导出记录!"_s};
    case MasterDataFile::PayeeAccounts:
        // The table's columns in table order; the record key (the sixth) is not written.
        return {u"skzhwh-"_s, u"收款账户信息"_s, 6, u"导出数据失败,没有导出记录!"_s};
    case MasterDataFile::PayrollPayees:
        return {u"dfdbx-"_s, u"代发工资代报销"_s, 3, u"导出数据失败，没有导出数据"_s};
    }
    return {};
}

RowSet MasterDataExportRows(MasterDataFile file, bool *read) {
    switch (file) {
    case MasterDataFile::PayerAccounts:
        return QueryRows(Sql::PayAccountMaintain::SelectAll, TableKind::SalaryExpenseMaintenance,
                         {}, read);
    case MasterDataFile::PayeeAccounts:
        return QueryRows(Sql::ReceiptAccountMaintain::SelectAll, TableKind::ReceiptAccountMaintain,
                         {}, read);
    case MasterDataFile::PayrollPayees:
        return QueryRows(Sql::SalaryExpenseMaintenance::SelectAll,
                         TableKind::SalaryExpenseMaintenance, {}, read);
    }
    return {};
}

// The rows must belong to the same file kind, since the cut-off counts positions in that table's
// order. An empty set is not stopped here; the caller shows emptyText instead of calling.
int WriteMasterDataExport(MasterDataFile file, const QString &path, const RowSet &rows) {
    const MasterDataExport plan = MasterDataExportOf(file);
    std::map<int, RowList> sheet;
    // Rows are keyed by position from 0, so three rows get the keys 0, 1 and 2 and keep their
    // order in the map.
    for (int i = 0; i < rows.size(); ++i)
        sheet.emplace(i, rows[i]);
    return WriteWorkbook(false, path, plan.sheetName, plan.cutOff, QString(), QString(), sheet);
}

QString ExportedText(qsizetype count) {
    return u"导出数据成功,共导出数据%1条"_s.arg(count);
}
