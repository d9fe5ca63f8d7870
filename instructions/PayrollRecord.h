// One payroll or reimbursement instruction as the entry and edit dialogs hand it to the list
// form, and the message that carries it.
#pragma once

#include "StoreTypes.h"

#include <QString>

class QWidget;

// The five texts of an instruction, in the column order of SalaryExpenseFile.
struct PayrollRecord {
    QString acctno;   // payee account number
    QString acctname; // payee account name
    QString amount;   // stored amount text: digits, a point, two decimals
    QString remark;
    QString serseqNo; // record key

    // The row as the list form keeps it, and the values of the insert and update statements
    // (keys 0 to 4 in record order).
    RowList row() const { return {acctno, acctname, amount, remark, serseqNo}; }
    ValueMap values() const {
        return {{0, acctno}, {1, acctname}, {2, amount}, {3, remark}, {4, serseqNo}};
    }
};

// MSG_PAYROLL_RECORD: sent by the payroll entry and edit dialogs to the list form that opened
// them, synchronously, so the list form has finished its work before the dialog goes on. The
// record belongs to the sender and is valid only during the call.
inline constexpr int MSG_PAYROLL_RECORD = 1143;
enum PayrollRecordParam : int {
    kPayrollRecordStored = 0,  // a new instruction was stored: show it
    kPayrollRecordChanged = 1, // the user confirmed a change: store it and report
    kPayrollEditClosed = 2,    // the edit dialog was closed without a change (no record)
};

// The receiving side of MSG_PAYROLL_RECORD.
class PayrollRecordReceiver {
public:
    virtual long onPayrollRecord(int wParam, const PayrollRecord *lParam) = 0;

protected:
    ~PayrollRecordReceiver() = default;
};

// Sends MSG_PAYROLL_RECORD to the owner window and returns its result; 0 when the owner does not
// take the message.
long SendPayrollRecord(QWidget *owner, int wParam, const PayrollRecord *lParam);
