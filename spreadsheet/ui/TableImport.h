// A workbook import as the forms run it: the import itself (WorkbookImport.h) under the wait
// cursor, and what stopped it told to the clerk.
#pragma once

#include "ImportMessages.h"
#include "WorkbookImport.h"

#include <functional>

class QWidget;

// Runs the import of the workbook at `path` under the wait cursor (ImportWorkbookFile, handing
// `events` on). What stopped it is told: a workbook that cannot be read (ShowWorkbookReadError),
// the kind's refusal of the rows read, a table that could not be emptied or rows that could not be
// committed (the table is as it was; after a failed commit `reload` shows it again). An exception
// after the table was emptied reloads and goes on. The wait cursor ends before any message of
// these. Returns true when the rows were committed and no row stopped the import: the caller then
// shows `outcome.summary`.
bool RunWorkbookImport(QWidget *owner, const WorkbookImport &import, const QString &path,
                       const ImportEvents &events, const std::function<void()> &reload,
                       ImportOutcome &outcome);
