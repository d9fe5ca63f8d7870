// 代发工资/代报销名称维护: the people the company pays wages or reimbursements to, one row of
// SalaryExpenseMaintenance each (acctno, acctname, serseq_no). The payroll dialogs offer them.
#pragma once

#include "MaintenanceForm.h"

#include <memory>

namespace Ui {
class CGZBXWH;
}

class CGZBXWH : public MaintenanceForm {
    Q_OBJECT

public:
    explicit CGZBXWH(QWidget *parent = nullptr);
    ~CGZBXWH() override;

private:
    void reload() override;
    void add();
    // Stores a new record and appends it to the list; tells the user when the store refuses.
    Stored insert(const QString &account, const QString &name, const char *statement);
    void deleteSelected();
    void modify();
    void reset();
    void importExcel();
    void exportExcel();
    void showRow(int row) override;
    void clearFields();

    std::unique_ptr<Ui::CGZBXWH> ui_;
};
