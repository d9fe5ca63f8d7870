/*
 * Delivers a payroll message by cross-casting the owner; a null or non-receiving owner yields 0.
 */
#include "PayrollRecord.h"

#include <QWidget>

long SendPayrollRecord(QWidget *owner, int wParam, const PayrollRecord *lParam) {
    auto *receiver = dynamic_cast<PayrollRecordReceiver *>(owner);
    return receiver ? receiver->onPayrollRecord(wParam, lParam) : 0;
}
