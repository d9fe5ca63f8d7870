// 付款账户维护: the company's own payer accounts, one row of PayAccountMaintain each
// (acctno, acctname, serseq_no). The batch transfer dialogs offer them as payers.
#pragma once

#include "MaintenanceForm.h"

#include <memory>

namespace Ui {
class CFKZHWH;
}

class CFKZHWH : public MaintenanceForm {
    Q_OBJECT

public:
    explicit CFKZHWH(QWidget *parent = nullptr);
    ~CFKZHWH() override;

private:
    void reload() override;
    void add();
    // Stores a new record by the insert statement (a guarded one stores nothing when the account
    // is held) and lists it; tells the user when the store refuses.
    Stored insert(const QString &account, const QString &name, const char *statement);
    void deleteSelected();
    void modify();
    void reset();
    void importExcel();
    void exportExcel();
    void showRow(int row) override;
    void clearFields();

    std::unique_ptr<Ui::CFKZHWH> ui_;
};
