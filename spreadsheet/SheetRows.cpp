/*
 * Walks, searches and fills a compact row table, in which runs of row numbers say which rows exist
 * and a separate ascending list says which of them hold text. An iterator keeps a place in both
 * and moves them together, so a step needs no search; a row's map is built only when the iterator
 * is dereferenced. The builder fills the same vectors and must be given rows in ascending order,
 * because the lookups are binary searches.
 */
#include "SpreadsheetBridge.h"

#include "WorkbookReading.h"

#include <algorithm>

SheetRows::const_iterator::const_iterator(const SheetRows *rows, std::size_t run, int row)
    : rows_(rows), run_(run), row_(row) {
    const auto &stored = rows->stored_;
    // The end carries row 0, which a search would place before the first stored row, so its index
    // is set past the last one directly; operator-- walks back from there.
    stored_ = run == rows->runs_.size()
                  ? stored.size()
                  : size_t(std::lower_bound(stored.begin(), stored.end(), row) - stored.begin());
}

SheetRows::const_iterator::reference SheetRows::const_iterator::operator*() const & {
    if (current_ && current_->first == row_)
        return *current_;
    // Every row has the same columns, so the map of the row before is reused: only its texts
    // change, and a run of rows without text costs no allocation at all.
    mapped_type cells;
    if (current_)
        cells = std::move(current_->second);
    current_.reset();
    const int columns = rows_->columns_;
    if (int(cells.size()) != columns) {
        cells.clear();
        for (int c = 1; c <= columns; ++c)
            cells.emplace_hint(cells.end(), c, QString());
    }
    size_t count = 0;
    const QString *texts = rows_->TextsOf(stored_, row_, count);
    size_t c = 0;
    for (auto &[column, text] : cells) {
        // Columns past the row's last stored text must be emptied, or the reused map would still
        // show the texts of the row before.
        text = c < count ? texts[c] : QString();
        ++c;
    }
    return current_.emplace(row_, std::move(cells));
}

SheetRows::const_iterator &SheetRows::const_iterator::operator++() {
    const auto &runs = rows_->runs_;
    if (row_ < runs[run_].second) {
        ++row_;
    } else {
        ++run_;
        // Row 0 with run_ past the last run is exactly what end() builds, so the two compare
        // equal.
        row_ = run_ < runs.size() ? runs[run_].first : 0;
    }
    const auto &stored = rows_->stored_;
    // With stored rows 2 and 9, the step from 2 to 3 moves stored_ on to the entry of 9, where it
    // waits until row_ gets there.
    while (stored_ < stored.size() && run_ < runs.size() && stored[stored_] < row_)
        ++stored_;
    if (run_ == runs.size())
        stored_ = stored.size();
    return *this;
}

SheetRows::const_iterator &SheetRows::const_iterator::operator--() {
    const auto &runs = rows_->runs_;
    if (run_ < runs.size() && row_ > runs[run_].first) {
        --row_;
    } else {
        // Also the way back from the end, to the last row of the last run. Stepping back from
        // begin() is not allowed: run_ is unsigned and would wrap.
        --run_;
        row_ = runs[run_].second;
    }
    const auto &stored = rows_->stored_;
    while (stored_ > 0 && stored[stored_ - 1] >= row_)
        --stored_;
    return *this;
}

SheetRows::const_reverse_iterator &SheetRows::const_reverse_iterator::operator++() {
    // at_ has nowhere to go before the first row, so it stays and past_ alone marks the end, as in
    // rend().
    if (at_ == rows_->begin())
        past_ = true;
    else
        --at_;
    return *this;
}

SheetRows::const_reverse_iterator &SheetRows::const_reverse_iterator::operator--() {
    if (past_)
        past_ = false;
    else
        ++at_;
    return *this;
}

SheetRows::const_reverse_iterator SheetRows::rbegin() const {
    return empty() ? rend() : const_reverse_iterator(this, std::prev(end()), false);
}

