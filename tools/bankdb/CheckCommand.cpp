/*
 * Reads a database, writes each finding to the error stream and one line of totals to the output
 * stream. RunCheck first opens the store, as all later queries depend on it, then asks for the
 * integrity result, passes the tables of kTables one by one to checkTable, and last reviews the
 * two instruction lists as upload sheets. A single Findings object collects the counts from these
 * steps and, together with the integrity result, decides the exit status. A failed read ends the
 * run before the line of totals is written.
 */
#include "CheckCommand.h"

#include "CommandFiles.h"
#include "FieldRules.h"
#include "LocalStore.h"
#include "NumberChecks.h"
#include "Statements.h"
#include "UploadFiles.h"
#include "WorkbookCommands.h"

#include <QHash>
#include <QRegularExpression>
#include <QStringList>
#include <QTextStream>
#include <algorithm>
#include <tuple>

using namespace Qt::StringLiterals;

namespace {

// One table as the check reads it.
struct CheckedTable {
    // Appears in the messages only; the query is chosen by statement and kind.
    const char *name;
    const char *statement;
    TableKind kind;
    // Column numbers count from 0 in the rows that the statement returns, so a change to its
    // column order has to be followed here.
    int keyColumn;
    int accountColumn = -1; // the account of a master-data record; -1: none
    int bankNoColumn = -1;  // a bank number that is checked; -1: none
    // Turns on the number checks. It needs accountColumn to be set, and without it bankNoColumn
    // has no effect.
    bool checkAccount = false;
};

// The values are matched by position: 5, 0, 3, true means key in column 5, account in 0, bank
// number in 3, numbers checked. SalaryExpenseMaintenance has to spell out -1 for the bank number
// to reach the last field. The tables with one number are searched for repeated keys only.
const CheckedTable kTables[] = {
    {"PayAccountMaintain", Sql::PayAccountMaintain::SelectAll, TableKind::PayAccountMaintain, 2, 0},
    {"ReceiptAccountMaintain", Sql::ReceiptAccountMaintain::SelectAll,
     TableKind::ReceiptAccountMaintain, 5, 0, 3, true},
    {"SalaryExpenseMaintenance", Sql::SalaryExpenseMaintenance::SelectAll,
     TableKind::SalaryExpenseMaintenance, 2, 0, -1, true},
    {"purpose", Sql::Purpose::SelectAll, TableKind::purpose, 0},
    {"SalaryExpenseFile", Sql::SalaryExpenseFile::SelectAll, TableKind::SalaryExpenseFile, 4},
    {"BatchTransferFile", Sql::BatchTransferFile::SelectAll, TableKind::BatchTransferFile, 0},
};

QString rowList(const QList<int> &rows) {
    QStringList texts;
    for (const int row : rows)
        texts.append(QString::number(row));
    return texts.join(u", ");
}

// The values of a column held by more than one row, each with its rows (from 1), in the order of
// their first row.
QList<std::pair<QString, QList<int>>> repeated(const RowSet &rows, int column) {
    // Maps a value to its place in groups. An index stays right when the list grows and moves its
    // elements, which a pointer would not.
    QHash<QString, qsizetype> at;
    QList<std::pair<QString, QList<int>>> groups;
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const QString value = RowAt(rows[i], column);
        const auto found = at.constFind(value);
        if (found == at.cend()) {
            at.insert(value, groups.size());
            groups.append({value, {int(i) + 1}});
        } else {
            groups[*found].second.append(int(i) + 1);
        }
    }
    // Single values are dropped only at the end, since removing them earlier would shift the
    // indexes held in the hash. The values A, B, A first give A with rows 1 and 3 and B with row
    // 2; then B goes.
    groups.removeIf([](const auto &group) { return group.second.size() < 2; });
    return groups;
}

// Counts for the whole database. A key held by three rows adds one to duplicateKeys, not three.
struct Findings {
    int duplicateKeys = 0;
    int duplicateRecords = 0;
    int checkFailed = 0;
};

