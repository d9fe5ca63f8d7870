// The bank lookup (dialog 404, "收款账户选择"): the clerk narrows the interbank directory by bank
// category, province, city and a keyword of the bank's name, and picks one bank from the result
// list. The dialog only reads the store.
//
// Callers create it for one lookup, run it with RunModal() and, when that returns
// QDialog::Accepted, take SelectedBankNo() and SelectedBankName(); on any other outcome they show
// "联行号选择失败!" themselves (the dialog never does).
//
// Widgets by object name (for the callers' tests): categoryCombo, keywordEdit, provinceCombo,
// cityCombo, resultList (columns "序号", "开户行账号", "开户行名称"), okButton ("确定"),
// cancelButton ("退出").
#pragma once

#include "StoreTypes.h"

#include <QDialog>
#include <QString>
#include <QStringList>
#include <memory>

namespace Ui {
class CBankFilterDlg;
}

class CBankFilterDlg : public QDialog {
    Q_OBJECT
public:
    // The dialog has no owner window.
    CBankFilterDlg();
    ~CBankFilterDlg() override;

    // The bank number and name of the last selected result row (empty when none was ever
    // selected). Meaningful after the dialog returned Accepted.
    QString SelectedBankNo() const;
    QString SelectedBankName() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setUpList();
    void fitNameColumn();
    void loadReferenceTables();
    void categoryChosen(int index);
    void provinceChosen(int index);
    void cityChosen(int index);
    void showResults(const RowSet &banks);
    void clearResults();
    void selectionChanged();

    std::unique_ptr<Ui::CBankFilterDlg> ui_;
    // The reference tables, loaded once when the dialog opens; entry i of the category and
    // province lists stands for row i.
    RowSet categories_;
    RowSet provinces_;
    RowSet cities_;
    // The city code of each entry of the city list (two cities of a province may share a name).
    QStringList cityCodes_;
    QString categoryCode_;
    QString provinceCode_;
    QString cityCode_;
    QString bankNo_;
    QString bankName_;
};
