#include "UploadFiles.h"

#include "AmountRules.h"
#include "BatchTransferRecord.h"
#include "FieldRules.h"
#include "FreedMemory.h"
#include "LocalStore.h"
#include "PayrollRecord.h"
#include "SpreadsheetBridge.h"
#include "Statements.h"
#include "TextConversion.h"

using namespace Qt::StringLiterals;

namespace {

// --- Batch transfers --------------------------------------------------------------------------

// An account or clearing number of the upload file: 12 to 32 digits.
bool isNumberCell(const QString &text) {
    return text.size() >= 12 && text.size() <= 32 && IsAllDigits(text);
}
// A name, purpose or remark: 1 to 200 characters.
bool isTextCell(const QString &text) {
    return !text.isEmpty() && text.size() <= 200;
}
// A code: exactly one digit.
bool isCodeCell(const QString &text) {
    return text.size() == 1 && IsAllDigits(text);
}

// The row check of an imported instruction, by column (1 for PAY_ACCTNO ... 14 for REMARK; the
// amount is checked before). The codes are not checked further: any single digit passes.
bool batchRowPasses(const SheetCells &cells) {
    for (const int column : {kPayAcctno, kRevAcctno, kContractBankNo}) {
        if (!isNumberCell(CellText(cells, column)))
            return false;
    }
    for (const int column : {kPayAcctname, kRevAcctname, kContractBankName, kPurpose, kRemark}) {
        if (!isTextCell(CellText(cells, column)))
            return false;
    }
    for (const int column : {kRevType, kUrgent, kFlag1, kFlag2}) {
        if (!isCodeCell(CellText(cells, column)))
            return false;
    }
    return CellText(cells, kCurrency) == BatchCode::Currency;
}

// Columns A to N are the columns PAY_ACCTNO to REMARK; the amount is normalised first. The
// texts go to the store as UTF-8 bound in place, and into the record as they are.
ImportedRow importBatchRow(const SheetCells &cells) {
    ImportedRow row;
    const QString amount = NormaliseImportAmount(CellText(cells, kAmount));
    if (amount.isEmpty() || !batchRowPasses(cells))
        return row;
    QString texts[kBatchColumnCount];
    texts[kSerseqNo] = MakeSerialNo(KeyedTable::BatchTransferFile);
    for (int column = kPayAcctno; column < kBatchColumnCount; ++column)
        texts[column] = column == kAmount ? amount : CellText(cells, column);
    QByteArray utf8[kBatchColumnCount];
    QByteArrayView values[kBatchColumnCount];
    for (int column = 0; column < kBatchColumnCount; ++column) {
        utf8[column] = WideToUtf8(texts[column]);
        values[column] = utf8[column];
    }
    if (ExecWriteUtf8(Sql::BatchTransferFile::Insert, WriteOp::Add, TableKind::BatchTransferFile,
                      values) != 0) {
        row.notice = u"账号%1添加失败！"_s.arg(texts[kPayAcctno]);
        return row;
    }
    row.outcome = ImportRowOutcome::Stored;
    row.record.reserve(kBatchColumnCount);
    for (const QString &text : texts)
        row.record.append(text);
    return row;
}

// --- Payroll and reimbursement ----------------------------------------------------------------

// The row check of an imported instruction: an account number of 12 to 32 digits, a name of 1 to
// 200 characters and a remark of at most 200 (it may be empty).
bool payrollRowPasses(const QString &acctno, const QString &acctname, const QString &remark) {
    return acctno.size() >= 12 && acctno.size() <= 32 && IsAllDigits(acctno) &&
           !acctname.isEmpty() && acctname.size() <= 200 && remark.size() <= 200;
}

// Column A (the sequence number) is not read: B name, C account number, D amount, E remark.
ImportedRow importPayrollRow(const SheetCells &cells) {
    ImportedRow row;
    const QString acctname = CellText(cells, 2);
    const QString acctno = CellText(cells, 3);
    const QString remark = CellText(cells, 5);
    const QString key = MakeSerialNo(KeyedTable::SalaryExpenseFile);

    const double value = AmountValue(CellText(cells, 4));
    if (!IsAmountInRange(value, kImportTolerance)) {
        row.outcome = ImportRowOutcome::Stop;
        row.notice = u"金额范围为:0.01~100000000"_s;
        return row;
    }
    if (!payrollRowPasses(acctno, acctname, remark))
        return row;
    const PayrollRecord record{acctno, acctname, FormatStoredAmount(value), remark, key};
    if (ExecWrite(Sql::SalaryExpenseFile::Insert, WriteOp::Add, TableKind::SalaryExpenseFile,
                  record.values()) != 0) {
        row.notice = u"账号%1导入失败！"_s.arg(acctno);
        return row;
    }
    row.outcome = ImportRowOutcome::Stored;
    row.record = record.row();
    return row;
}

} // namespace

