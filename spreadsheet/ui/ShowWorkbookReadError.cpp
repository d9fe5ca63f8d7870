/*
 * Looks up the text for a read code and shows it.
 */
#include "ShowWorkbookReadError.h"

#include "SpreadsheetBridge.h"
#include "Toolkit.h"

void ShowWorkbookReadError(int code, QWidget *owner) {
    ShowMessage(owner, WorkbookReadErrorText(code), Caption::none(), MessageButtons::Ok);
}
