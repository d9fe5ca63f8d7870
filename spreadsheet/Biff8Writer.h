// Writes a BIFF8 workbook stream: the "Workbook" stream of an Excel 97-2003 .xls file.
//
// The stream is written as its records are made, never held whole: the rows are read twice,
// once to lay the workbook out (the string table, the column widths, the size of each part,
// whose offsets stand in the records before them) and once to write it.
#pragma once

#include "CompactRows.h"

#include <QString>
#include <QStringList>
#include <QStringView>
#include <cstdint>
#include <functional>
#include <memory>

namespace workbook {

// The columns that can get the text format: A to O.
inline constexpr int kTextFormatColumns = 15;
// The limits of a 97-2003 worksheet and cell.
inline constexpr int kMaxBiff8Rows = 65536;
inline constexpr int kMaxBiff8Columns = 256;
inline constexpr int kMaxCellTextLength = 32767;

struct WorkbookToWrite {
    // The first sheet, active and selected, holding the rows; then an empty second sheet.
    QString sheetName;
    QString secondSheetName;
    // Sheet row 1 when not empty; then `rows`, one sheet row each, every row cut to its first
    // `columns` texts when `columns` is not negative. A text goes into the column of its
    // position; an empty text leaves its cell without a value. The rows must stay as they are
    // until the workbook is written.
    QStringList firstRow;
    const CompactRows *rows = nullptr;
    int columns = -1;
    // Cells of columns A to O in rows 1..textFormatRows get the text format "@", with or without
    // a value.
    int textFormatRows = 0;
};

// Where the stream goes, piece by piece.
using StreamOutput = std::function<void(const char *data, qsizetype size)>;

// A workbook laid out for writing. The caller keeps within the limits above (rows, columns,
// text length, sheet names of 1 to 31 characters).
class Biff8Workbook {
public:
    explicit Biff8Workbook(const WorkbookToWrite &book);
    ~Biff8Workbook();
    Biff8Workbook(const Biff8Workbook &) = delete;
    Biff8Workbook &operator=(const Biff8Workbook &) = delete;

    // The size of the stream, padded with zeros to at least 4096 bytes so that the compound file
    // keeps it in regular sectors.
    qint64 size() const;
    // Writes the stream to `out` as its records are made, in pieces of about 64 KiB.
    void write(const StreamOutput &out) const;

private:
    struct Layout;
    std::unique_ptr<Layout> layout_;
};

// The width of a text in units of the width of "0": an East Asian wide or full-width
// character counts 2, any other character 1.
int TextWidthUnits(QStringView text);
inline int TextWidthUnits(const QString &text) {
    return TextWidthUnits(QStringView(text));
}

} // namespace workbook
