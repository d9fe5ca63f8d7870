/*
 * Checks how number formats are sorted into plain, date or currency. The first test classifies
 * bare format codes, the second an id with or without a code beside it, and the third a table that
 * is filled through Define and queried through KindOf. That last test keeps one table from start
 * to end, so its steps depend on their order.
 */
#include "NumberFormat.h"

#include <gtest/gtest.h>

using workbook::ClassifyFormat;
using workbook::ClassifyFormatCode;
using workbook::NumberKind;

TEST(NumberFormat, CodesAreClassifiedByWhatTheyShow) {
    // Brackets alone decide nothing: [Red] holds a d yet stays plain, while [h] and [ss] make a
    // date. Likewise the $ that opens [$-804] is no currency sign, but [$￥-804] carries one.
    const struct {
        const char16_t *code;
        NumberKind kind;
    } cases[] = {
        {u"General", NumberKind::Plain},
        {u"0.00", NumberKind::Plain},
        {u"#,##0.000", NumberKind::Plain},
        {u"0.00%", NumberKind::Plain},
        {u"0.00E+00", NumberKind::Plain},
        {u"@", NumberKind::Plain},
        {u"[Red]0.00;[Blue]-0.00", NumberKind::Plain},
        {u"0.00\"days\"", NumberKind::Plain},   // letters of a quoted literal
        {u"0\\d", NumberKind::Plain},           // an escaped letter
        {u"0_m", NumberKind::Plain},            // the width of a letter
        {u"*h0", NumberKind::Plain},            // a fill letter
        {u"[$-804]General", NumberKind::Plain}, // a locale tag without a symbol
        {u"yyyy-mm-dd", NumberKind::Date},
        {u"yyyy\\-mm\\-dd", NumberKind::Date},
        {u"[$-804]yyyy\\年m\\月d\\日", NumberKind::Date},
        {u"yyyy\"年\"m\"月\"d\"日\"", NumberKind::Date},
        {u"hh:mm:ss", NumberKind::Date},
        {u"[h]:mm", NumberKind::Date},
        {u"[ss]", NumberKind::Date},
        {u"AM/PM h", NumberKind::Date},
        {u"[$￥-804]#,##0.00", NumberKind::Currency},
        {u"[$¥-804]#,##0.00", NumberKind::Currency},
        {u"[$$-409]#,##0.00", NumberKind::Currency},
        {u"[$￥]#,##0.00", NumberKind::Currency},
        {u"$#,##0.00", NumberKind::Currency},
        {u"\"$\"#,##0_);(\"$\"#,##0)", NumberKind::Currency},
        {u"#,##0.00 €", NumberKind::Currency},
        {u"£0.00", NumberKind::Currency},
        {u"\\¥0.00", NumberKind::Currency},
    };
    // The rows share one expectation, so the code is printed to show which of them failed.
    for (const auto &c : cases)
        EXPECT_EQ(ClassifyFormatCode(QString::fromUtf16(c.code)), c.kind)
            << QString::fromUtf16(c.code).toStdString();
}

TEST(NumberFormat, BuiltInIdsCountOnlyWithoutACodeOfTheirOwn) {
    for (int id : {14, 17, 22, 27, 31, 36, 45, 47, 50, 58})
        EXPECT_EQ(ClassifyFormat(id, std::nullopt), NumberKind::Date) << id;
    for (int id : {5, 6, 7, 8, 42, 44})
        EXPECT_EQ(ClassifyFormat(id, std::nullopt), NumberKind::Currency) << id;
    // Ids 4, 9, 13, 37, 48 and 59 each sit next to an id expected above as currency or date, so a
    // range widened by one fails here.
    for (int id : {0, 1, 2, 4, 9, 10, 11, 12, 13, 37, 41, 48, 49, 59, 164})
        EXPECT_EQ(ClassifyFormat(id, std::nullopt), NumberKind::Plain) << id;
    // gnumeric, for one, gives ids 49 to 51 codes of its own.
    EXPECT_EQ(ClassifyFormat(50, QStringLiteral("0.00")), NumberKind::Plain);
    EXPECT_EQ(ClassifyFormat(49, QStringLiteral("@")), NumberKind::Plain);
    // Id 164 without a code is plain, as checked above, so the date can come only from the code.
    EXPECT_EQ(ClassifyFormat(164, QStringLiteral("d/m/yy")), NumberKind::Date);
}

TEST(NumberFormat, ATableKnowsEachDefinedCodeAndRefusesWhatNoWorkbookHolds) {
    workbook::FormatTable table;
    EXPECT_EQ(table.KindOf(14), NumberKind::Date); // built in while the file defines nothing
    ASSERT_TRUE(table.Define(14, QStringLiteral("0.00")));
    ASSERT_TRUE(table.Define(164, QStringLiteral("yyyy-mm-dd")));
    ASSERT_TRUE(table.Define(165, QStringLiteral("[$¥-804]0.00")));
    // The same id was a date before Define gave it 0.00.
    EXPECT_EQ(table.KindOf(14), NumberKind::Plain);
    EXPECT_EQ(table.KindOf(164), NumberKind::Date);
    EXPECT_EQ(table.KindOf(165), NumberKind::Currency);
    EXPECT_EQ(table.KindOf(166), NumberKind::Plain);
    // A later definition of an id replaces the earlier one.
    ASSERT_TRUE(table.Define(164, QStringLiteral("0")));
    EXPECT_EQ(table.KindOf(164), NumberKind::Plain);

    // Four letters and the zeros make exactly kMaxFormatCodeLength characters, the longest code
    // accepted; one more zero is refused below.
    const QString longest =
        QStringLiteral("yyyy") + QString(workbook::kMaxFormatCodeLength - 4, u'0');
    EXPECT_TRUE(table.Define(167, longest));
    EXPECT_EQ(table.KindOf(167), NumberKind::Date);
    EXPECT_FALSE(table.Define(168, longest + u'0'));
    EXPECT_TRUE(table.Define(workbook::kMaxFormatId, QStringLiteral("0")));
    // The id limit is inclusive: kMaxFormatId itself was accepted just above.
    EXPECT_FALSE(table.Define(workbook::kMaxFormatId + 1, QStringLiteral("0")));
    EXPECT_FALSE(table.Define(-1, QStringLiteral("0")));
}
