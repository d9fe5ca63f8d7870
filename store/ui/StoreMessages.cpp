/*
 * Builds the lines that explain a failed store operation and shows the message for a failed read.
 * Both forms of WithStoreFaultLines end in one switch over the cause, and ShowStoreReadFailed
 * sends its text through it too. Two thread-local flags, armed by StoreReadFailureToldOnce,
 * silence it after the first message.
 */
#include "StoreMessages.h"

#include "KeptCopies.h"
#include "LocalStore.h"
#include "Toolkit.h"

#include <QDir>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace {

// While a StoreReadFailureToldOnce lives: whether it is active, and whether it has told one.
thread_local bool onceActive = false;
thread_local bool onceTold = false;

} // namespace

QString MissingStoreText(const QString &folder) {
    return u"找不到数据文件BankDB.db\n查找的文件夹:%1"_s.arg(QDir::toNativeSeparators(folder));
}

QString NotDataFileText(const QString &folder) {
    return u"BankDB.db不是本程序的数据文件\n查找的文件夹:%1"_s.arg(
        QDir::toNativeSeparators(folder));
}

QString StoreFolder() {
    return QDir::currentPath();
}

QString KeptFileLine() {
    return u"无法写入恢复备份文件:%1"_s.arg(
        QDir::toNativeSeparators(QFileInfo(KeptFilePath()).absoluteFilePath()));
}

QString WithStoreFaultLines(const QString &text) {
    return WithStoreFaultLines(text, LastStoreFailure());
}

QString WithStoreFaultLines(const QString &text, StoreFailure why) {
    switch (why) {
    case StoreFailure::Busy:
        return text + u'\n' + kStoreBusyLine;
    case StoreFailure::Missing:
        return text + u'\n' + MissingStoreText(StoreFolder());
    case StoreFailure::KeptFile:
        return text + u'\n' + KeptFileLine();
    case StoreFailure::None:
    case StoreFailure::Other:
        break;
    }
    return text;
}

void ShowStoreReadFailed(QWidget *owner) {
    if (onceActive) {
        if (onceTold)
            return;
        // Set before the message is shown, so a failed read reported while ShowMessage still runs
        // stays silent.
        onceTold = true;
    }
    ShowMessage(owner, WithStoreFaultLines(u"数据读取失败!"_s), Caption::none());
}

// Only the outermost object arms and disarms the flags; the end of a nested one does not bring the
// message back early.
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
