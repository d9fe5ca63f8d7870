// The common ground of the instruction entry and edit dialogs: a modal dialog of a size given in
// dialog units, without a default button. The Enter key does what the dialog's confirm button
// ("确定") does, with the same checks, messages and storing (on a focused button it presses that
// button); Escape and the close box end the dialog and store nothing.
#pragma once

#include "LocalStore.h"
#include "NumberChecks.h"

#include <QDialog>

class InstructionDialog : public QDialog {
    Q_OBJECT
public:
    explicit InstructionDialog(QWidget *owner);

    // Whether a read of the store that the dialog made failed (that has been told): its lists
    // or the instruction it shows are then incomplete. An edit dialog is not run then.
    bool readFailed() const { return readFailed_; }

protected:
    // The rows of a query; a read that fails is told, once per dialog.
    RowSet readRows(const char *statement, TableKind kind, const QStringList &params = {});
    // Call once the layout is set up: sizes the dialog from dialog units of its font, makes sure
    // that no push button becomes the default one, has the focused control show its focus frame
    // from the moment the dialog opens, and has Tab stop at the checked radio button of a group.
    void finishSetup(int widthUnits, int heightUnits);
    // Gives the focus to the dialog's first control in the tab order, where the next entry
    // starts (after an entry dialog stored an instruction and emptied its fields).
    void focusFirstField();
    // What the dialog's confirm button ("确定") does: its checks, messages and storing.
    virtual void confirm() = 0;
    // When numbers fail their check, asks over this dialog whether to store them anyway
    // (NumberQuestionText, caption "号码校验"); true for Yes, and when nothing failed. On No the
    // dialog keeps what the clerk entered.
    bool confirmNumbers(const QList<NumberFinding> &findings);
    void keyPressEvent(QKeyEvent *event) override;

private:
    bool readFailed_ = false;
};
