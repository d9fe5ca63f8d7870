// What the forms tell the clerk when the store cannot be read: a list, a choice or a file would
// otherwise show an empty or partial table as if it were the whole one.
#pragma once

#include <QString>

class QWidget;

// The second line of a store message when another program still held the lock of BankDB.db
// after the wait: the file is fine and a later try may work.
inline const QString kStoreBusyLine = QStringLiteral("数据文件正被其他程序使用");

// "数据读取失败!" (caption: the application title), with kStoreBusyLine on a second line when
// the read met another program's lock. The caller shows what it could read, or nothing, and
// writes no file from it.
void ShowStoreReadFailed(QWidget *owner);

// The text with kStoreBusyLine on a second line when the last store failure was another
// program's lock.
QString WithStoreBusyLine(const QString &text);
