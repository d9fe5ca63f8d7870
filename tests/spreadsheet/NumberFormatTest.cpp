#include "NumberFormat.h"

#include <gtest/gtest.h>

using workbook::ClassifyFormat;
using workbook::ClassifyFormatCode;
using workbook::NumberKind;

TEST(NumberFormat, CodesAreClassifiedByWhatTheyShow) {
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
    for (const auto &c : cases)
        EXPECT_EQ(ClassifyFormatCode(QString::fromUtf16(c.code)), c.kind)
            << QString::fromUtf16(c.code).toStdString();
}

TEST(NumberFormat, BuiltInIdsCountOnlyWithoutACodeOfTheirOwn) {
    for (int id : {14, 17, 22, 27, 31, 36, 45, 47, 50, 58})
        EXPECT_EQ(ClassifyFormat(id, std::nullopt), NumberKind::Date) << id;
    for (int id : {5, 6, 7, 8, 42, 44})
        EXPECT_EQ(ClassifyFormat(id, std::nullopt), NumberKind::Currency) << id;
    for (int id : {0, 1, 2, 4, 9, 10, 11, 12, 13, 37, 41, 48, 49, 59, 164})
        EXPECT_EQ(ClassifyFormat(id, std::nullopt), NumberKind::Plain) << id;
    // gnumeric, for one, gives ids 49 to 51 codes of its own.
    EXPECT_EQ(ClassifyFormat(50, QStringLiteral("0.00")), NumberKind::Plain);
    EXPECT_EQ(ClassifyFormat(49, QStringLiteral("@")), NumberKind::Plain);
    EXPECT_EQ(ClassifyFormat(164, QStringLiteral("d/m/yy")), NumberKind::Date);
}
