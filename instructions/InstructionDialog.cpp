#include "InstructionDialog.h"

#include "Toolkit.h"

#include <QKeyEvent>
#include <QPushButton>

InstructionDialog::InstructionDialog(QWidget *owner) : QDialog(owner) {}

void InstructionDialog::finishSetup(int widthUnits, int heightUnits) {
    const DialogUnits units(font());
    resize(units.x(widthUnits), units.y(heightUnits));
    for (QPushButton *button : findChildren<QPushButton *>()) {
        button->setAutoDefault(false);
        button->setDefault(false);
    }
}

void InstructionDialog::keyPressEvent(QKeyEvent *event) {
    if (event->modifiers() == Qt::NoModifier || event->modifiers() == Qt::KeypadModifier) {
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
            accept();
            return;
        }
    }
    QDialog::keyPressEvent(event);
}
