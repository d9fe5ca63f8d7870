// Rows of texts held compactly, for tables of tens of thousands of rows (an upload file's
// instructions, a long list). A RowSet holds every text as a string of its own, with a list
// for every row: for 65,000 rows of fifteen texts that is a million heap blocks and more memory
// for the blocks than for the characters. Here a row is one record in a large block: how many
// texts, their lengths and their characters side by side.
//
// The blocks are mapped from the system and unmapped when the rows go, so that what a large
// table took is given back at once instead of staying with the allocator of the process.
#pragma once

#include "StoreTypes.h"

#include <QStringView>
#include <cstddef>
#include <cstdint>
#include <vector>

class CompactRows {
public:
    // One row: its texts, each a view into the rows' own memory that stays valid (and
    // unchanged) as long as the rows, whatever is appended after it.
    class Row {
    public:
        qsizetype size() const { return count_; }
        bool isEmpty() const { return count_ == 0; }
        // The text at `column`, or the empty text past the end of the row.
        QStringView value(qsizetype column) const;
        QStringView operator[](qsizetype column) const { return value(column); }
        // The first `max` texts of the row into `out`; returns how many.
        qsizetype views(QStringView *out, qsizetype max) const;
        RowList toList() const;

    private:
        friend class CompactRows;
        const char16_t *lengths_ = nullptr; // one unit each, or two (low, high) when wide
        const char16_t *chars_ = nullptr;
        qsizetype count_ = 0;
        bool wide_ = false;
    };

    CompactRows() = default;
    ~CompactRows();
    CompactRows(CompactRows &&other) noexcept;
    CompactRows &operator=(CompactRows &&other) noexcept;
    CompactRows(const CompactRows &) = delete;
    CompactRows &operator=(const CompactRows &) = delete;

    qsizetype size() const { return qsizetype(rows_.size()); }
    bool isEmpty() const { return rows_.empty(); }
    Row operator[](qsizetype row) const;
    Row at(qsizetype row) const { return (*this)[row]; }

    // Appends a row of texts, empty texts and all.
    void append(const RowList &texts);
    void append(const QStringView *texts, qsizetype count);
    void clear();

    // The memory the rows hold: their blocks and the index of the rows.
    qint64 bytes() const;

private:
    struct Block {
        char16_t *data = nullptr;
        size_t units = 0; // capacity
    };
    // Where a row's record starts: its block and the unit in it.
    struct Place {
        uint32_t block;
        uint32_t unit;
    };
    // Room for `units` more units, in the last block or in a new one.
    char16_t *reserve(size_t units);

    std::vector<Block> blocks_;
    size_t used_ = 0; // units used in the last block
    std::vector<Place> rows_;
};
