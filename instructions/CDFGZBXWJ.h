// The payroll and reimbursement instruction list (代发工资/代报销), a work form of the main
// window. It lists every instruction of SalaryExpenseFile, opens the entry and edit dialogs,
// stores the changes the edit dialog hands over, deletes instructions, and exchanges the whole
// table with an upload workbook for the bank's web banking.
#pragma once

#include "InstructionList.h"
#include "PayrollRecord.h"

#include <memory>

namespace Ui {
class CDFGZBXWJ;
}

class CDFGZBXWJ : public InstructionList, public PayrollRecordReceiver {
    Q_OBJECT
public:
    // Loads the list at once.
    explicit CDFGZBXWJ(QWidget *parent = nullptr);
    ~CDFGZBXWJ() override;

    // MSG_PAYROLL_RECORD from the entry and edit dialogs.
    long onPayrollRecord(int wParam, const PayrollRecord *lParam) override;

private:
    // Kept rows: acctno, acctname, amount, remark, serseq_no.
    QStringList listCells(const RowList &instruction, bool fromStore) const override;
    void reload() override;

    void newInstruction() override;
    void deleteOne() override;
    void modifyOne() override;
    void deleteAll() override;
    void makeUploadFile() override;
    void importUploadFile() override;
    RowOutcome importRow(const std::map<int, QString> &cells);

    std::unique_ptr<Ui::CDFGZBXWJ> ui_;
};
