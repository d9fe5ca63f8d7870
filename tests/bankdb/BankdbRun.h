// Test support for the bankdb tests: the tool run as a process, another program (the sqlite3
// command-line shell) that holds a database, and workbooks of the upload and master-data layouts.
#pragma once

#include "CardNumbers.h"
#include "QtPrinters.h"
#include "SpreadsheetBridge.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStringList>
#include <QThread>
#include <gtest/gtest.h>

// What a run of bankdb came to.
struct Ran {
    int code = -1; // the exit status; -1 when it did not end in time
    QString out;
    QString err;
    qint64 ms = 0; // how long it ran
};

inline void PrintTo(const Ran &ran, std::ostream *os) {
    *os << "exit " << ran.code << ", out \"" << ran.out.toStdString() << "\", err \""
        << ran.err.toStdString() << "\" after " << ran.ms << " ms";
}

// Runs bankdb with the arguments and waits for it to end (killed after `limitMs`).
inline Ran RunBankdb(const QStringList &args, int limitMs = 120000) {
    QProcess process;
    QElapsedTimer timer;
    timer.start();
    process.start(QStringLiteral(TOLVA_BANKDB), args);
    Ran ran;
    if (!process.waitForStarted() || !process.waitForFinished(limitMs)) {
        process.kill();
        process.waitForFinished();
        ran.ms = timer.elapsed();
        return ran;
    }
    ran.ms = timer.elapsed();
    ran.code = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    ran.out = QString::fromUtf8(process.readAllStandardOutput());
    ran.err = QString::fromUtf8(process.readAllStandardError());
    return ran;
}

// The lines that bankdb wrote to standard error, without its "bankdb: " prefix.
inline QStringList ErrLines(const Ran &ran) {
    QStringList lines = ran.err.split(u'\n', Qt::SkipEmptyParts);
    for (QString &line : lines)
        line.remove(0, line.startsWith(QStringLiteral("bankdb: ")) ? 8 : 0);
    return lines;
}

// Another program that holds a database: the sqlite3 shell, given statements on its standard
// input. Ends when the object does.
class OtherProgram {
public:
    explicit OtherProgram(const QString &db) {
        shell_.setProcessChannelMode(QProcess::MergedChannels);
        shell_.start(QStringLiteral("sqlite3"), {db});
        EXPECT_TRUE(shell_.waitForStarted()) << "the sqlite3 shell (Debian sqlite3) is missing";
    }
    ~OtherProgram() {
        shell_.closeWriteChannel();
        if (!shell_.waitForFinished(10000))
            shell_.kill();
        shell_.waitForFinished();
    }
    OtherProgram(const OtherProgram &) = delete;
    OtherProgram &operator=(const OtherProgram &) = delete;

    // Runs the statements and returns once the shell has answered them.
    void run(const QString &statements) {
        const QByteArray mark = "done" + QByteArray::number(++marks_);
        shell_.write(statements.toUtf8() + "\nselect '" + mark + "';\n");
        QByteArray said;
        QElapsedTimer timer;
        timer.start();
        while (!said.contains(mark) && timer.elapsed() < 30000) {
            shell_.waitForReadyRead(100);
            said += shell_.readAll();
        }
        EXPECT_TRUE(said.contains(mark)) << "the sqlite3 shell did not answer: " << said.data();
        said_ += said;
    }
    // What the shell said so far (its errors too).
    QByteArray said() const { return said_; }

private:
    QProcess shell_;
    int marks_ = 0;
    QByteArray said_;
};

// Lets the process's events through for a while (a QProcess that runs meanwhile is served).
inline void Pause(int ms) {
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(5);
    }
}

inline QByteArray FileBytes(const QString &path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline QByteArray FileDigest(const QString &path) {
    return QCryptographicHash::hash(FileBytes(path), QCryptographicHash::Sha256);
}

// An upload workbook (A1 the count, B1 the total, the rows from row 2) or, without `count`, a
// master-data workbook (the rows from row 1), written as the program writes its files.
inline void WriteSheet(const QString &path, const QList<QStringList> &rows,
                       const QString &count = QString(), const QString &total = QString()) {
    std::map<int, RowList> sheet;
    for (qsizetype i = 0; i < rows.size(); ++i)
        sheet.emplace(int(i), rows[i]);
    WriteWorkbook(!count.isNull(), path, QStringLiteral("sheet"), 0, count, total, sheet);
}
