#include "StoreMessages.h"

#include "LocalStore.h"
#include "Toolkit.h"

QString WithStoreBusyLine(const QString &text) {
    return LastStoreFailureWasBusy() ? text + u'\n' + kStoreBusyLine : text;
}

void ShowStoreReadFailed(QWidget *owner) {
    ShowMessage(owner, WithStoreBusyLine(QStringLiteral("数据读取失败!")), Caption::none());
}
