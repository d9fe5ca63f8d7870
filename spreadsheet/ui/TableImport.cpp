#include "TableImport.h"

#include "ImportMessages.h"
#include "Toolkit.h"

namespace {

// A row is named once for each kind of number of its that fails.
void noteCheckFailed(int sheetRow, const QList<NumberFinding> &findings, CheckFailedRows &rows) {
    const auto has = [&](NumberFault fault) {
        return std::any_of(findings.cbegin(), findings.cend(),
                           [&](const NumberFinding &finding) { return finding.fault == fault; });
    };
    if (has(NumberFault::CardCheckDigit))
        rows.card.append(sheetRow);
    if (has(NumberFault::ClearingCheckDigit))
        rows.clearing.append(sheetRow);
}

} // namespace

bool ReplaceTableWithRows(QWidget *owner, WaitCursor &wait, const TableReplacement &replacement,
                          const SheetRows &rows, ImportCounts &counts) {
    counts = ImportCounts();
    bool cleared = false;
    bool saved = false;
    StoreFailure why = StoreFailure::None;
    try {
        StoreTransaction transaction{WithKeptCopies{}};
        cleared =
            transaction.isOpen() && KeepTable(replacement.keptTable, KeptStep::Import) &&
            ExecWrite(replacement.clearStatement, WriteOp::Delete, replacement.clearKind, {}) == 0;
        if (!cleared)
            why = LastStoreFailure();
        if (cleared) {
            replacement.cleared();
            auto it = rows.cbegin();
            if (replacement.skipFirstRow && it != rows.cend())
                ++it;
            for (; it != rows.cend() && !counts.stopped; ++it) {
                switch (replacement.storeRow(it->second)) {
                case ImportRowOutcome::Stored:
                    ++counts.stored;
                    if (replacement.numberFindings)
                        noteCheckFailed(it->first, replacement.numberFindings(it->second),
                                        counts.checkFailed);
                    break;
                case ImportRowOutcome::Refused:
                    counts.refused.append(it->first);
                    break;
                case ImportRowOutcome::Stop:
                    counts.stopped = true;
                    break;
                }
                // The transaction failed (a read or write error, a lock still held, SQLite gave
                // it up): the rows can no longer be stored whole, so no further row is tried.
                if (transaction.failed())
                    break;
            }
            saved = transaction.commit();
            if (!saved)
                why = LastStoreFailure();
        }
    } catch (...) {
        // Rolled back: the list shows the table as it is again.
        if (cleared)
            replacement.reload();
        throw;
    }
    wait.release();
    if (!cleared) {
        ShowImportNotCleared(owner, why);
        return false;
    }
    if (!saved) {
        replacement.reload();
        ShowImportNotSaved(owner, why);
        return false;
    }
    return true;
}
