// The six work forms of the work area, made in one place. A form is a widget that loads its
// table when it is constructed and keeps its fields, selection and list for the life of the
// main window; the work area only shows and hides it.
#pragma once

#include "KeptCopies.h"

#include <QString>

class QWidget;

// Form indexes: the order of the navigation buttons.
enum FormIndex {
    BatchTransferForm = 0,     // 批量转账文件
    PayrollForm = 1,           // 代发工资代报销
    PayerAccountForm = 2,      // 付款账户维护
    PayeeAccountForm = 3,      // 收款账户维护
    PayrollPayeeForm = 4,      // 工资报销名册维护
    RemittancePurposeForm = 5, // 汇款用途维护
};
inline constexpr int kFormCount = 6;

// The Chinese name of a form (its button words and page title); empty outside 0 to 5.
QString WorkFormName(int formIndex);

// Creates the form of `formIndex` as a child of `parent`.
QWidget *CreateWorkForm(int formIndex, QWidget *parent);

// The form that lists the table, or -1 (the bank directory has none).
int WorkFormOfTable(KeptTable table);
// Reads a form's list again from the store (after a restore of its table).
void ReloadWorkForm(QWidget *form);
