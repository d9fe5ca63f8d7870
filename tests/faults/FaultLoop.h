// The fault loop: one clerk's operation, run over the real store and the real forms again and
// again, each time with the N-th file operation of one kind failing (N = 1, 2, 3, ... until the
// operation runs to its end without meeting the fault), and checked after each run:
//
// - no crash and no hang: every prompt is answered (AnsweringToolkit), the sanitizers watch;
// - the store is whole once the fault is lifted (PRAGMA integrity_check is "ok");
// - the rows are as before or as after the operation (an import: the old rows or all the new
//   ones; a directory update: the old table and a prefix of the file's lines);
// - a write that did not happen was told (a message that the run without a fault does not show)
//   and showed no message of the run without a fault (no "添加成功", no summary);
// - the list shows what the store holds, unless a failed read was told.
#pragma once

#include "FaultVfs.h"
#include "QtPrinters.h"
#include "Toolkit.h"

#include <QDialog>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

// Answers every prompt as a clerk who goes on would: Yes to a question, OK to a message, the
// given paths to the file dialogs, and the given handler to a dialog run modally (none: the
// dialog is left at once).
class AnsweringToolkit : public Toolkit {
public:
    struct Shown {
        QString text;
        MessageButtons buttons;
    };

    AnsweringToolkit();
    ~AnsweringToolkit() override;

    QList<Shown> shown;
    QString openPath;
    QString savePath;
    std::function<int(QDialog &)> modal;

    QStringList texts() const;

    MessageResult message(QWidget *owner, const QString &text, const Caption &caption,
                          MessageButtons buttons) override;
    QString openFile(QWidget *owner, const QString &filter, const QString &folder,
                     const QString &fileName) override;
    QString saveFile(QWidget *owner, const QString &filter, const QString &folder,
                     const QString &fileName) override;
    int runModal(QDialog &dialog) override;

private:
    Toolkit *previous_;
};

// The rows of some queries, each as "col1|col2|...".
using Snapshot = QStringList;

// A working folder holding a copy of a prepared BankDB.db (and of its kept copies, when the
// template has them beside it); the process works in it while the object lives.
class StoreCopy {
public:
    explicit StoreCopy(const QString &templateFile);
    ~StoreCopy();
    QString path() const { return dir_.path(); }
    QString file() const;

private:
    QTemporaryDir dir_;
    QString previous_;
};

// Direct access to a store file, past the program (through the unarmed fault VFS): a write
// connection, so that a journal left by a failed write is rolled back first, as the program's
// next access would.
QString IntegrityCheck(const QString &file);
Snapshot TakeSnapshot(const QString &file, const QStringList &queries);
QList<QStringList> StoreRows(const QString &file, const QString &sql);
void ExecSql(const QString &file, const QString &sql);
// The kept copies beside the store in `folder` (which table, which step, how many rows), in the
// order they were made; empty when there is no kept file.
Snapshot KeptSnapshot(const QString &folder);

// The texts of one column of a list widget, row by row.
QStringList ListColumn(QWidget &form, const char *listName, int column);

// The message that a failed read shows (its first line).
inline const QString kReadFailedText = QStringLiteral("数据读取失败!");

// The fault kinds and whether each runs also as a lasting fault.
struct FaultPlan {
    FaultKind kind;
    bool persistent;
};
const QList<FaultPlan> &AllFaultPlans();
std::string DescribePlan(const FaultPlan &plan, int n);
