// The payroll and reimbursement instruction list (代发工资/代报销), a work form of the main
// window. It lists every instruction of SalaryExpenseFile, opens the entry and edit dialogs,
// stores the changes the edit dialog hands over, deletes instructions, and exchanges the whole
// table with an upload workbook for the bank's web banking.
#pragma once

#include "PayrollRecord.h"
#include "StoreTypes.h"

#include <QWidget>
#include <memory>

namespace Ui {
class CDFGZBXWJ;
}

class CDFGZBXWJ : public QWidget, public PayrollRecordReceiver {
    Q_OBJECT
public:
    // Loads the list at once.
    explicit CDFGZBXWJ(QWidget *parent = nullptr);
    ~CDFGZBXWJ() override;

    // MSG_PAYROLL_RECORD from the entry and edit dialogs.
    long onPayrollRecord(int wParam, const PayrollRecord *lParam) override;

private:
    void setUpList();
    void load();
    void appendRow(const RowList &instruction, const QString &shownAmount);
    bool clearAll();
    void selectionChanged();
    void updateAfterRemoval(bool hadSelection);
    int selectedRow() const;

    void newInstruction();
    void deleteOne();
    void modifyOne();
    void deleteAll();
    void makeUploadFile();
    void importUploadFile();

    std::unique_ptr<Ui::CDFGZBXWJ> ui_;
    RowSet rows_;           // row i is the instruction of list row i: acctno, acctname, amount,
                            // remark, serseq_no
    int nextNumber_ = 1;    // shown in the first column of the next row added
    QStringList selection_; // account number, name, amount, remark of the row selected last
};
