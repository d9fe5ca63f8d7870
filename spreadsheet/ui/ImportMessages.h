// What the workbook imports tell the clerk beside the messages of each form: the list of the
// refused rows under the summary, and the two ends of an import that stored nothing.
#pragma once

#include "LocalStore.h"

#include <QList>
#include <QString>

class QWidget;

// Sheet rows that were stored although a number of theirs fails its check (NumberChecks.h).
struct CheckFailedRows {
    QList<int> card;     // a card-like account number fails the Luhn check
    QList<int> clearing; // a bank number is no valid clearing number
};

// The summary of an import: its own text and, when rows were refused, a second line with their
// sheet row numbers in sheet order ("失败行号:3,5,8"), the first twenty, then "…", so that the
// clerk can find them in a workbook of thousands of rows. Stored rows whose numbers fail a check
// are named the same way, one line for each kind ("卡号校验位不符行号:4",
// "联行号校验位不符行号:6").
QString ImportSummaryText(const QString &summary, const QList<int> &refusedRows,
                          const CheckFailedRows &checkFailed = {});

// The table could not be emptied (the store refused it, is locked by another program or cannot
// be opened): "清空原有数据失败,导入失败". Nothing was imported; the table is as it was. `busy`:
// another program held the lock past the wait, said on a second line (kStoreBusyLine).
void ShowImportNotCleared(QWidget *owner, StoreFailure why = StoreFailure::None);

// The rows of the import could not be stored and committed whole (a full disk, an I/O error,
// another program's lock): "保存导入数据失败,原有数据未改变". Nothing was imported; the table is as
// it was. `busy` as above.
void ShowImportNotSaved(QWidget *owner, StoreFailure why = StoreFailure::None);
