/*
 * Derived dialogs load their lists through readRows, call finishSetup once their widgets exist,
 * and supply confirm(), which the key handler here runs on Enter.
 */
#include "InstructionDialog.h"

#include "StoreMessages.h"
#include "Toolkit.h"

#include <QPushButton>

InstructionDialog::InstructionDialog(QWidget *owner) : QDialog(owner) {}

void InstructionDialog::finishSetup(int widthUnits, int heightUnits) {
    const DialogUnits units(font());
    resize(units.x(widthUnits), units.y(heightUnits));
    // Only buttons that exist by now are found; a push button added later keeps Qt's auto-default
    // inside a dialog and could take Enter.
    for (QPushButton *button : findChildren<QPushButton *>()) {
        button->setAutoDefault(false);
        button->setDefault(false);
    }
    ShowKeyboardFocus(this);
    TabToCheckedRadios(this);
}

void InstructionDialog::focusFirstField() {
    if (QWidget *first = FirstTabStop(this))
        first->setFocus(Qt::TabFocusReason);
}

RowSet InstructionDialog::readRows(const char *statement, TableKind kind,
                                   const QStringList &params) {
    bool read = false;
    RowSet rows = QueryRows(statement, kind, params, &read);
    // With three failing queries only the first shows a message; the flag stays set for the
    // dialog's lifetime.
    if (!read && !readFailed_) {
        readFailed_ = true;
        ShowStoreReadFailed(parentWidget());
    }
    return rows;
}

bool InstructionDialog::confirmNumbers(const QList<NumberFinding> &findings) {
    // Any answer other than Yes counts as No.
    return findings.isEmpty() ||
           ShowMessage(this, NumberQuestionText(findings), Caption::of(kNumberQuestionCaption),
                       MessageButtons::YesNo) == MessageResult::Yes;
}

void InstructionDialog::keyPressEvent(QKeyEvent *event) {
    if (ConfirmOnEnter(this, event, [this] { confirm(); }))
        return;
    // Keys not consumed above must reach QDialog, which closes on Escape.
    QDialog::keyPressEvent(event);
}
