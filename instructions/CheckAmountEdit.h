// The live check of an amount field in an entry or edit dialog, with its amount-in-words label.
//
// Attach one to a dialog's amount field and label. On every change of the field's text (typing,
// pasting, or the program setting it) the text is checked; an accepted text becomes the
// remembered amount text, which is what the dialog's confirm step reads, and the label shows it
// in Chinese capital numerals (nothing while the field is empty). A refused text is answered
// with a message and the field goes back to the remembered text.
#pragma once

#include <QObject>
#include <QString>

class QLabel;
class QLineEdit;

class CheckAmountEdit : public QObject {
    Q_OBJECT
public:
    // The check lives as long as the field (it is the field's child).
    CheckAmountEdit(QLineEdit *field, QLabel *wordsLabel);

    // The last accepted content of the field; empty at first.
    QString remembered() const { return remembered_; }

    // Empties the field, the remembered text and the label, ready for the next instruction.
    void clear();

private:
    void check();
    void accept(const QString &text);

    QLineEdit *field_;
    QLabel *label_;
    QString remembered_;
};
