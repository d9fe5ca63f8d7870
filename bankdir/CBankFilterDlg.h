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

#include <QDialog>
#include <QString>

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
};
