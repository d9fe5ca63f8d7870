// 收款账户维护: the accounts the company pays to, one row of ReceiptAccountMaintain each. A payee
// is in-bank (type 1) or at another bank (type 0); an other-bank payee also carries the clearing
// number and name of its bank, picked from the bank directory. The form lists one kind at a
// time, chosen with the radio buttons "行内" and "他行"; its records hold both kinds.
//
// A record (the list query's order): account number, name, type text, bank name, bank number,
// record key. The table, its statements and the workbook put the bank number before the name.
//
// Object names beyond the base's: inBankRadio, otherBankRadio, accountEdit, nameEdit, bankEdit
// (shows the bank name; never read), bankButton ("...", the bank lookup).
#pragma once

#include "MaintenanceForm.h"

#include <memory>

namespace Ui {
class CSKZHWH;
}

class CSKZHWH : public MaintenanceForm {
    Q_OBJECT

public:
    explicit CSKZHWH(QWidget *parent = nullptr);
    ~CSKZHWH() override;

private:
    // The list of the chosen type, from a fresh read of the store.
    void reload() override;
    void typeChanged();
    void pickBank();
    void add();
    // Stores a payee by the insert statement (a guarded one stores nothing when the account is
    // held); the list shows it unless it is of the other kind than the list's.
    Stored insert(const QString &account, const QString &name, const QString &typeText,
                  const QString &bankNo, const QString &bankName, const char *statement);
    void deleteSelected();
    void modify();
    void reset();
    void importExcel();
    void exportExcel();
    void showRow(int row) override;
    bool otherBankChosen() const;
    // The bank held and the field that shows its name change only together.
    void setBank(const QString &bankNo, const QString &bankName);

    std::unique_ptr<Ui::CSKZHWH> ui_;
    QString typeText_; // the chosen type: "1" in-bank, "0" other-bank
    QString bankNo_;
    QString bankName_;
    QString selectedKey_;
};
