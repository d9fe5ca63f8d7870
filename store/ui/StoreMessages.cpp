#include "StoreMessages.h"

#include "Toolkit.h"

using namespace Qt::StringLiterals;

namespace {

// While a StoreReadFailureToldOnce lives: whether it is active, and whether it has told one.
thread_local bool onceActive = false;
thread_local bool onceTold = false;

} // namespace

void ShowStoreReadFailed(QWidget *owner) {
    if (onceActive) {
        if (onceTold)
            return;
        onceTold = true;
    }
    ShowMessage(owner, WithStoreFaultLines(u"数据读取失败!"_s), Caption::none());
}

StoreReadFailureToldOnce::StoreReadFailureToldOnce() : outer_(!onceActive) {
    if (outer_) {
        onceActive = true;
        onceTold = false;
    }
}

StoreReadFailureToldOnce::~StoreReadFailureToldOnce() {
    if (outer_)
        onceActive = false;
}
