// What a number cell holds, judged by its number format: a plain number, a date or time, or a
// currency amount. Both workbook readers use this one classifier so that .xls and .xlsx files
// give the same answer for the same format.
#pragma once

#include <QString>
#include <optional>

namespace workbook {

enum class NumberKind { Plain, Date, Currency };

// Classifies a format code as written in a workbook ("0.00", "yyyy-mm-dd", "[$¥-804]#,##0").
NumberKind ClassifyFormatCode(const QString &code);

// Classifies the format with the given id. ownCode is the code the file itself defines for the
// id; an id is taken as a built-in format only when the file gives no code of its own for it.
NumberKind ClassifyFormat(int id, const std::optional<QString> &ownCode);

} // namespace workbook
