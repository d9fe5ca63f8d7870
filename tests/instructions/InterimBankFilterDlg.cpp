// Stands in for the bank lookup until it joins the build: the scripted answer puts the picked
// bank into two properties.
#include "CBankFilterDlg.h"

#include <QVariant>

CBankFilterDlg::CBankFilterDlg() {
    setWindowTitle(QStringLiteral("收款账户选择"));
}
CBankFilterDlg::~CBankFilterDlg() = default;
QString CBankFilterDlg::SelectedBankNo() const {
    return property("interimBankNo").toString();
}
QString CBankFilterDlg::SelectedBankName() const {
    return property("interimBankName").toString();
}
