// Why a store operation failed, in the words the clerk reads: the lines that the forms' messages
// (and bankdb's) add below their own text when the clerk can act on the cause.
#pragma once

#include "LocalStore.h"

#include <QString>

// The second line of a store message when another program still held the lock of BankDB.db
// after the wait: the file is fine and a later try may work.
inline const QString kStoreBusyLine = QStringLiteral("数据文件正被其他程序使用");

// What start-up says when BankDB.db is not in its folder; said again, under a form's own
// message, when the file went away while the program ran.
QString MissingStoreText(const QString &folder);
// What start-up says of a BankDB.db that is no data file of this program (empty, another kind of
// file, a database without the program's tables).
QString NotDataFileText(const QString &folder);
// The folder of the store's file (the working directory, unless a tool named another file).
QString StoreFolder();

// The text with, on the lines below it, why the last store operation failed when that is
// something the clerk can act on: kStoreBusyLine when another program held the lock, the
// MissingStoreText when BankDB.db is gone, KeptFileLine when the kept copies could not be written.
QString WithStoreFaultLines(const QString &text);
// The same for a failure noted earlier.
QString WithStoreFaultLines(const QString &text, StoreFailure why);
// The line that says the file of the kept copies could not be written (the step changed nothing).
QString KeptFileLine();
