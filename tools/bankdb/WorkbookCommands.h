// `bankdb import`, `bankdb export` and `bankdb upload-file`: the forms' own imports, exports and
// upload files (MasterDataFiles.h, UploadFiles.h) on a database named on the command line, their
// outcome printed instead of shown. Each returns the exit status (CommandFiles.h).
#pragma once

#include "NumberChecks.h"
#include "UploadFiles.h"

#include <QString>

class QTextStream;

// The kinds of the commands: payers, payees, payroll-payees, batch, payroll.
enum class WorkbookKind { Payers, Payees, PayrollPayees, Batch, Payroll };
// The kind of a KIND argument, or false for none.
bool ParseWorkbookKind(const QString &text, WorkbookKind &kind);
// Whether the kind is one of the instruction lists (batch, payroll).
bool IsInstructionKind(WorkbookKind kind);

// Replaces the table of `kind` in `db` with the rows of the workbook `file`, as the form's import
// does, asking nothing. Prints "added=N refused=M", then " check-failed=K" when K stored rows have
// a number that fails its check and " stopped=ROW" when a row stopped the import (the payroll
// amount range); the notices of single rows (the form's messages) and the summary's lines that
// name the refused and failing sheet rows go to `err`. 0 when every row read was stored, 1 when
// rows were refused or a row stopped the import, 3 for a file that is no workbook of the kind (or
// holds a text that cannot be stored), 4 when the store could not be read or written (nothing
// changed).
int RunImport(WorkbookKind kind, const QString &db, const QString &file, QTextStream &out,
              QTextStream &err);

// Writes the form's export workbook of `kind` (payers, payees, payroll-payees) at `outFile`.
// Prints "exported=N". An empty table writes nothing: 1.
int RunExport(WorkbookKind kind, const QString &db, const QString &outFile, QTextStream &out,
              QTextStream &err);

struct UploadOptions {
    bool allowRepeats = false;       // write even with repeated instructions
    bool allowCheckFailures = false; // write even with numbers that fail their check
};
// Writes the upload workbook of `kind` (batch, payroll) at `outFile`, the bytes "生成上传文件"
// writes from the same rows, and prints "count=N total=X.XX". Repeated instructions and numbers
// that fail their check are named on `err`; unless the options allow them, nothing is written:
// 1. An empty batch list writes nothing: 1.
int RunUploadFile(WorkbookKind kind, const QString &db, const QString &outFile,
                  const UploadOptions &options, QTextStream &out, QTextStream &err);

// What the review of an upload file found, one line per finding on `err`, each prefixed with
// `prefix`: groups of repeated instructions, and numbers that fail their check, by "序号" with
// their accounts and amounts.
void PrintReview(const UploadSheet &sheet, const InstructionReview &review, const QString &prefix,
                 QTextStream &err);
