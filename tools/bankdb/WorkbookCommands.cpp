/*
 * Moves rows between a database and workbooks: imports into a table, exports of master data, and
 * upload workbooks made from instruction lists. Each command checks its files and the store first,
 * leaves the work to the import, export or upload functions, and turns their outcome into an exit
 * status. The import opens its input before it selects the store, while the two writing commands
 * share one check of output file and store. An upload sheet is reviewed before it is written, and
 * findings withhold the file unless the options allow them.
 */
#include "WorkbookCommands.h"

#include "CommandFiles.h"
#include "KeptCopies.h"
#include "MasterDataFiles.h"
#include "NumberChecks.h"
#include "SpreadsheetBridge.h"
#include "TextConversion.h"
#include "UploadFiles.h"
#include "WorkbookImport.h"

#include <QHash>
#include <QStringList>
#include <QTextStream>

using namespace Qt::StringLiterals;

namespace {

// Meant for the three master-data kinds. Batch and Payroll would fall through to the payer
// accounts, so RunImport asks IsInstructionKind first and RunExport relies on its caller for this.
MasterDataFile masterDataFile(WorkbookKind kind) {
    switch (kind) {
    case WorkbookKind::Payees:
        return MasterDataFile::PayeeAccounts;
    case WorkbookKind::PayrollPayees:
        return MasterDataFile::PayrollPayees;
    default:
        return MasterDataFile::PayerAccounts;
    }
}

// Every kind other than Batch becomes Payroll, so a master-data kind must not be passed.
UploadFileKind uploadFileKind(WorkbookKind kind) {
    return kind == WorkbookKind::Batch ? UploadFileKind::Batch : UploadFileKind::Payroll;
}

// A text of several lines (a form's message) on one line of standard error.
QString oneLine(const QString &text) {
    // Blank lines vanish: "A", an empty line and "B" become "A / B".
    return text.split(u'\n', Qt::SkipEmptyParts).join(u" / ");
}

// Why a workbook could not be read, in English beside the form's own message.
QString readFailure(int code) {
    QString why;
    // The two named codes have a remedy or cause of their own; any other code gets the general
    // sentence. The form's message for the same code follows in brackets, so both wordings stand
    // together.
    switch (code) {
    case kWorkbookHeaderTooShort:
        why = u"its cell A1 begins with \"ACCTNO\" (a header) but it has fewer than 13 rows"_s;
        break;
    case kWorkbookCellRefused:
        why = u"a cell read is neither text nor a number (a date, a currency amount, a boolean, "
              u"an error or a formula without its result); format the cells as text"_s;
        break;
    default:
        why = u"no workbook that can be read (not an .xls or .xlsx workbook, damaged, encrypted, "
              u"or larger than any real workbook)"_s;
        break;
    }
    return why + u" ("_s + WorkbookReadErrorText(code) + u')';
}

// Checks OUT and the database; the exit status when one cannot be used. A workbook written over
// the database or its kept copies would destroy them.
int outputAndStore(const QString &db, const QString &outFile, QTextStream &err) {
    // An unusable output path is refused before the store file is set.
    if (QString why; !OutputUsable(outFile, why)) {
        err << "bankdb: " << outFile << ": " << why << '\n';
        return kExitFile;
    }
    if (const int status = UseStore(db, err); status != kExitDone)
        return status;
    // Comes after UseStore because KeptFilePath takes no database and depends on the store file
    // set there. SameFile compares the files and not their names, so a link to the database is
    // caught too, while an output file that does not exist yet passes.
    for (const QString &own : {db, KeptFilePath()}) {
        if (SameFile(outFile, own)) {
            err << "bankdb: " << outFile << ": is the database " << own
                << " or its kept copies, no file to write a workbook over\n";
            return kExitFile;
        }
    }
    return kExitDone;
}

} // namespace

// The match is exact, so "Batch" is no kind. `kind` is left as it was when the answer is false.
bool ParseWorkbookKind(const QString &text, WorkbookKind &kind) {
    static const QHash<QString, WorkbookKind> kinds{
        {u"payers"_s, WorkbookKind::Payers},
        {u"payees"_s, WorkbookKind::Payees},
        {u"payroll-payees"_s, WorkbookKind::PayrollPayees},
        {u"batch"_s, WorkbookKind::Batch},
        {u"payroll"_s, WorkbookKind::Payroll}};
    const auto found = kinds.constFind(text);
    if (found == kinds.cend())
        return false;
    kind = *found;
    return true;
}

