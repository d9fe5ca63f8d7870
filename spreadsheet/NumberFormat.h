// What a number cell holds, judged by its number format: a plain number, a date or time, or a
// currency amount. Both workbook readers use this one classifier so that .xls and .xlsx files
// give the same answer for the same format.
#pragma once

#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

namespace workbook {

enum class NumberKind { Plain, Date, Currency };

// Classifies a format code as written in a workbook ("0.00", "yyyy-mm-dd", "[$¥-804]#,##0").
NumberKind ClassifyFormatCode(const QString &code);

// Classifies the format with the given id. ownCode is the code the file itself defines for the
// id; an id is taken as a built-in format only when the file gives no code of its own for it.
NumberKind ClassifyFormat(int id, const std::optional<QString> &ownCode);

// Excel takes format codes of up to 255 characters; no real workbook comes near this.
inline constexpr int kMaxFormatCodeLength = 1024;
// Format ids are 16-bit in an .xls, and no .xlsx writer goes past them.
inline constexpr int kMaxFormatId = 0xFFFF;

// The kinds of a workbook's number formats by id, each code classified once when the file
// defines it, however many cell formats share it.
class FormatTable {
public:
    // Defines the code of an id, a later definition replacing an earlier one. False for what
    // no real workbook holds: an id past kMaxFormatId, a code longer than kMaxFormatCodeLength.
    bool Define(int id, const QString &code);
    NumberKind KindOf(int id) const;

private:
    // By id: -1 where the file defines no code, else the NumberKind of its code.
    std::vector<int8_t> own_;
};

} // namespace workbook
