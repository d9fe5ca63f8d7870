// The upload workbooks of the two instruction lists without a window: "上传文件导入" (the import of
// an upload file) and "生成上传文件" (the sheet an upload file holds and its writing). The list
// forms (CPLZZWJ, CDFGZBXWJ) and `bankdb import` / `bankdb upload-file` call these, so that a
// clerk and a script store the same instructions and write the same bytes from the same rows.
#pragma once

#include "CompactRows.h"
#include "NumberChecks.h"
#include "StoreTypes.h"
#include "WorkbookImport.h"

#include <QHash>
#include <QList>
#include <QString>

enum class UploadFileKind {
    Batch,   // BatchTransferFile, sheet "批量转账文件", form CPLZZWJ
    Payroll, // SalaryExpenseFile, sheet "代发工资代报销", form CDFGZBXWJ
};

// The import of an upload file of the kind: the count row is skipped; a batch row's amount is
// normalised and the row checked (account and bank numbers 12 to 32 digits, texts 1 to 200
// characters, codes one digit, currency "CNY"), refused rows counted without a notice; a payroll
// file of fewer than two rows is refused ("导入数据文件格式错误"), an amount out of range stops
// the import ("金额范围为:0.01~100000000") and the row check refuses the rest. A row the store
// refuses has the notice "账号%s添加失败！" (batch) or "账号%s导入失败！" (payroll). The stored
// rows are in the column order of the table; the summary is "添加成功%d行,失败%d行" (batch) or
// "添加成功%d行" (payroll).
WorkbookImport UploadFileImport(UploadFileKind kind);

// The contents of an upload workbook.
struct UploadSheet {
    QString sheetName;
    int cutOff = 0;       // texts from this position (counted from 1) on are not written
    QString count, total; // A1 and B1
    CompactRows rows;     // written from row 2, in order
    QList<InstructionNumbers> review; // the instructions as the review sees them
    QString repeatWhat;               // what repeated instructions have in common

    UploadSheet() = default;
    UploadSheet(UploadSheet &&) = default;
    UploadSheet &operator=(UploadSheet &&) = default;
    // The sheet of a large list gives back what its texts took when it goes (FreedMemory.h).
    ~UploadSheet();
};

enum class UploadSheetMade {
    Made,
    ReadFailed, // the table could not be read whole: no file may be written from it
    Empty,      // a batch list without instructions: no file is written (kNoUploadRowsText)
};
inline const QString kNoUploadRowsText = QStringLiteral("导出数据失败，没有导出数据");

// Reads the instructions of the kind from the store and makes the sheet of the upload file:
// batch, every instruction with its fourteen texts from PAY_ACCTNO to REMARK; payroll, each led
// by its sequence number, name before account number. A1 is the count, B1 the exact total. The
// review names each instruction by its "序号" in `listNumbers` (by record key), else by its
// place in the store's order, which is the list's after a reload.
UploadSheetMade MakeUploadSheet(UploadFileKind kind, const QHash<QString, int> &listNumbers,
                                UploadSheet &sheet);

// The default file name's prefix: "plzzwj-" (batch), "dfdbx-" (payroll).
QString UploadFileNamePrefix(UploadFileKind kind);

// Writes the upload workbook at `path`: the sheet with A1 and B1, the rows from row 2. Returns
// WriteWorkbook's 0; throws WorkbookWriteError when the file cannot be written.
int WriteUploadSheet(const QString &path, const UploadSheet &sheet);