bool IsInstructionKind(WorkbookKind kind) {
    return kind == WorkbookKind::Batch || kind == WorkbookKind::Payroll;
}

int RunImport(WorkbookKind kind, const QString &db, const QString &file, QTextStream &out,
              QTextStream &err) {
    // Lives until the function returns, which keeps the descriptor behind readPath() open for the
    // whole import.
    InputFile input;
    if (QString why; !input.open(file, why)) {
        err << "bankdb: " << file << ": " << why << '\n';
        return kExitFile;
    }
    if (const int status = UseStore(db, err); status != kExitDone)
        return status;

    // Both branches give the same type, a description of the import, so everything below is common
    // to the five kinds.
    const WorkbookImport import = IsInstructionKind(kind) ? UploadFileImport(uploadFileKind(kind))
                                                          : MasterDataImport(masterDataFile(kind));
    ImportEvents events;
    // Rows report their notices through this callback, so it must be set before the import is
    // started. It holds `err` by reference, which outlives the call.
    events.row = [&](int sheetRow, const ImportedRow &row) {
        if (!row.notice.isEmpty())
            err << "bankdb: sheet row " << sheetRow << ": " << oneLine(row.notice) << '\n';
    };
    ImportOutcome outcome;
    try {
        outcome = ImportWorkbookFile(import, input.readPath(), events);
    } catch (const ConversionError &e) {
        // A cell's text that the store cannot take (the transaction was rolled back).
        err << "bankdb: " << file
            << ": nothing imported, the table is as it was: " << QString::fromUtf8(e.what())
            << '\n';
        return kExitFile;
    }
    // Only Imported goes on to the counts. The two refusals of the workbook end in kExitFile and
    // the two store failures in kExitStore.
    switch (outcome.status) {
    case ImportStatus::Imported:
        break;
    case ImportStatus::NotRead:
        err << "bankdb: " << file << ": " << readFailure(outcome.readCode) << '\n';
        return kExitFile;
    case ImportStatus::SheetRefused:
        err << "bankdb: " << file << ": no upload file of this kind (" << outcome.refusal << ")\n";
        return kExitFile;
    case ImportStatus::NotCleared:
    case ImportStatus::NotSaved:
        err << "bankdb: nothing imported, the table is as it was: " << StoreFailureSentence()
            << '\n';
        return kExitStore;
    }

    const ImportCounts &counts = outcome.counts;
    out << "added=" << counts.stored << " refused=" << counts.refused.size();
    // Zero is left out, so the field appears only when there is something to look at.
    if (const int failing = counts.checkFailed.rows(); failing > 0)
        out << " check-failed=" << failing;
    if (counts.stopped)
        out << " stopped=" << counts.stopRow;
    out << '\n';
    // The summary's lines below its first name the refused and failing sheet rows.
    const QStringList lines = outcome.summary.split(u'\n');
    // A summary of a single line leaves nothing after mid(1), and nothing is printed.
    for (const QString &line : lines.mid(1))
        err << "bankdb: " << line << '\n';
    if (counts.stopped)
        err << "bankdb: sheet row " << counts.stopRow
            << " stopped the import; the rows before it are stored\n";
    // Failed number checks alone do not change the status, as those rows are stored: "added=5
    // refused=0 check-failed=2" ends with kExitDone, but one refused row makes it kExitPartly.
    return counts.refused.isEmpty() && !counts.stopped ? kExitDone : kExitPartly;
}

int RunExport(WorkbookKind kind, const QString &db, const QString &outFile, QTextStream &out,
              QTextStream &err) {
    if (const int status = outputAndStore(db, outFile, err); status != kExitDone)
        return status;
    const MasterDataFile file = masterDataFile(kind);
    bool read = false;
    const RowSet rows = MasterDataExportRows(file, &read);
    // Tested before the rows are, so that a failed read is not reported as an empty table.
    if (!read) {
        err << "bankdb: nothing written: the table cannot be read: " << StoreFailureSentence()
            << '\n';
        return kExitStore;
    }
    // Returns before the writer is called, so a workbook already at `outFile` keeps its content.
    if (rows.isEmpty()) {
        err << "bankdb: nothing written: the table is empty (" << MasterDataExportOf(file).emptyText
            << ")\n";
        return kExitPartly;
    }
    try {
        WriteMasterDataExport(file, outFile, rows);
    } catch (const WorkbookWriteError &e) {
        err << "bankdb: " << QString::fromUtf8(e.what()) << '\n';
        return kExitFile;
    }
    out << "exported=" << rows.size() << '\n';
    return kExitDone;
}

