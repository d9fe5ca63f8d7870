// Shows the text of a workbook read result code in a message box with an OK button and no
// caption of its own (the application title shows).
#pragma once

class QWidget;

void ShowWorkbookReadError(int code, QWidget *owner);