SheetRows::SheetRows(std::initializer_list<value_type> rows) {
    // Sorts the rows as the builder needs them; of a repeated row number the first is kept.
    const std::map<int, mapped_type> sorted(rows.begin(), rows.end());
    workbook::SheetRowsBuilder builder(*this,
                                       sorted.empty() ? 0 : int(sorted.begin()->second.size()));
    std::vector<QString> texts;
    for (const auto &[row, cells] : sorted) {
        texts.clear();
        int expected = 1;
        for (const auto &[column, text] : cells) {
            if (column != expected++)
                throw std::invalid_argument("SheetRows: every row must hold columns 1..n");
            texts.push_back(text);
        }
        if (int(texts.size()) != columns_)
            throw std::invalid_argument("SheetRows: every row must hold columns 1..n");
        builder.AddRows(row, row);
        if (!texts.empty())
            builder.SetTexts(row, texts.data());
    }
}

SheetRows::const_iterator SheetRows::begin() const {
    return runs_.empty() ? end() : const_iterator(this, 0, runs_.front().first);
}

SheetRows::const_iterator SheetRows::lower_bound(int row) const {
    // The first run that ends at or after the row.
    const auto run = std::lower_bound(runs_.begin(), runs_.end(), row,
                                      [](const auto &r, int value) { return r.second < value; });
    if (run == runs_.end())
        return end();
    // With runs 2-4 and 9-9, row 3 gives 3, while row 6 falls in the gap and is raised to 9.
    return const_iterator(this, size_t(run - runs_.begin()), std::max(row, run->first));
}

SheetRows::const_iterator SheetRows::find(int row) const {
    const const_iterator it = lower_bound(row);
    return it != end() && it.row_ == row ? it : end();
}

SheetRows::mapped_type SheetRows::at(int row) const {
    const const_iterator it = find(row);
    if (it == end())
        throw std::out_of_range("SheetRows::at: no such row");
    return it->second;
}

SheetRows::mapped_type SheetRows::operator[](int row) const {
    const const_iterator it = find(row);
    return it == end() ? mapped_type() : it->second;
}

bool SheetRows::operator==(const SheetRows &other) const {
    if (size_ != other.size_)
        return false;
    // Equal sizes let b go without an end check of its own.
    for (auto a = begin(), b = other.begin(); a != end(); ++a, ++b)
        if (*a != *b)
            return false;
    return true;
}

const QString *SheetRows::TextsOf(std::size_t stored, int row, std::size_t &count) const {
    count = 0;
    if (stored >= stored_.size() || stored_[stored] != row)
        return nullptr;
    // The last stored row has no following start, so its texts run to the end of texts_.
    const size_t end = stored + 1 < starts_.size() ? starts_[stored + 1] : texts_.size();
    count = end - starts_[stored];
    return texts_.data() + starts_[stored];
}

namespace workbook {

SheetRowsBuilder::SheetRowsBuilder(SheetRows &rows, int columns) : rows_(rows) {
    rows_ = SheetRows();
    rows_.columns_ = std::max(columns, 0);
}

void SheetRowsBuilder::AddRows(int first, int last) {
    if (first > last)
        return;
    auto &runs = rows_.runs_;
    // Joining adjacent ranges keeps the runs apart: 1-3 followed by 4-4 becomes 1-4.
    if (!runs.empty() && runs.back().second + 1 == first)
        runs.back().second = last;
    else
        runs.emplace_back(first, last);
    rows_.size_ += size_t(last - first) + 1;
}

void SheetRowsBuilder::SetTexts(int row, const QString *texts) {
    // Only trailing empty texts are dropped: "a", "", "b", "" stores three, so positions still
    // match columns.
    size_t count = size_t(rows_.columns_);
    while (count > 0 && texts[count - 1].isEmpty())
        --count;
    if (count == 0)
        return;
    rows_.stored_.push_back(row);
    rows_.starts_.push_back(uint32_t(rows_.texts_.size()));
    rows_.texts_.insert(rows_.texts_.end(), texts, texts + count);
}

void SheetRowsBuilder::Reserve(size_t storedRows, size_t texts) {
    rows_.stored_.reserve(storedRows);
    rows_.starts_.reserve(storedRows);
    rows_.texts_.reserve(texts);
}

} // namespace workbook
