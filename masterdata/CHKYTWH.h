// 汇款用途维护: the remittance purposes that the batch transfer dialogs offer, one row of the table
// purpose each. The text itself is the key by which a purpose is changed and deleted, so every
// stored row with that text is changed or deleted at once. No import or export.
#pragma once

#include "MaintenanceForm.h"

#include <memory>

namespace Ui {
class CHKYTWH;
}

class CHKYTWH : public MaintenanceForm {
    Q_OBJECT

public:
    explicit CHKYTWH(QWidget *parent = nullptr);
    ~CHKYTWH() override;

private:
    void reload() override;
    void add();
    void deleteSelected();
    void modify();
    void reset();
    void showRow(int row) override;

    std::unique_ptr<Ui::CHKYTWH> ui_;
};
