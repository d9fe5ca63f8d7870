/*
 * Turns a form index into its widget and its name, and a kept table into the index of its form.
 * The name table and the creation switch both follow the FormIndex order, so adding or moving a
 * form means changing them together with the enum and kFormCount. Reloading needs no index: it
 * goes by the widget's runtime type.
 */
#include "WorkForms.h"

#include "CDFGZBXWJ.h"
#include "CFKZHWH.h"
#include "CGZBXWH.h"
#include "CHKYTWH.h"
#include "CPLZZWJ.h"
#include "CSKZHWH.h"

#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>

namespace {

// The page of a form that is not part of the program yet: its name as a title.
QWidget *placeholderPage(int formIndex, QWidget *parent) {
    auto *page = new QWidget(parent);
    page->setObjectName(QStringLiteral("workFormPlaceholder"));
    auto *layout = new QVBoxLayout(page);
    auto *title = new QLabel(WorkFormName(formIndex), page);
    title->setObjectName(QStringLiteral("titleLabel"));
    QFont font = title->font();
    font.setPointSize(font.pointSize() + 4);
    font.setBold(true);
    title->setFont(font);
    layout->addWidget(title);
    layout->addStretch();
    return page;
}

} // namespace

QString WorkFormName(int formIndex) {
    // kFormCount fixes the size, so a forgotten name would compile and leave a null pointer at the
    // end.
    static const char16_t *const names[kFormCount] = {u"批量转账文件",     u"代发工资代报销",
                                                      u"付款账户维护",     u"收款账户维护",
                                                      u"工资报销名册维护", u"汇款用途维护"};
    if (formIndex < 0 || formIndex >= kFormCount)
        return QString();
    return QString::fromUtf16(names[formIndex]);
}

int WorkFormOfTable(KeptTable table) {
    switch (table) {
    case KeptTable::BatchTransferFile:
        return BatchTransferForm;
    case KeptTable::SalaryExpenseFile:
        return PayrollForm;
    case KeptTable::PayAccountMaintain:
        return PayerAccountForm;
    case KeptTable::ReceiptAccountMaintain:
        return PayeeAccountForm;
    case KeptTable::SalaryExpenseMaintenance:
        return PayrollPayeeForm;
    case KeptTable::Purpose:
        return RemittancePurposeForm;
    case KeptTable::UnionPayBankInf:
        return -1;
    }
    // Reached just for a value that is no enumerator; callers see the same -1 as for a table
    // without a form.
    return -1;
}

void ReloadWorkForm(QWidget *form) {
    // qobject_cast gives null for other types and for a null pointer, so such a form is left
    // alone.
    if (auto *maintenance = qobject_cast<MaintenanceForm *>(form))
        maintenance->reloadFromStore();
    else if (auto *instructions = qobject_cast<InstructionList *>(form))
        instructions->reloadFromStore();
}

QWidget *CreateWorkForm(int formIndex, QWidget *parent) {
    switch (formIndex) {
    case 0:
        return new CPLZZWJ(parent);
    case 1:
        return new CDFGZBXWJ(parent);
    case 2:
        return new CFKZHWH(parent);
    case 3:
        return new CSKZHWH(parent);
    case 4:
        return new CGZBXWH(parent);
    case 5:
        return new CHKYTWH(parent);
    default:
        // An index outside 0 to 5 still yields a widget, never null; its title is empty.
        return placeholderPage(formIndex, parent);
    }
}
