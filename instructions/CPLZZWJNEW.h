// The batch transfer entry dialog (批量转账文件新增): enters new instructions one after another.
// The clerk picks a payer by account number then name, the kind of payee ("行内" at the issuing
// bank, "行外" at another bank), a payee by account number then name, for an out-of-bank payee
// its bank (from the payee record or the bank directory lookup) and the urgency, and types the
// amount, picks a purpose and types a remark. "确定" checks the fields and hands the instruction
// to the list form (MSG_BATCH_RECORD, insert), which stores it; once stored, the dialog empties
// itself for the next one and stays open until it is closed.
#pragma once

#include "InstructionDialog.h"
#include "StoreTypes.h"

#include <QStringList>
#include <memory>

class CheckAmountEdit;
namespace Ui {
class CPLZZWJNEW;
}

class CPLZZWJNEW : public InstructionDialog {
    Q_OBJECT
public:
    // `owner` is the list form: it receives MSG_BATCH_RECORD.
    explicit CPLZZWJNEW(QWidget *owner);
    ~CPLZZWJNEW() override;

private:
    bool outOfBank() const;
    void fillPayees(const QString &custType);
    void payerChosen(int index);
    void payerNameChosen(int index);
    void payeeChosen(int index);
    void payeeNameChosen(int index);
    void typeChosen();
    void lookUpBank();
    void confirm() override;
    void clearForNext();

    std::unique_ptr<Ui::CPLZZWJNEW> ui_;
    CheckAmountEdit *amount_;
    RowSet payers_; // account number, name, key of every payer account, in load order
    // REC_ACCTNO, REC_ACCTNAME, CUST_TYPE, PUN_BANKNAME, PUN_BANKNO, SERSEQ_NO of every payee
    RowSet payees_;
    QString payerAccount_;
    QString payerName_;
    QString payeeAccount_;
    QString payeeName_;
    QString bankNo_;
    QString bankName_;
    QStringList payerNames_; // the names in the name lists, by their position there
    QStringList payeeNames_;
    // The urgency last chosen for an out-of-bank instruction: the radios show it whenever
    // "行外" is chosen (in-bank they show "否").
    bool urgentOutOfBank_ = true;
};
