// The spreadsheet bridge: the one place that reads and writes workbook files. It reads a
// fixed number of columns of a workbook's active sheet into texts, and writes rows of texts
// into a new Excel 97-2003 workbook. It knows nothing of what the columns mean.
//
// Workbooks are read and written in-process: .xls (BIFF8 in an OLE2 compound file) and .xlsx
// are told apart by their content, whatever the extension; written files are always .xls.
#pragma once

#include "CompactRows.h"
#include "StoreTypes.h"

#include <QString>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <map>
#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

namespace workbook {
class SheetRowsBuilder;
}

// The rows read: an ordered map from the sheet row number (from 1) to the row's cells, each an
// ordered map from the column number (from 1, column A) to the text; every row holds the same
// columns 1..n. It reads like a const std::map<int, std::map<int, QString>>.
//
// The rows are held compactly: the texts of a row side by side, up to its last text, and the
// rows without any text (the empty rows of a sparse used range) not at all. A row's map is made
// when an iterator stands on it and lives in that iterator until it moves on, so use a row
// through a named iterator: `for (const auto &[row, cells] : rows)` and `const auto &cells =
// it->second;` are fine, and at() and operator[] give copies. A row of an iterator that is gone
// at once, as in `rows.begin()->second`, would not outlive the statement, so it does not
// compile.
class SheetRows {
public:
    using key_type = int;
    using mapped_type = std::map<int, QString>;
    using value_type = std::pair<const int, mapped_type>;
    using size_type = std::size_t;
    using difference_type = std::ptrdiff_t;

    class const_iterator {
    public:
        using iterator_category = std::bidirectional_iterator_tag;
        using value_type = SheetRows::value_type;
        using difference_type = std::ptrdiff_t;
        using pointer = const value_type *;
        using reference = const value_type &;

        const_iterator() = default;
        reference operator*() const &;
        reference operator*() const && = delete;
        pointer operator->() const & { return &**this; }
        pointer operator->() const && = delete;
        const_iterator &operator++();
        const_iterator operator++(int) {
            const_iterator before = *this;
            ++*this;
            return before;
        }
        const_iterator &operator--();
        const_iterator operator--(int) {
            const_iterator before = *this;
            --*this;
            return before;
        }
        bool operator==(const const_iterator &other) const {
            return rows_ == other.rows_ && run_ == other.run_ && row_ == other.row_;
        }

    private:
        friend class SheetRows;
        const_iterator(const SheetRows *rows, std::size_t run, int row);

        const SheetRows *rows_ = nullptr;
        std::size_t run_ = 0; // the run of rows the iterator stands in; runs_.size() at the end
        int row_ = 0;
        std::size_t stored_ = 0; // the first stored row at or after row_
        mutable std::optional<value_type> current_;
    };
    using iterator = const_iterator;

    // Backwards from the last row. (std::reverse_iterator would hand out a row of an iterator
    // it has let go.)
    class const_reverse_iterator {
    public:
        using iterator_category = std::bidirectional_iterator_tag;
        using value_type = SheetRows::value_type;
        using difference_type = std::ptrdiff_t;
        using pointer = const value_type *;
        using reference = const value_type &;

        const_reverse_iterator() = default;
        reference operator*() const & { return *at_; }
        reference operator*() const && = delete;
        pointer operator->() const & { return &*at_; }
        pointer operator->() const && = delete;
        const_reverse_iterator &operator++();
        const_reverse_iterator operator++(int) {
            const_reverse_iterator before = *this;
            ++*this;
            return before;
        }
        const_reverse_iterator &operator--();
        const_reverse_iterator operator--(int) {
            const_reverse_iterator before = *this;
            --*this;
            return before;
        }
        bool operator==(const const_reverse_iterator &other) const {
            return past_ == other.past_ && at_ == other.at_;
        }

    private:
        friend class SheetRows;
        const_reverse_iterator(const SheetRows *rows, const_iterator at, bool past)
            : rows_(rows), at_(at), past_(past) {}

        const SheetRows *rows_ = nullptr;
        const_iterator at_; // the row stood on
        bool past_ = false; // past the first row
    };
    using reverse_iterator = const_reverse_iterator;

    SheetRows() = default;
    // Rows given whole, as in tests. Every row must hold the columns 1..n, for one n.
    SheetRows(std::initializer_list<value_type> rows);

