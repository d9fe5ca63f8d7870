/*
 * Helpers that fill drop-down lists from loaded rows, restore a stored choice, run the modal bank
 * lookup and hand a finished record to the owner window by a direct call.
 */
#include "BatchTransferDialogs.h"

#include "BatchTransferRecord.h"
#include "CBankFilterDlg.h"
#include "FieldRules.h"
#include "LocalStore.h"
#include "Statements.h"
#include "Toolkit.h"

#include <QComboBox>
#include <QSignalBlocker>

using namespace Qt::StringLiterals;

void FillList(QComboBox *list, const QStringList &entries) {
    const QSignalBlocker blocker(list);
    list->clear();
    list->addItems(entries);
    // Adding entries to an emptied combo box makes the first one current, so the selection is
    // cleared only afterwards.
    list->setCurrentIndex(-1);
}

QStringList ColumnOf(const RowSet &rows, int column) {
    QStringList texts;
    for (const RowList &row : rows)
        texts.append(RowAt(row, column));
    return texts;
}

void SelectEqualEntry(QComboBox *list, const QString &text) {
    const QSignalBlocker blocker(list);
    int found = -1;
    // An empty text skips the loop, so found stays -1 even if the list has a blank entry.
    for (int i = 0; i < list->count() && found < 0 && !text.isEmpty(); ++i) {
        if (list->itemText(i) == text)
            found = i;
    }
    list->setCurrentIndex(found);
}

bool LookUpBank(QWidget *dialog, QString &bankNo, QString &bankName) {
    CBankFilterDlg lookup;
    if (RunModal(lookup) != QDialog::Accepted) {
        ShowMessage(dialog, u"联行号选择失败!"_s, Caption::empty());
        return false;
    }
    bankNo = lookup.SelectedBankNo();
    bankName = lookup.SelectedBankName();
    return true;
}

long SendBatchRecord(QWidget *owner, int wParam, const BatchTransferRecord *lParam) {
    // The cast crosses from QWidget to an unrelated base; a null owner also yields null and is
    // refused.
    auto *receiver = dynamic_cast<BatchRecordReceiver *>(owner);
    return receiver ? receiver->onBatchRecord(wParam, lParam) : kBatchRecordRefused;
}
