// Small routines that every form uses the same way: record keys, input checks, and helpers
// that pick values out of query results.
#pragma once

#include "StoreTypes.h"

#include <QByteArray>
#include <QDateTime>
#include <cstdint>
#include <map>

// A new record key: local date and time as 14 digits, a number 0..10000 drawn from a generator
// seeded with the current second, and a process-wide counter of at least five digits.
QString MakeSerialNo();

// The tables whose records carry a key made by MakeSerialNo.
enum class KeyedTable {
    PayAccountMaintain,
    SalaryExpenseMaintenance,
    ReceiptAccountMaintain,
    SalaryExpenseFile,
    BatchTransferFile,
};

// A new key for a record of `table`: a key of MakeSerialNo that the table does not hold yet.
// The counter restarts with the program, so once the clock repeats a second in which an earlier
// run made keys (a clock set back, a restored copy of the store), a drawn key can already be
// stored; it is then drawn again, which only moves the counter on. Runs inside a
// StoreTransaction when one is open. A store that cannot be read gives the first key drawn (the
// write that follows fails on its own).
QString MakeSerialNo(KeyedTable table);

// For tests only: the clock that MakeSerialNo reads (nullptr: the local date and time of the
// system), and the counter set back to 0 as at a program start.
void SetSerialNoClockForTests(QDateTime (*clock)());
void RestartSerialCounterForTests();

// True when the text is non-empty and holds only the ASCII digits 0 to 9.
bool IsAllDigits(const QString &text);

// False for the empty text, a text with a space, or a text with any of the 32 printable ASCII
// punctuation characters; every other character (full-width punctuation included) passes.
bool HasNoSpecialChars(const QString &text);

// The ASCII digits of the text, in order.
QByteArray DigitsOnly(const QByteArray &text);

// Pieces between delimiters, numbered from 1: n delimiters give n + 1 pieces.
std::map<int, QByteArray> SplitText(const QByteArray &text, char delimiter);

// The element at `index`, or the empty text when the index is out of range.
QString RowAt(const RowList &row, int index);
// The row at the 0-based position, or an empty row.
RowList RowByIndex(const RowSet &rows, int index);
// The first row whose column equals `value` exactly (case-sensitive), or an empty row.
RowList FindRow(const RowSet &rows, int column, const QString &value);
// The sum of a column of stored amounts, as a stored amount text (two decimals). Plain decimals
// with at most two decimals are added exactly in whole cents.
QString SumColumn(const RowSet &rows, int column);

// The sum of SumColumn, one amount text at a time.
class AmountSum {
public:
    void add(const QString &text);
    QString text() const;

private:
    std::int64_t cents_ = 0;
    double other_ = 0.0;
    bool inexact_ = false;
};
