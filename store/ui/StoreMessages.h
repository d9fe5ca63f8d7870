// What the forms tell the clerk when the store cannot be read or written: a list, a choice or a
// file would otherwise show an empty or partial table as if it were the whole one.
#pragma once

#include "LocalStore.h"
#include "StoreFaultText.h"

#include <QString>

class QWidget;

// "数据读取失败!" (caption: the application title), with the lines of WithStoreFaultLines. The
// caller shows what it could read, or nothing, and writes no file from it.
void ShowStoreReadFailed(QWidget *owner);

// While an object of this class lives, ShowStoreReadFailed shows its message once on this thread:
// the six forms of the main window, built one after the other, tell one failed read, not six.
class StoreReadFailureToldOnce {
public:
    StoreReadFailureToldOnce();
    ~StoreReadFailureToldOnce();
    StoreReadFailureToldOnce(const StoreReadFailureToldOnce &) = delete;
    StoreReadFailureToldOnce &operator=(const StoreReadFailureToldOnce &) = delete;

private:
    bool outer_;
};
