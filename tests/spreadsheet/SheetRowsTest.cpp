// SheetRows reads like the ordered map of rows the callers use, while holding rows without
// text as nothing but their numbers.
#include "SpreadsheetBridge.h"
#include "WorkbookReading.h"

#include <gtest/gtest.h>
#include <iterator>

namespace {

using Cells = std::map<int, QString>;

// Rows 3 to 6 and 9 of two columns; only rows 4 and 9 hold texts.
SheetRows Sample() {
    SheetRows rows;
    workbook::SheetRowsBuilder builder(rows, 2);
    builder.AddRows(3, 6);
    builder.AddRows(9, 9);
    const QString four[] = {"a", ""};
    const QString nine[] = {"", "b"};
    builder.SetTexts(4, four);
    builder.SetTexts(9, nine);
    return rows;
}

TEST(SheetRows, ReadsAsAnOrderedMapOfRows) {
    const SheetRows rows = Sample();
    const std::map<int, Cells> want = {{3, {{1, ""}, {2, ""}}},
                                       {4, {{1, "a"}, {2, ""}}},
                                       {5, {{1, ""}, {2, ""}}},
                                       {6, {{1, ""}, {2, ""}}},
                                       {9, {{1, ""}, {2, "b"}}}};
    EXPECT_EQ(rows.size(), 5u);
    EXPECT_FALSE(rows.empty());
    EXPECT_EQ(std::map(rows.begin(), rows.end()), want);
    // Backwards too.
    std::vector<int> backwards;
    for (auto it = rows.end(); it != rows.begin();)
        backwards.push_back((--it)->first);
    EXPECT_EQ(backwards, (std::vector<int>{9, 6, 5, 4, 3}));
    backwards.clear();
    for (auto it = rows.rbegin(); it != rows.rend(); ++it)
        backwards.push_back(it->first);
    EXPECT_EQ(backwards, (std::vector<int>{9, 6, 5, 4, 3}));
    const auto reversed = rows.rbegin();
    EXPECT_EQ(reversed->second.at(2), "b");
    const SheetRows none;
    EXPECT_EQ(none.rbegin(), none.rend());

    EXPECT_EQ(rows.at(4), (Cells{{1, "a"}, {2, ""}}));
    EXPECT_EQ(rows[9][2], "b");
    EXPECT_TRUE(rows[7].empty());
    EXPECT_THROW(rows.at(7), std::out_of_range);
    EXPECT_EQ(rows.count(5), 1u);
    EXPECT_FALSE(rows.contains(2));
    EXPECT_EQ(rows.find(8), rows.end());
    const auto six = rows.find(6), seven = rows.lower_bound(7), four = rows.upper_bound(4);
    EXPECT_EQ(six->first, 6);
    EXPECT_EQ(seven->first, 9);
    EXPECT_EQ(four->first, 5);
    EXPECT_EQ(rows.lower_bound(10), rows.end());
    const auto lastRow = std::prev(rows.end());
    EXPECT_EQ(lastRow->second.at(2), "b");

    EXPECT_EQ(rows, Sample());
    EXPECT_EQ(rows, (SheetRows{{3, {{1, ""}, {2, ""}}},
                               {4, {{1, "a"}, {2, ""}}},
                               {5, {{1, ""}, {2, ""}}},
                               {6, {{1, ""}, {2, ""}}},
                               {9, {{1, ""}, {2, "b"}}}}));
    EXPECT_FALSE(rows == (SheetRows{{3, {{1, ""}, {2, ""}}}}));
    EXPECT_THROW((SheetRows{{1, {{1, "a"}}}, {2, {{2, "b"}}}}), std::invalid_argument);
}

// The ways the callers walk the rows: the cells of the row an iterator stands on stay valid
// while the iterator does.
TEST(SheetRows, ARowStaysValidWhileItsIteratorLives) {
    const SheetRows rows = Sample();
    int seen = 0;
    for (auto it = std::next(rows.cbegin()); it != rows.cend(); ++it) {
        const std::map<int, QString> &cells = it->second;
        const auto copy = it; // a copy has rows of its own
        EXPECT_EQ(cells, copy->second);
        EXPECT_EQ(cells.size(), 2u);
        ++seen;
    }
    EXPECT_EQ(seen, 4);

    QStringList texts;
    for (const auto &[row, cells] : rows)
        for (const auto &[column, text] : cells)
            texts << text;
    EXPECT_EQ(texts.join(u','), ",,a,,,,,,,b");

    SheetRows copy = rows;
    copy.clear();
    EXPECT_TRUE(copy.empty());
    EXPECT_EQ(copy.begin(), copy.end());
    EXPECT_EQ(rows.size(), 5u);
}

// A used range of a million empty rows holds no cells.
TEST(SheetRows, EmptyRowsCostNothing) {
    SheetRows rows;
    workbook::SheetRowsBuilder builder(rows, 14);
    builder.AddRows(1, 1048576);
    EXPECT_EQ(rows.size(), 1048576u);
    size_t count = 0;
    for (const auto &[row, cells] : rows)
        count += cells.size() == 14 && cells.at(14).isEmpty();
    EXPECT_EQ(count, 1048576u);
    EXPECT_EQ(rows.at(1048576).size(), 14u);
}

} // namespace
