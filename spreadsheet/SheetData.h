// The cells of one worksheet as a reader found them, before they become texts. Both workbook
// readers fill this, the bridge turns it into the rows the callers get.
#pragma once

#include <QString>
#include <map>
#include <vector>

namespace workbook {

// Refused covers every value that is neither text, nor a number, nor empty: dates and times,
// currency amounts, booleans, error values, formulas without a stored result.
enum class CellKind { Empty, Text, Number, Refused };

struct Cell {
    CellKind kind = CellKind::Empty;
    double number = 0;
    QString text;
};

struct SheetData {
    // Only cells in columns 1..keptColumns are kept; every cell counts for the used range.
    explicit SheetData(int keptColumns) : keptColumns(keptColumns) {}

    int keptColumns;
    // The rows of the used range, counted from 1; both 0 when the sheet holds no cell.
    int firstRow = 0;
    int lastRow = 0;
    // The kept cells by row; position i of a row is column i + 1, missing columns are Empty.
    std::map<int, std::vector<Cell>> cells;

    // Records a cell at (row, column), both counted from 1. A cell written twice keeps the
    // later value, as a spreadsheet program does when a file repeats a cell.
    void Put(int row, int column, Cell cell) {
        if (firstRow == 0 || row < firstRow)
            firstRow = row;
        if (row > lastRow)
            lastRow = row;
        if (column > keptColumns || column < 1)
            return;
        // Rows mostly arrive in order, so the last row is the likely one.
        auto it = !cells.empty() && cells.rbegin()->first == row ? std::prev(cells.end())
                                                                 : cells.try_emplace(row).first;
        std::vector<Cell> &line = it->second;
        if (line.size() < size_t(column))
            line.resize(size_t(column));
        line[size_t(column - 1)] = std::move(cell);
    }

    // The cell at (row, column), or nothing when the file holds none there.
    const Cell *At(int row, int column) const {
        const auto it = cells.find(row);
        if (it == cells.end() || column < 1 || size_t(column) > it->second.size())
            return nullptr;
        return &it->second[size_t(column - 1)];
    }
};

} // namespace workbook
