// Small routines that every form uses the same way: record keys, input checks, and helpers
// that pick values out of query results.
#pragma once

#include "StoreTypes.h"

#include <QByteArray>
#include <map>

// A new record key: local date and time as 14 digits, a number 0..10000 drawn from a generator
// seeded with the current second, and a process-wide counter of at least five digits.
QString MakeSerialNo();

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