WorkbookImport UploadFileImport(UploadFileKind kind) {
    WorkbookImport import;
    // The count row is no instruction.
    import.skipFirstRow = true;
    switch (kind) {
    case UploadFileKind::Batch:
        import.columnCount = 14;
        import.clearStatement = Sql::BatchTransferFile::DeleteAll;
        import.clearKind = TableKind::BatchTransferFile;
        import.keptTable = KeptTable::BatchTransferFile;
        import.storeRow = importBatchRow;
        import.numberFindings = [](const SheetCells &cells) {
            return CheckNumbers({CellText(cells, kRevAcctno)},
                                {BankNoToCheck(CellText(cells, kContractBankNo))});
    };
    import.summary = [](int, const ImportCounts &counts) {
        return u"添加成功%1行,失败%2行"_s.arg(counts.stored).arg(counts.refused.size());
};
break;
case UploadFileKind::Payroll:
import.columnCount = 5;
import.clearStatement = Sql::SalaryExpenseFile::DeleteAll;
import.clearKind = TableKind::SalaryExpenseFile;
import.keptTable = KeptTable::SalaryExpenseFile;
import.sheetRefusal = [](const SheetRows &sheet) {
    return sheet.size() >= 2 ? QString() : u"导入数据文件格式错误"_s;
}
;
import.storeRow = importPayrollRow;
import.numberFindings = [](const SheetCells &cells) { return CheckNumbers({CellText(cells, 3)});
}
;
// The summary counts the rows actually stored.
import.summary = [](int, const ImportCounts &counts) { return u"添加成功%1行"_s.arg(counts.stored);
}
;
break;
}
return import;
}

UploadSheetMade MakeUploadSheet(UploadFileKind kind, const QHash<QString, int> &listNumbers,
                                UploadSheet &sheet) {
    sheet = UploadSheet();
    // The rows go from the store into the sheet one by one, held once (compactly), never as a
    // table of texts besides.
    AmountSum total;
    QStringView texts[16];
    bool read = false;
    // A file from a failed read would send the bank an incomplete list.
    switch (kind) {
    case UploadFileKind::Batch: {
        // Every instruction with its fourteen texts from PAY_ACCTNO to REMARK, codes as codes, in
        // store order.
        read = ForEachRow(
            Sql::BatchTransferFile::SelectAll, TableKind::BatchTransferFile, {},
            [&](const RowList &instruction) {
                const qsizetype count =
                    std::clamp<qsizetype>(instruction.size() - kPayAcctno, 0, std::size(texts));
                for (qsizetype c = 0; c < count; ++c)
                    texts[c] = instruction[kPayAcctno + c];
                sheet.rows.append(texts, count);
                total.add(RowAt(instruction, kAmount));
                const int number = listNumbers.value(RowAt(instruction, kSerseqNo));
                sheet.review.append({number > 0 ? number : int(sheet.rows.size()),
                                     RowAt(instruction, kPayAcctno), RowAt(instruction, kRevAcctno),
                                     BankNoToCheck(RowAt(instruction, kContractBankNo)),
                                     RowAt(instruction, kAmount)});
            });
        if (!read) {
            sheet = UploadSheet();
            return UploadSheetMade::ReadFailed;
        }
        if (sheet.rows.isEmpty())
            return UploadSheetMade::Empty;
        sheet.sheetName = u"批量转账文件"_s;
        sheet.cutOff = 0;
        sheet.repeatWhat = u"付款账号、收款账号、金额相同"_s;
        break;
    }
    case UploadFileKind::Payroll: {
        // Name before account number; each row led by its sequence number. The key, sixth text
        // of a row, is left out of the workbook by the cut-off. An empty table is written too.
        read = ForEachRow(Sql::SalaryExpenseFile::SelectUpload, TableKind::SalaryExpenseFile, {},
                          [&](const RowList &instruction) {
                              const QString sequence = QString::number(sheet.rows.size() + 1);
                              const qsizetype count =
                                  std::min<qsizetype>(instruction.size(), std::size(texts) - 1);
                              texts[0] = sequence;
                              for (qsizetype c = 0; c < count; ++c)
                                  texts[c + 1] = instruction[c];
                              sheet.rows.append(texts, count + 1);
                              total.add(RowAt(instruction, 2));
                              // These instructions have no payer of their own: the same payee and
                              // amount repeat.
                              const int number = listNumbers.value(RowAt(instruction, 4));
                              sheet.review.append({number > 0 ? number : int(sheet.rows.size()),
                                                   QString(), RowAt(instruction, 1), QString(),
                                                   RowAt(instruction, 2)});
                          });
        if (!read) {
            sheet = UploadSheet();
            return UploadSheetMade::ReadFailed;
        }
        sheet.sheetName = u"代发工资代报销"_s;
        sheet.cutOff = 6;
        sheet.repeatWhat = u"收款账号、金额相同"_s;
        break;
    }
    }
    sheet.count = QString::number(sheet.rows.size());
    sheet.total = total.text();
    return UploadSheetMade::Made;
}

UploadSheet::~UploadSheet() {
    const bool large = review.size() >= 1000;
    review = {};
    rows.clear();
    if (large)
        ReturnFreedMemory();
}

QString UploadFileNamePrefix(UploadFileKind kind) {
    return kind == UploadFileKind::Batch ? u"plzzwj-"_s : u"dfdbx-"_s;
}

int WriteUploadSheet(const QString &path, const UploadSheet &sheet) {
    return WriteCompactWorkbook(true, path, sheet.sheetName, sheet.cutOff, sheet.count, sheet.total,
                                sheet.rows);
}