void checkTable(const CheckedTable &table, const RowSet &rows, Findings &findings,
                QTextStream &err) {
    const QString prefix = u"bankdb: %1: "_s.arg(QLatin1String(table.name));
    for (const auto &[key, held] : repeated(rows, table.keyColumn)) {
        ++findings.duplicateKeys;
        err << prefix << "the key \"" << key << "\" is held by rows " << rowList(held) << '\n';
    }
    if (table.accountColumn >= 0) {
        for (const auto &[account, held] : repeated(rows, table.accountColumn)) {
            ++findings.duplicateRecords;
            err << prefix << "the account " << account << " is held by rows " << rowList(held)
                << '\n';
        }
    }
    if (!table.checkAccount)
        return;
    for (qsizetype i = 0; i < rows.size(); ++i) {
        // Handing over the numbers of one row at a time ties whatever is found to that row.
        // Without a bank number column the second list is empty.
        const QList<NumberFinding> found =
            CheckNumbers({RowAt(rows[i], table.accountColumn)},
                         table.bankNoColumn >= 0 ? QStringList{RowAt(rows[i], table.bankNoColumn)}
                                                 : QStringList{});
        if (found.isEmpty())
            continue;
        // Counted once per row, even when both the card number and the bank number fail; each of
        // them still gets its own message below.
        ++findings.checkFailed;
        for (const NumberFinding &finding : found)
            err << prefix << "row " << i + 1 << ": "
                << (finding.fault == NumberFault::CardCheckDigit
                        ? u"卡号校验位不符 (the card number fails its check digit) "_s
                        : u"联行号校验位不符 (the bank number is no valid clearing number) "_s)
                << finding.number << '\n';
    }
}

} // namespace

int RunCheck(const QString &db, QTextStream &out, QTextStream &err) {
    if (const int status = UseStore(db, err); status != kExitDone)
        return status;
    // Returns the exit status as well as printing, so that a failed read can be reported and left
    // in one statement.
    const auto cannotRead = [&](const QString &what) {
        err << "bankdb: " << what << " cannot be read: " << StoreFailureSentence() << '\n';
        return kExitStore;
    };

    bool read = false;
    const RowSet integrity = QueryRows(Sql::Check::Integrity, TableKind::purpose, {}, &read);
    // A result without rows counts as a failed read too, because the first row is used right
    // below.
    if (!read || integrity.isEmpty())
        return cannotRead(u"the database"_s);
    // Only the first finding goes into the line of totals, the full list to the error stream. "row
    // 3 missing" would become "row_3_missing". Damage found here does not end the run: the tables
    // are still read.
    QString firstFinding = RowAt(integrity.constFirst(), 0);
    if (firstFinding != u"ok"_s) {
        for (const RowList &finding : integrity)
            err << "bankdb: integrity: " << RowAt(finding, 0) << '\n';
        // One word, so that the line stays a list of key=value pairs.
        firstFinding.replace(QRegularExpression(u"\\s+"_s), u"_"_s);
    }

    Findings findings;
    for (const CheckedTable &table : kTables) {
        const RowSet rows = QueryRows(table.statement, table.kind, {}, &read);
        if (!read)
            return cannotRead(QLatin1String(table.name));
        checkTable(table, rows, findings, err);
    }

    // The instruction lists as their upload files would be written now.
    QString figures;
    // The table name serves the messages, the short label the keys in the line of totals.
    for (const auto &[kind, name, label] :
         {std::tuple{UploadFileKind::Batch, "BatchTransferFile", "batch"},
          std::tuple{UploadFileKind::Payroll, "SalaryExpenseFile", "payroll"}}) {
        UploadSheet sheet;
        const UploadSheetMade made = MakeUploadSheet(kind, {}, sheet);
        if (made == UploadSheetMade::ReadFailed)
            return cannotRead(QLatin1String(name));
        // An empty list is no failure here: it is reported with a count of 0 and a total of 0.00.
        if (made == UploadSheetMade::Empty) {
            sheet.count = u"0"_s;
            sheet.total = u"0.00"_s;
        }
        const InstructionReview review = ReviewInstructions(sheet.review);
        PrintReview(sheet, review, u"bankdb: %1: "_s.arg(QLatin1String(name)), err);
        // Adds one for each group of repeated instructions, however many rows it has.
        findings.duplicateRecords += int(review.repeats.size());
        // A row can stand in both lists but is counted once. Card faults 2 and 5 with clearing
        // fault 5 sort to 2, 5, 5, and unique leaves two. The sorting is needed because unique
        // drops only equal neighbours.
        QList<int> failing = review.cardFaults + review.clearingFaults;
        std::sort(failing.begin(), failing.end());
        findings.checkFailed += int(std::unique(failing.begin(), failing.end()) - failing.begin());
        // The leading space separates each pair from the text before it, as the figures are
        // appended straight after the check-failed count.
        figures +=
            u" %1-count=%2 %1-total=%3"_s.arg(QLatin1String(label), sheet.count, sheet.total);
    }

    out << "integrity=" << firstFinding << " duplicate-keys=" << findings.duplicateKeys
        << " duplicate-records=" << findings.duplicateRecords
        << " check-failed=" << findings.checkFailed << figures << '\n';
    // The counts of the upload lists are not findings, so empty lists alone still give the status
    // for done.
    const bool clean = firstFinding == u"ok"_s && findings.duplicateKeys == 0 &&
                       findings.duplicateRecords == 0 && findings.checkFailed == 0;
    return clean ? kExitDone : kExitPartly;
}
