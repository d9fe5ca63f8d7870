// The bank directory update without a window: a directory text file, one bank per line, is
// written into UnionPayBankInf line by line. A bank whose number is already there gets its other
// fields replaced, any other bank is added; nothing is removed and no other table is touched.
// Used by the menu command "联行号更新" (UpdateBankDirectory) and by `bankdb directory-update`.
//
// The file:
// - A file that begins with the UTF-8 byte-order mark is UTF-8 (the mark is not part of the
//   first line). In any other file the first line that holds a byte beyond ASCII decides: UTF-8
//   when that line is valid UTF-8 (as a file saved by a modern editor is throughout), else CP936
//   (GBK), the ANSI code page of the program; GBK text with Chinese characters is practically
//   never valid UTF-8.
// - Lines end with LF; the first CR of a line cuts it there, so LF and CR LF both work and the
//   last line needs no line end. Spaces (not tabs) at both ends of a line are removed; a line that
//   is then empty is skipped. There is no header, comment or quoting: every comma splits, a line
//   with fewer than five fields gives empty texts for the missing ones, and fields after the
//   fifth are ignored.
// - Fields: BANKNO, BANKTYPE, CITYCODE, BANKNAME, SIT, each stored as text.
//
// The outcome: the lines before the line that stops the update are stored, that line and the
// lines after it are not. A line stops the update when it cannot be written, when it holds
// DirectoryLineLimit + 1 or more bytes (after the CR cut, before the spaces are removed), when
// it holds bytes that are not valid in the file's encoding as decided (a zero byte included),
// when it cannot be read, or when the caller cancels before it.
//
// The directory as it was before the update is kept (KeptCopies.h) in the update's first
// transaction that is committed, so "数据恢复" can put it back.
//
// The lines are written in batches, each one transaction (StoreTransaction), so that a directory
// of 150,000 banks takes seconds and not minutes. When a batch cannot be committed, or SQLite gave
// up its transaction, its lines are written again before the update goes on or stops, so the
// outcome stays the one above; a line that could not be written is tried once more on its own
// after the lines before it are stored, so that a failure that came of the batch's size is not
// blamed on a line. A store that another program holds (Busy) is no fault of a line: the update
// stops at the first line not stored once the store's busy bound has run out, without writing
// anything again. Time and memory are bounded by what is read: a line is never held beyond its
// limit, and a batch holds at most kDirectoryLinesPerCommit lines.
//
// The progress callback is also asked while the update waits for another program's lock, so
// that a cancel is taken during the wait.
#pragma once

#include "LocalStore.h"

#include <QList>
#include <QString>
#include <functional>

class QIODevice;

// The most bytes a line of the directory file may hold.
inline constexpr int DirectoryLineLimit = 2047;
// Lines written per transaction.
inline constexpr int kDirectoryLinesPerCommit = 50000;

// The five fields of one line of the directory file.
struct DirectoryBank {
    QString bankNo;   // BANKNO, the key
    QString bankType; // BANKTYPE
    QString cityCode; // CITYCODE
    QString bankName; // BANKNAME
    QString sit;      // SIT
};

// Writes one bank: updates the row whose BANKNO equals the bank's number, or adds the bank when
// there is none. Returns 0 when the record was written, -1 otherwise; `added` (when given) says
// which of the two it was. Inside a StoreTransaction it writes into that transaction.
int UpsertBank(const DirectoryBank &bank, bool *added = nullptr);

enum class DirectoryStop {
    None,         // the file was read to its end
    CannotOpen,   // the file could not be opened; nothing changed
    ReadFailed,   // the line could not be read
    LineTooLong,  // the line holds more than DirectoryLineLimit bytes
    InvalidBytes, // the line holds bytes that are not valid in the file's encoding
    NotWritten,   // the line could not be written (store missing, read-only, full, damaged)
    Busy,         // another program held the store beyond the busy timeout
    Cancelled,    // the caller cancelled before the line
};

struct DirectoryUpdateOutcome {
    qint64 added = 0;   // banks added (lines stored as new banks)
    qint64 updated = 0; // banks updated (lines stored over an existing bank)
    // Stored lines whose bank number is no valid clearing number (BankNumberFails of
    // NumberChecks.h): they are stored all the same, and counted so that a damaged file shows.
    qint64 checkFailed = 0;
    QList<qint64> checkFailedLines; // the first kRowNumbersShown of them, by line number
    DirectoryStop stop = DirectoryStop::None;
    qint64 stopLine = 0; // the 1-based number of the line that stopped the update
    // Why the store refused the line that stopped a NotWritten update (a store that is gone, a
    // file of kept copies that cannot be written, ...).
    StoreFailure failure = StoreFailure::None;

    bool stopped() const { return stop != DirectoryStop::None; }
};

// Told now and then how many bytes of the file were read (`total` is 0 when unknown); returning
// false cancels the update before the next line.
using DirectoryProgress = std::function<bool(qint64 done, qint64 total)>;

struct DirectoryUpdateOptions {
    DirectoryProgress progress;
    int linesPerCommit = kDirectoryLinesPerCommit;
};

// The update from an open byte source, read from its current position to its end.
DirectoryUpdateOutcome UpdateDirectory(QIODevice &source,
                                       const DirectoryUpdateOptions &options = {});
// The update from a file; a file that cannot be opened, or is no regular file (a folder, a FIFO,
// a device), changes nothing (CannotOpen).
DirectoryUpdateOutcome UpdateDirectoryFile(const QString &path,
                                           const DirectoryUpdateOptions &options = {});
