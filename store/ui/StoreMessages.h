// What the forms tell the clerk when the store cannot be read or written: a list, a choice or a
// file would otherwise show an empty or partial table as if it were the whole one.
#pragma once

#include "LocalStore.h"

#include <QString>

class QWidget;

// The second line of a store message when another program still held the lock of BankDB.db
// after the wait: the file is fine and a later try may work.
inline const QString kStoreBusyLine = QStringLiteral("数据文件正被其他程序使用");

// What start-up says when BankDB.db is not in its folder; said again, under a form's own
// message, when the file went away while the program ran.
QString MissingStoreText(const QString &folder);
// What start-up says of a BankDB.db that is no data file of this program (empty, another kind of
// file, a database without the program's tables).
QString NotDataFileText(const QString &folder);
// The folder where the store's file is looked for (the working directory).
QString StoreFolder();

// "数据读取失败!" (caption: the application title), with the lines of WithStoreFaultLines. The
// caller shows what it could read, or nothing, and writes no file from it.
void ShowStoreReadFailed(QWidget *owner);

// The text with, on the lines below it, why the last store operation failed when that is
// something the clerk can act on: kStoreBusyLine when another program held the lock, the
// MissingStoreText when BankDB.db is gone.
QString WithStoreFaultLines(const QString &text);
// The same for a failure noted earlier.
QString WithStoreFaultLines(const QString &text, StoreFailure why);
// The line that says the file of the kept copies could not be written (the step changed nothing).
QString KeptFileLine();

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
