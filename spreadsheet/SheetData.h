// The cells of one worksheet as a reader found them, before they become texts. Both workbook
// readers fill this, the bridge turns it into the rows the callers get.
//
// Memory stays in proportion to what is read: a kept cell takes 16 bytes, a shared string is
// made into a text only when a kept cell refers to it, and everything the read builds counts
// against one ceiling, past which the file is refused.
#pragma once

#include <QString>
#include <cstdint>
#include <vector>

namespace workbook {

// What the read as a whole may build: the kept cells, their texts and the rows handed out.
// The parts of the file come on top, one at a time, each at most kMaxPartSize.
inline constexpr qint64 kMaxReadMemory = 112LL * 1024 * 1024;

// Refused covers every value that is neither text, nor a number, nor empty: dates and times,
// currency amounts, booleans, error values, formulas without a stored result. Shared is a
// text of the shared-string table, by its index, until the reader resolves it.
enum class CellKind : uint8_t { Empty, Text, Shared, Number, Refused };

struct Cell {
    int32_t row = 0;
    uint16_t column = 0;
    CellKind kind = CellKind::Empty;
    union {
        double number;
        uint32_t index; // of a Text in SheetData::texts(), or of a Shared string
    };
    Cell() : number(0) {}
};
static_assert(sizeof(Cell) == 16);

class SheetData {
public:
    // Only cells in columns 1..keptColumns are kept; every cell counts for the used range.
    explicit SheetData(int keptColumns) : keptColumns(keptColumns) {}

    const int keptColumns;
    // The rows of the used range, counted from 1; both 0 when the sheet holds no cell.
    int firstRow = 0;
    int lastRow = 0;

    // Record a cell at (row, column), both counted from 1. False once the read has taken more
    // memory than it may. A cell written twice keeps the later value, as a spreadsheet program
    // does when a file repeats a cell.
    bool PutEmpty(int row, int column) { return Put(row, column, CellKind::Empty, 0, 0); }
    // A number that is not finite is no number a cell can show.
    bool PutNumber(int row, int column, double value);
    bool PutRefused(int row, int column) { return Put(row, column, CellKind::Refused, 0, 0); }
    bool PutText(int row, int column, QString text);
    bool PutShared(int row, int column, uint32_t index) {
        return Put(row, column, CellKind::Shared, 0, index);
    }

    // The shared strings the kept cells refer to, ascending, each once.
    std::vector<uint32_t> SharedIndexes() const;
    // Takes the text of the next index of SharedIndexes(). False when memory runs out.
    bool AddSharedText(QString text);
    // Once the texts are added: the cells hold them as texts. False when one is missing (an
    // index past the end of the table).
    bool ResolveShared(const std::vector<uint32_t> &indexes);

    // Puts the cells in row and column order, the later of a repeated cell winning. False when
    // memory runs out.
    bool Finish();
    // After Finish: the kept cells in order, and the cell at (row, column) or nothing.
    const std::vector<Cell> &cells() const { return cells_; }
    const Cell *At(int row, int column) const;
    const std::vector<QString> &texts() const { return texts_; }
    const QString &TextOf(const Cell &cell) const { return texts_[cell.index]; }

    // Memory the read builds beyond the cells: false when the ceiling would be passed.
    bool Charge(qint64 bytes);
    void Release(qint64 bytes);
    // What a text held on its own costs, heap block included.
    static qint64 TextCost(const QString &text) { return 48 + 2 * qint64(text.size()); }

private:
    bool Put(int row, int column, CellKind kind, double number, uint32_t index);

    std::vector<Cell> cells_;
    std::vector<QString> texts_;
    size_t sharedAdded_ = 0;
    bool ordered_ = true;
    qint64 charged_ = 0;
};

} // namespace workbook
