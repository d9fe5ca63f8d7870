// Conversions between the program's wide text (QString, UTF-16) and the narrow encodings it
// meets: UTF-8 in the database, and the ANSI and OEM code pages of the bank directory file and
// its path. Both code pages are the Chinese double-byte code page CP936 (GBK) here.
//
// Every conversion treats its input as a terminated text: it ends at the first zero unit or
// byte. Conversions are lenient: a malformed UTF-8 or CP936 sequence becomes U+FFFD, a
// character that CP936 lacks becomes "?".
#pragma once

#include <QByteArray>
#include <QString>
#include <stdexcept>

class ConversionError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The three texts a ConversionError carries.
inline constexpr char kInvalidSequenceText[] = "Invalid UTF-8 sequence.";
inline constexpr char kConversionFailedText[] = "Error in conversion.";
inline constexpr char kLengthMismatchText[] = "La falla!";

QString Utf8ToWide(QByteArray utf8);
QByteArray WideToUtf8(QString wide);
QString AnsiToWide(QByteArray ansi);
QByteArray AnsiToUtf8(QByteArray ansi);
QByteArray WideToAnsi(QString wide); // never throws
QByteArray WideToOem(QString wide);
