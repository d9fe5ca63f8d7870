#include "WorkbookImport.h"

#include "FreedMemory.h"

#include <QSet>
#include <QStringList>
#include <algorithm>

using namespace Qt::StringLiterals;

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

QString CellText(const SheetCells &cells, int column) {
    const auto cell = cells.find(column);
    return cell == cells.end() ? QString() : cell->second;
}

int CheckFailedRows::rows() const {
    QSet<int> all(card.cbegin(), card.cend());
    all.unite(QSet<int>(clearing.cbegin(), clearing.cend()));
    return int(all.size());
}

ImportOutcome ImportWorkbookFile(const WorkbookImport &import, const QString &path,
                                 const ImportEvents &events) {
    // The sheet's rows go when the import ends, whatever its outcome; what they took goes back to
    // the system then.
    const FreedMemoryReturn giveBack;
    ImportOutcome outcome;
    // The workbook is read before the table is touched: a file that cannot be read, or is no
    // workbook of this kind, leaves the table as it was.
    SheetRows rows;
    outcome.readCode = ReadWorkbook(path, import.columnCount, rows, outcome.usedRowCount);
    if (outcome.readCode != 0) {
        outcome.status = ImportStatus::NotRead;
        return outcome;
    }
    if (import.sheetRefusal) {
        outcome.refusal = import.sheetRefusal(rows);
        if (!outcome.refusal.isEmpty()) {
            outcome.status = ImportStatus::SheetRefused;
            return outcome;
        }
    }

    ImportCounts &counts = outcome.counts;
    StoreTransaction transaction{WithKeptCopies{}};
    const bool cleared =
        transaction.isOpen() && KeepTable(import.keptTable, KeptStep::Import) &&
        ExecWrite(import.clearStatement, WriteOp::Delete, import.clearKind, {}) == 0;
    if (!cleared) {
        outcome.status = ImportStatus::NotCleared;
        outcome.why = LastStoreFailure();
        return outcome;
    }
    if (events.cleared)
        events.cleared();
    auto it = rows.cbegin();
    if (import.skipFirstRow && it != rows.cend())
        ++it;
    for (; it != rows.cend() && !counts.stopped; ++it) {
        const ImportedRow row = import.storeRow(it->second);
        if (events.row)
            events.row(it->first, row);
        switch (row.outcome) {
        case ImportRowOutcome::Stored:
            ++counts.stored;
            if (import.numberFindings)
                noteCheckFailed(it->first, import.numberFindings(it->second), counts.checkFailed);
            break;
        case ImportRowOutcome::Refused:
            counts.refused.append(it->first);
            break;
        case ImportRowOutcome::Stop:
            counts.stopped = true;
            counts.stopRow = it->first;
            break;
        }
        // The transaction failed (a read or write error, a lock still held, SQLite gave it up):
        // the rows can no longer be stored whole, so no further row is tried.
        if (transaction.failed())
            break;
    }
    if (!transaction.commit()) {
        outcome.status = ImportStatus::NotSaved;
        outcome.why = LastStoreFailure();
        return outcome;
    }
    outcome.status = ImportStatus::Imported;
    outcome.summary = ImportSummaryText(import.summary(outcome.usedRowCount, counts),
                                        counts.refused, counts.checkFailed);
    return outcome;
}

QString ImportSummaryText(const QString &summary, const QList<int> &refusedRows,
                          const CheckFailedRows &checkFailed) {
    QString text = summary;
    if (!refusedRows.isEmpty())
        text += u'\n' + RowNumbersLine(u"失败行号"_s, refusedRows);
    if (!checkFailed.card.isEmpty())
        text += u'\n' + RowNumbersLine(u"卡号校验位不符行号"_s, checkFailed.card);
    if (!checkFailed.clearing.isEmpty())
        text += u'\n' + RowNumbersLine(u"联行号校验位不符行号"_s, checkFailed.clearing);
    return text;
}