// The review holds only instruction numbers; the accounts and amounts printed beside them are
// looked up in the sheet it was made from. The two must therefore belong together, and
// sheet.review must still be filled.
void PrintReview(const UploadSheet &sheet, const InstructionReview &review, const QString &prefix,
                 QTextStream &err) {
    // The values point into sheet.review and copy nothing, so they are good only as long as that
    // list is unchanged.
    QHash<int, const InstructionNumbers *> byNumber;
    for (const InstructionNumbers &instruction : sheet.review)
        byNumber.insert(instruction.number, &instruction);
    const auto numbers = [](const QList<int> &list) {
        QStringList texts;
        for (const int number : list)
            texts.append(QString::number(number));
        return texts.join(u", ");
    };
    for (const QList<int> &group : review.repeats) {
        // The first member's accounts and amount stand for the whole group, which must not be
        // empty. A number without an entry gives a null pointer, hence the tests below; the
        // group's numbers are printed even then.
        const InstructionNumbers *first = byNumber.value(group.constFirst());
        err << prefix << "repeated instructions (" << sheet.repeatWhat << "), 序号 "
            << numbers(group) << ':';
        // An empty payer is left out, so the line goes straight on to the payee account.
        if (first && !first->payer.isEmpty())
            err << " payer account " << first->payer << ',';
        if (first)
            err << " payee account " << first->payee << ", amount " << first->amount;
        err << '\n';
    }
    for (const int number : review.cardFaults) {
        // Without an entry the line still names the number, with an empty account after it.
        const InstructionNumbers *instruction = byNumber.value(number);
        err << prefix << "序号 " << number
            << ": 卡号校验位不符 (the payee's card number fails its "
               "check digit) "
            << (instruction ? instruction->payee : QString()) << '\n';
    }
    for (const int number : review.clearingFaults) {
        const InstructionNumbers *instruction = byNumber.value(number);
        err << prefix << "序号 " << number
            << ": 联行号校验位不符 (the bank number is no valid clearing number) "
            << (instruction ? instruction->bankNo : QString()) << '\n';
    }
}

int RunUploadFile(WorkbookKind kind, const QString &db, const QString &outFile,
                  const UploadOptions &options, QTextStream &out, QTextStream &err) {
    // Also keeps the output file from being the database that the instructions are about to be
    // read from.
    if (const int status = outputAndStore(db, outFile, err); status != kExitDone)
        return status;
    UploadSheet sheet;
    switch (MakeUploadSheet(uploadFileKind(kind), {}, sheet)) {
    case UploadSheetMade::Made:
        break;
    case UploadSheetMade::ReadFailed:
        err << "bankdb: nothing written: the instructions cannot be read: "
            << StoreFailureSentence() << '\n';
        return kExitStore;
    case UploadSheetMade::Empty:
        err << "bankdb: nothing written: the list holds no instruction (" << kNoUploadRowsText
            << ")\n";
        return kExitPartly;
    }
    const InstructionReview review = ReviewInstructions(sheet.review);
    // Runs before the options are looked at, so findings are named on `err` even when the file is
    // then written.
    PrintReview(sheet, review, u"bankdb: "_s, err);
    // Each option releases its own kind of finding only. With a repeated group and a failing card
    // number, --allow-repeats alone still writes nothing, and the message below then asks just for
    // --allow-check-failures.
    const bool repeatsWithheld = !review.repeats.isEmpty() && !options.allowRepeats;
    const bool failuresWithheld =
        (!review.cardFaults.isEmpty() || !review.clearingFaults.isEmpty()) &&
        !options.allowCheckFailures;
    if (repeatsWithheld || failuresWithheld) {
        err << "bankdb: nothing written; to write the file all the same, give";
        if (repeatsWithheld)
            err << " --allow-repeats";
        if (failuresWithheld)
            err << " --allow-check-failures";
        err << '\n';
        return kExitPartly;
    }
    // What the review saw is not written: its texts go before the workbook is laid out.
    sheet.review = {};
    try {
        WriteUploadSheet(outFile, sheet);
    } catch (const WorkbookWriteError &e) {
        err << "bankdb: " << QString::fromUtf8(e.what()) << '\n';
        return kExitFile;
    }
    // Count and total are fields of their own in the sheet, so emptying its review list has not
    // touched them. They are printed only after the workbook has been written.
    out << "count=" << sheet.count << " total=" << sheet.total << '\n';
    return kExitDone;
}
