// Rows held compactly give back exactly the texts appended, across blocks and for texts longer
// than a length unit holds; the views they hand out stay valid while more rows are appended.
#include "CompactRows.h"
#include "FreedMemory.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

TEST(CompactRows, RowsComeBackExactlyWithEmptyTextsAndPastTheEnd) {
    CompactRows rows;
    EXPECT_TRUE(rows.isEmpty());
    const RowSet appended{{u"张三"_s, QString(), "10.50", ""}, {}, {"", "", ""}, {u"𠀀x"_s}};
    for (const RowList &row : appended)
        rows.append(row);
    ASSERT_EQ(rows.size(), appended.size());
    for (qsizetype r = 0; r < rows.size(); ++r) {
        EXPECT_EQ(rows[r].toList(), appended[r]) << r;
        EXPECT_EQ(rows[r].size(), appended[r].size());
    }
    EXPECT_TRUE(rows[1].isEmpty());
    EXPECT_EQ(rows[0][2], u"10.50"_s);
    EXPECT_TRUE(rows[0].value(4).isEmpty());
    EXPECT_TRUE(rows[0].value(-1).isEmpty());
    QStringView views[2];
    EXPECT_EQ(rows[0].views(views, 2), 2);
    EXPECT_EQ(views[0], u"张三"_s);
    EXPECT_EQ(views[1], u""_s);
    EXPECT_EQ(rows[3].views(views, 2), 1);
}

TEST(CompactRows, ManyRowsLongTextsAndViewsThatOutliveLaterAppends) {
    CompactRows rows;
    rows.append(RowList{"first", "row"});
    const QStringView early = rows[0][1];
    // A text longer than one length unit holds, and a row longer than a whole block.
    const QString longText(0x12345, u'长');
    const QString hugeText(3 << 19, u'x');
    for (int i = 0; i < 70000; ++i)
        rows.append(RowList{QString::number(i), u"收款人%1"_s.arg(i), "", "1.00"});
    rows.append(RowList{"a", longText, "b"});
    rows.append(RowList{hugeText});
    rows.append(RowList{"after"});
    ASSERT_EQ(rows.size(), 70004);
    EXPECT_EQ(early, u"row"_s);
    for (int i : {0, 1, 34999, 69999})
        EXPECT_EQ(rows[i + 1].toList(),
                  (RowList{QString::number(i), u"收款人%1"_s.arg(i), "", "1.00"}));
    EXPECT_EQ(rows[70001].toList(), (RowList{"a", longText, "b"}));
    EXPECT_EQ(rows[70001][2], u"b"_s);
    EXPECT_EQ(rows[70002][0].size(), hugeText.size());
    EXPECT_EQ(rows[70003].toList(), RowList{"after"});
    EXPECT_GE(rows.bytes(), qint64(hugeText.size() + longText.size()) * 2);

    CompactRows moved(std::move(rows));
    EXPECT_EQ(moved.size(), 70004);
    EXPECT_EQ(moved[0][1], u"row"_s);
    EXPECT_TRUE(rows.isEmpty()); // NOLINT(bugprone-use-after-move): a moved-from table is empty
    CompactRows assigned;
    assigned.append(RowList{"old"});
    assigned = std::move(moved);
    EXPECT_EQ(assigned[70003].toList(), RowList{"after"});
    assigned.clear();
    EXPECT_TRUE(assigned.isEmpty());
    EXPECT_EQ(assigned.bytes(), 0);
    assigned.append(RowList{"again"});
    EXPECT_EQ(assigned[0].toList(), RowList{"again"});
    ReturnFreedMemory();
}

} // namespace
