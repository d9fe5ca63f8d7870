#include "ImportMessages.h"

#include "StoreMessages.h"
#include "Toolkit.h"

using namespace Qt::StringLiterals;

// Both messages have an OK button and the application title, as the read errors have.
void ShowImportNotCleared(QWidget *owner, StoreFailure why) {
    ShowMessage(owner, WithStoreFaultLines(u"清空原有数据失败,导入失败"_s, why), Caption::none());
}

void ShowImportNotSaved(QWidget *owner, StoreFailure why) {
    ShowMessage(owner, WithStoreFaultLines(u"保存导入数据失败,原有数据未改变"_s, why),
                Caption::none());
}
