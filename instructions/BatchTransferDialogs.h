// What the batch transfer entry and edit dialogs share beside the dialog base: the rows they
// load, the selection of a stored text in a drop-down list, and the bank directory lookup.
#pragma once

#include "StoreTypes.h"

#include <QString>

class QComboBox;
class QWidget;

// Replaces the entries of a drop-down list; nothing is selected and no change is announced.
void FillList(QComboBox *list, const QStringList &entries);
// Column `column` of every row.
QStringList ColumnOf(const RowSet &rows, int column);
// Selects the first entry equal to `text` (exactly), or none when there is no such entry; no
// change is announced.
void SelectEqualEntry(QComboBox *list, const QString &text);

// Runs the bank directory lookup. On OK its bank number and name replace bankNo and bankName and
// true is returned; otherwise "联行号选择失败!" is shown and nothing changes.
bool LookUpBank(QWidget *dialog, QString &bankNo, QString &bankName);
