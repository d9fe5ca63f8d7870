// The payroll and reimbursement edit dialog: changes one instruction. It writes nothing itself:
// "确定" ends the dialog at once and hands the change to the list form (MSG_PAYROLL_RECORD,
// changed), which stores it and reports. A check that fails after the dialog has ended drops the
// change; "关闭" tells the list form that the edit was closed.
#pragma once

#include "InstructionDialog.h"
#include "StoreTypes.h"

#include <memory>

class CheckAmountEdit;
namespace Ui {
class CDFGZBXWJMOD;
}

class CDFGZBXWJMOD : public InstructionDialog {
    Q_OBJECT
public:
    // Everything shown is read back from the store by `key`; the row position and the list
    // row's account number and name are what the list form knows of the instruction.
    CDFGZBXWJMOD(QWidget *owner, const QString &key, int position, const QString &acctno,
                 const QString &acctname);
    ~CDFGZBXWJMOD() override;

private:
    void fillNames(const QString &preferredName);
    void accountChosen();
    void confirm() override;
    void closeEdit();
    QWidget *messageOwner();

    std::unique_ptr<Ui::CDFGZBXWJMOD> ui_;
    CheckAmountEdit *amount_;
    QString key_;
    RowSet payees_;       // account number, name, key of every payroll payee, in load order
    RowList instruction_; // acctno, acctname, amount, remark, serseq_no as stored
    QString chosenAccount_;
    QString chosenName_;
};
