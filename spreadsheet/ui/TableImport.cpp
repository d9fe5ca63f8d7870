#include "TableImport.h"

#include "ShowWorkbookReadError.h"
#include "Toolkit.h"

bool RunWorkbookImport(QWidget *owner, const WorkbookImport &import, const QString &path,
                       const ImportEvents &events, const std::function<void()> &reload,
                       ImportOutcome &outcome) {
    WaitCursor wait;
    bool cleared = false;
    ImportEvents told = events;
    told.cleared = [&] {
        cleared = true;
        if (events.cleared)
            events.cleared();
    };
    try {
        outcome = ImportWorkbookFile(import, path, told);
    } catch (...) {
        // Rolled back: the list shows the table as it is again.
        if (cleared)
            reload();
        throw;
    }
    switch (outcome.status) {
    case ImportStatus::Imported:
        return !outcome.counts.stopped;
    case ImportStatus::NotRead:
        wait.release();
        ShowWorkbookReadError(outcome.readCode, owner);
        return false;
    case ImportStatus::SheetRefused:
        ShowMessage(owner, outcome.refusal, Caption::none());
        return false;
    case ImportStatus::NotCleared:
        wait.release();
        ShowImportNotCleared(owner, outcome.why);
        return false;
    case ImportStatus::NotSaved:
        wait.release();
        reload();
        ShowImportNotSaved(owner, outcome.why);
        return false;
    }
    return false;
}