    size_type size() const { return size_; }
    bool empty() const { return size_ == 0; }
    const_iterator begin() const;
    const_iterator end() const { return const_iterator(this, runs_.size(), 0); }
    const_iterator cbegin() const { return begin(); }
    const_iterator cend() const { return end(); }
    const_reverse_iterator rbegin() const;
    const_reverse_iterator rend() const { return const_reverse_iterator(this, begin(), true); }
    const_reverse_iterator crbegin() const { return rbegin(); }
    const_reverse_iterator crend() const { return rend(); }
    const_iterator find(int row) const;
    // The first row at or after `row`, and the first row after it.
    const_iterator lower_bound(int row) const;
    const_iterator upper_bound(int row) const {
        return lower_bound(row == INT_MAX ? row : row + 1);
    }
    size_type count(int row) const { return find(row) == end() ? 0 : 1; }
    bool contains(int row) const { return count(row) != 0; }
    // A copy of the row's cells; at() throws std::out_of_range for a row that is not there,
    // operator[] gives no cells for it.
    mapped_type at(int row) const;
    mapped_type operator[](int row) const;
    void clear() { *this = SheetRows(); }

    bool operator==(const SheetRows &other) const;

private:
    friend class workbook::SheetRowsBuilder;
    // The texts of a stored row and how many there are, or nothing for a row without text.
    const QString *TextsOf(std::size_t stored, int row, std::size_t &count) const;

    int columns_ = 0;
    std::size_t size_ = 0;
    // Runs of consecutive rows, [first, last], ascending and apart.
    std::vector<std::pair<int, int>> runs_;
    // The rows that hold text, ascending; where their texts start in texts_ (each row's texts
    // go on to the next row's start); the texts, each row's up to its last non-empty one.
    std::vector<int> stored_;
    std::vector<uint32_t> starts_;
    std::vector<QString> texts_;
};

// Result codes of ReadWorkbook. -1 and -2 belonged to starting an outside spreadsheet program
// and cannot occur in-process; they keep their numbers and texts so that the callers' handling
// stays complete.
inline constexpr int kWorkbookRead = 0;
inline constexpr int kWorkbookInitFailed = -1;
inline constexpr int kWorkbookStartFailed = -2;
inline constexpr int kWorkbookOpenFailed = -3;
inline constexpr int kWorkbookHeaderTooShort = -4;
inline constexpr int kWorkbookCellRefused = -5;

// Reads columns 1..columnCount of the active sheet, from the first row of its used range to its
// last; every row read gets exactly columnCount texts. When cell A1 is a text that begins with
// "ACCTNO", reading starts at row 13, and a used range of fewer than 13 rows gives -4.
// Cells convert as: text unchanged; empty gives ""; a number gives "%f" cut to two decimals
// (12 -> "12.00", 1.239 -> "1.23"); anything else (dates, times, currency, booleans, errors)
// stops the read with -5, keeping the rows completed before it.
// A formula whose result the file does not hold (as some libraries write every formula) is a
// value of no known kind too.
// usedRowCount receives the number of rows of the used range. A file that cannot be read as a
// workbook for any reason (missing, unreadable, not a workbook, truncated, encrypted, or more
// than a real workbook holds: a read that would take more memory than any real workbook needs)
// is -3. `rows` is cleared first.
int ReadWorkbook(const QString &path, int columnCount, SheetRows &rows, int &usedRowCount);

// Thrown by WriteWorkbook when the workbook cannot be written; what() says why, in the words
// shown to the user.
class WorkbookWriteError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Writes a new Excel 97-2003 workbook at path (whatever its extension): the sheet `sheetName`,
// first and active, then an empty sheet. With firstRow, firstText and secondText go into A1 and
// B1 and the rows start at row 2. Rows are written in key order, each from column A; with
// cutOff k > 0 only the first k - 1 texts of a row are written. Every cell of A1 to column O of
// the last row has the text format "@"; the columns are as wide as their texts.
// The file is written to a temporary file in the same folder, synced, renamed over path, and
// the folder is synced, so a failure leaves an existing file as it was and a file that is
// reported written survives a power loss. Returns 0; throws WorkbookWriteError when the file
// cannot be written, or the sheet name or the rows do not fit an Excel 97-2003 workbook. When
// only the folder's sync fails, the new file is in place, whole, and the failure is thrown all
// the same: its name may not outlive a power loss.
int WriteWorkbook(bool firstRow, const QString &path, const QString &sheetName, int cutOff,
                  const QString &firstText, const QString &secondText,
                  const std::map<int, RowList> &rows);
// WriteWorkbook from rows held compactly, written in their order: the rows are neither copied nor
// turned into a workbook image in memory, the file is written as its records are made.
int WriteCompactWorkbook(bool firstRow, const QString &path, const QString &sheetName, int cutOff,
                         const QString &firstText, const QString &secondText,
                         const CompactRows &rows);

// The message for a result code of ReadWorkbook (empty for 0).
QString WorkbookReadErrorText(int code);
