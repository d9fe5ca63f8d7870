// What the workbook imports tell the clerk beside the messages of each form: the two ends of an
// import that stored nothing. (The summary with the refused rows: ImportSummaryText of
// WorkbookImport.h.)
#pragma once

#include "LocalStore.h"
#include "WorkbookImport.h"

#include <QString>

class QWidget;

// The table could not be emptied (the store refused it, is locked by another program or cannot
// be opened): "清空原有数据失败,导入失败". Nothing was imported; the table is as it was. `busy`:
// another program held the lock past the wait, said on a second line (kStoreBusyLine).
void ShowImportNotCleared(QWidget *owner, StoreFailure why = StoreFailure::None);

// The rows of the import could not be stored and committed whole (a full disk, an I/O error,
// another program's lock): "保存导入数据失败,原有数据未改变". Nothing was imported; the table is as
// it was. `busy` as above.
void ShowImportNotSaved(QWidget *owner, StoreFailure why = StoreFailure::None);
