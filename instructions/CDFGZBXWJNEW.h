// The payroll and reimbursement entry dialog: enters new instructions one after another. Each
// instruction is stored here and then shown by the list form (MSG_PAYROLL_RECORD, stored); the
// dialog then empties itself for the next one and stays open until it is closed.
#pragma once

#include "InstructionDialog.h"
#include "StoreTypes.h"

#include <QStringList>
#include <memory>

class CheckAmountEdit;
namespace Ui {
class CDFGZBXWJNEW;
}

class CDFGZBXWJNEW : public InstructionDialog {
    Q_OBJECT
public:
    // `owner` is the list form: it receives MSG_PAYROLL_RECORD.
    explicit CDFGZBXWJNEW(QWidget *owner);
    ~CDFGZBXWJNEW() override;

private:
    void loadPayees();
    void accountChosen(int index);
    void nameChosen(int index);
    void confirm() override;

    std::unique_ptr<Ui::CDFGZBXWJNEW> ui_;
    CheckAmountEdit *amount_;
    RowSet payees_; // account number, name, key of every payroll payee, in load order
    QString chosenAccount_;
    QString chosenName_;
    QStringList names_; // the names of the chosen account, by their position in the name list
};
