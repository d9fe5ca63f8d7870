#include "SheetData.h"

#include <algorithm>
#include <cmath>

namespace workbook {

namespace {

// Grows a vector the way push_back would, charging the new block while the old one is still
// there, and then only the new one.
template <typename T> bool Grow(std::vector<T> &v, SheetData &sheet) {
    if (v.size() < v.capacity())
        return true;
    const size_t old = v.capacity();
    const size_t next = std::max<size_t>(1024, old * 2);
    if (!sheet.Charge(qint64(next * sizeof(T))))
        return false;
    v.reserve(next);
    sheet.Release(qint64(old * sizeof(T)));
    return true;
}

bool Before(const Cell &a, const Cell &b) {
    return a.row != b.row ? a.row < b.row : a.column < b.column;
}

} // namespace

bool SheetData::Charge(qint64 bytes) {
    charged_ += bytes;
    return charged_ <= kMaxReadMemory;
}

void SheetData::Release(qint64 bytes) {
    charged_ -= bytes;
}

bool SheetData::PutNumber(int row, int column, double value) {
    if (!std::isfinite(value))
        return Put(row, column, CellKind::Refused, 0, 0);
    return Put(row, column, CellKind::Number, value, 0);
}

bool SheetData::PutText(int row, int column, QString text) {
    if (column < 1 || column > keptColumns)
        return Put(row, column, CellKind::Text, 0, 0); // counts for the used range only
    if (!Grow(texts_, *this) || !Charge(TextCost(text)))
        return false;
    texts_.push_back(std::move(text));
    return Put(row, column, CellKind::Text, 0, uint32_t(texts_.size() - 1));
}

bool SheetData::Put(int row, int column, CellKind kind, double number, uint32_t index) {
    if (firstRow == 0 || row < firstRow)
        firstRow = row;
    if (row > lastRow)
        lastRow = row;
    if (column < 1 || column > keptColumns)
        return true;
    Cell cell;
    cell.row = row;
    cell.column = uint16_t(column);
    cell.kind = kind;
    if (kind == CellKind::Number)
        cell.number = number;
    else
        cell.index = index;
    if (!cells_.empty()) {
        Cell &previous = cells_.back();
        // The same cell again: the later value wins at once.
        if (previous.row == cell.row && previous.column == cell.column) {
            previous = cell;
            return true;
        }
        // Rows and cells mostly come in order; only when they do not is a sort needed.
        if (ordered_ && !Before(previous, cell))
            ordered_ = false;
    }
    if (!Grow(cells_, *this))
        return false;
    cells_.push_back(cell);
    return true;
}

std::vector<uint32_t> SheetData::SharedIndexes() const {
    // At most one for each cell, which is already charged at four times the size.
    std::vector<uint32_t> indexes;
    for (const Cell &cell : cells_)
        if (cell.kind == CellKind::Shared)
            indexes.push_back(cell.index);
    std::sort(indexes.begin(), indexes.end());
    indexes.erase(std::unique(indexes.begin(), indexes.end()), indexes.end());
    return indexes;
}

bool SheetData::AddSharedText(QString text) {
    if (!Grow(texts_, *this) || !Charge(TextCost(text)))
        return false;
    texts_.push_back(std::move(text));
    ++sharedAdded_;
    return true;
}

bool SheetData::ResolveShared(const std::vector<uint32_t> &indexes) {
    if (sharedAdded_ != indexes.size())
        return false;
    const uint32_t base = uint32_t(texts_.size() - sharedAdded_);
    for (Cell &cell : cells_) {
        if (cell.kind != CellKind::Shared)
            continue;
        const auto at = std::lower_bound(indexes.begin(), indexes.end(), cell.index);
        if (at == indexes.end() || *at != cell.index)
            return false;
        cell.kind = CellKind::Text;
        cell.index = base + uint32_t(at - indexes.begin());
    }
    return true;
}

bool SheetData::Finish() {
    if (ordered_)
        return true;
    // A stable sort keeps repeated cells in the order they came; it may take a buffer of half
    // the cells.
    const qint64 buffer = qint64(cells_.size() / 2 + 1) * qint64(sizeof(Cell));
    if (!Charge(buffer))
        return false;
    std::stable_sort(cells_.begin(), cells_.end(), Before);
    Release(buffer);
    // Of a repeated cell, keep the last.
    size_t out = 0;
    for (size_t i = 0; i < cells_.size(); ++i) {
        if (i + 1 < cells_.size() && !Before(cells_[i], cells_[i + 1]))
            continue;
        cells_[out++] = cells_[i];
    }
    cells_.resize(out);
    ordered_ = true;
    return true;
}

const Cell *SheetData::At(int row, int column) const {
    Cell key;
    key.row = row;
    key.column = uint16_t(column);
    if (column < 1 || column > 0xFFFF)
        return nullptr;
    const auto it = std::lower_bound(cells_.begin(), cells_.end(), key, Before);
    return it != cells_.end() && it->row == row && it->column == column ? &*it : nullptr;
}

} // namespace workbook
