// The rules for an amount in yuan, shared by both kinds of payment instruction.
#pragma once

#include <QString>

// Bounds of an amount, and the tolerance above the upper bound: in the dialogs, and on import.
inline constexpr double kMinimumAmount = 0.01;
inline constexpr double kMaximumAmount = 100000000.0;
inline constexpr double kDialogTolerance = 0.01;
inline constexpr double kImportTolerance = 0.0001;

// The amount value of a text: read as a decimal number from its beginning (leading white
// space, an optional sign, digits with an optional point and decimals, an optional exponent),
// stopping at the first character that cannot continue it. A text that does not start with a
// number reads as 0; "1.2.3" reads as 1.2.
double AmountValue(const QString &amountText);

// The amount in Chinese capital numerals, as the amount-in-words label shows it ("壹元伍角").
// Zero gives the empty text, and so does a whole part that cannot be named (negative, or more
// than 17 digits).
QString AmountInWords(const QString &amountText);

// x >= 0.01 and x - 100000000 <= tolerance, in double precision.
bool IsAmountInRange(double amount, double tolerance);

// The stored amount text: printed with six decimals, then cut after the second decimal.
QString FormatStoredAmount(double amount);

// The stored amount of an upload workbook's amount cell, or the empty text when the cell is
// refused (not digits with points after the first character, or out of range).
QString NormaliseImportAmount(const QString &cellText);
