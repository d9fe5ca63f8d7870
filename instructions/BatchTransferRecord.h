// One batch transfer instruction as the entry and edit dialogs hand it to the list form, the
// codes it is stored with, and the message that carries it.
#pragma once

#include "StoreTypes.h"

#include <QString>

class QWidget;

// Codes of BatchTransferFile.
namespace BatchCode {
inline const QString InBank = QStringLiteral("1"); // REV_TYPE: payee at the issuing bank ("行内")
inline const QString OutOfBank = QStringLiteral("0"); // REV_TYPE: payee at another bank ("行外")
inline const QString Urgent = QStringLiteral("1");    // URGENT: "是", shown "加急"
inline const QString Normal = QStringLiteral("0"); // URGENT: "否", shown "普通"; always for in-bank
inline const QString Currency = QStringLiteral("CNY");
inline const QString Flag1 = QStringLiteral("0");
// CONTRACT_BANK_NAME of every in-bank instruction; its CONTRACT_BANK_NO is the issuing bank's
// own clearing code (OwnBankClearingCode()).
inline const QString OwnBankName = QStringLiteral("TOLVA");
} // namespace BatchCode

// The issuing bank's own 12-digit interbank clearing code (a deployment setting).
QString OwnBankClearingCode();
// The bank number of an instruction as the number checks see it: the own bank's code (of every
// in-bank instruction) is the deployment's, checked when the program is configured, and gives
// the empty text (not checked); any other number is itself.
QString BankNoToCheck(const QString &bankNo);

// Positions of the fifteen columns of BatchTransferFile, in stored order: the kept rows of the
// list form, the instruction read back by the edit dialog and the keys of the insert and update
// values all use them.
enum BatchColumn : int {
    kSerseqNo = 0,
    kPayAcctno,
    kPayAcctname,
    kRevAcctno,
    kRevAcctname,
    kContractBankName,
    kContractBankNo,
    kRevType,
    kCurrency,
    kAmount,
    kUrgent,
    kFlag1,
    kFlag2,
    kPurpose,
    kRemark,
    kBatchColumnCount
};

struct BatchTransferRecord {
    int position = -1; // edit dialog: the list row of the instruction being changed
    QString key;       // edit dialog: SERSEQ_NO of the instruction
    QString revType;   // REV_TYPE code
    QString urgent;    // URGENT code
    QString revAcctno;
    QString revAcctname;
    QString payAcctno;
    QString payAcctname;
    QString bankNo;
    QString bankName;
    QString amount; // stored amount text: digits, a point, two decimals
    QString purpose;
    QString remark;

    // The fifteen columns in stored order, with the given key and FLAG2.
    RowList row(const QString &serseqNo, const QString &flag2) const;
    // The same as the values of the insert and update statements (keys 0 to 14).
    ValueMap values(const QString &serseqNo, const QString &flag2) const;
};

// MSG_BATCH_RECORD: sent by the batch entry and edit dialogs to the list form that opened them,
// synchronously; the list form stores the instruction and updates its list before the call
// returns. The record belongs to the sender and is valid only during the call.
inline constexpr int MSG_BATCH_RECORD = 0x0400 + 121;
enum BatchRecordParam : int {
    kBatchRecordInsert = 0, // a new instruction: store it
    kBatchRecordUpdate = 1, // a changed instruction: store the change
};
// What the list form answers.
inline constexpr long kBatchRecordStored = 0;
inline constexpr long kBatchRecordRefused = -1;

// The receiving side of MSG_BATCH_RECORD.
class BatchRecordReceiver {
public:
    virtual long onBatchRecord(int wParam, const BatchTransferRecord *lParam) = 0;

protected:
    ~BatchRecordReceiver() = default;
};

// Sends MSG_BATCH_RECORD to the owner window and returns its answer; refused when the owner does
// not take the message (nothing was stored).
long SendBatchRecord(QWidget *owner, int wParam, const BatchTransferRecord *lParam);
