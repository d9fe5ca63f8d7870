// The batch transfer edit dialog (批量转账文件修改): changes one stored instruction. It writes
// nothing itself: "确定" ends the dialog at once and hands the change to the list form
// (MSG_BATCH_RECORD, update), which stores it. The change is checked as the entry dialog checks
// a new instruction; a check that fails after the dialog has ended drops the change.
#pragma once

#include "InstructionDialog.h"
#include "StoreTypes.h"

#include <memory>

class CheckAmountEdit;
namespace Ui {
class CPLZZWJMOD;
}

class CPLZZWJMOD : public InstructionDialog {
    Q_OBJECT
public:
    // Everything shown is read back from the store by `key`; `position` is the instruction's row
    // in the list form's list.
    CPLZZWJMOD(QWidget *owner, const QString &key, int position);
    ~CPLZZWJMOD() override;

private:
    void showType(bool outOfBank);
    void payerChosen(int index);
    void payeeChosen(int index);
    void typeChosen();
    void urgencyChosen();
    void lookUpBank();
    void confirm() override;
    QWidget *messageOwner();

    std::unique_ptr<Ui::CPLZZWJMOD> ui_;
    CheckAmountEdit *amount_;
    QString key_;
    int position_;
    RowSet payers_; // account number, name, key of every payer account, in load order
    RowSet payees_; // REC_ACCTNO, REC_ACCTNAME, CUST_TYPE of every payee, in load order
    // The fifteen columns of the instruction as read back; the payer, payee, type and urgency
    // choices change it.
    RowList instruction_;
    // The receiving bank of an out-of-bank instruction as stored (empty for an in-bank one), and
    // the bank that "确定" hands over for "行外", which the bank field shows.
    QString storedBankNo_;
    QString storedBankName_;
    QString bankNo_;
    QString bankName_;
};
