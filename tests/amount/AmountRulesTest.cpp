/*
 * Pins the amount rules with tables of input and expected result: amounts in Chinese words,
 * reading a number from loose text, the range check, the stored form and the stricter rule for
 * import cells. The tests share no state. The loops use EXPECT checks and print the input, so one
 * wrong row is named and the later rows still run.
 */
#include "AmountRules.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

TEST(AmountRules, AmountInWordsTable) {
    // Zero in any spelling gives no words. A leading 壹 before 拾 is dropped (10 is 拾元, but 110 is
    // 壹佰壹拾元), and a run of zeros inside the number gives one 零 (1001). No 零 stands between 元 and 分
    // (1.05), and decimals after the second are cut, so 1.239 ends in 叁分.
    const std::pair<QString, QString> table[] = {
        {"0", ""},
        {"0.00", ""},
        {"00", ""},
        {"", ""},
        {"0.5", u"伍角"_s},
        {"0.05", u"伍分"_s},
        {"0.01", u"壹分"_s},
        {"1", u"壹元"_s},
        {"1.05", u"壹元伍分"_s},
        {"1.5", u"壹元伍角"_s},
        {"1.50", u"壹元伍角"_s},
        {"5.", u"伍元"_s},
        {"10", u"拾元"_s},
        {"15", u"拾伍元"_s},
        {"20", u"贰拾元"_s},
        {"101", u"壹佰零壹元"_s},
        {"110", u"壹佰壹拾元"_s},
        {"1001", u"壹仟零壹元"_s},
        {"1010", u"壹仟零壹拾元"_s},
        {"10001", u"壹万零壹元"_s},
        {"10100", u"壹万零壹佰元"_s},
        {"30000.07", u"叁万元柒分"_s},
        {"100000", u"拾万元"_s},
        {"105000", u"拾万零伍仟元"_s},
        {"110000", u"拾壹万元"_s},
        {"1000001", u"壹佰万零壹元"_s},
        {"1234567.80", u"壹佰贰拾叁万肆仟伍佰陆拾柒元捌角"_s},
        {"12345678.9", u"壹仟贰佰叁拾肆万伍仟陆佰柒拾捌元玖角"_s},
        {"99999999.99", u"玖仟玖佰玖拾玖万玖仟玖佰玖拾玖元玖角玖分"_s},
        {"100000000", u"壹亿元"_s},
        {"100000001", u"壹亿零壹元"_s},
        {"100010000", u"壹亿零壹万元"_s},
        {"101000000", u"壹亿零壹佰万元"_s},
        {"1000000000", u"拾亿元"_s},
        {"1.239", u"壹元贰角叁分"_s},
        {"0012", u"拾贰元"_s},
        {"12.", u"拾贰元"_s},
        {"1.2.3", u"壹元贰角"_s},
        {"1.x5", u"壹元"_s},
    };
    for (const auto &[amount, words] : table)
        EXPECT_EQ(AmountInWords(amount), words) << amount.toStdString();
}

TEST(AmountRules, AmountInWordsNeverFailsOnOddText) {
    // Sign, thirty digits, several points, letters, exponents: no crash, a defined text.
    EXPECT_EQ(AmountInWords("-5"), QString());
    EXPECT_EQ(AmountInWords(QString(30, u'9')), QString());
    EXPECT_EQ(AmountInWords("1e400"), QString());
    EXPECT_EQ(AmountInWords("99999999999999999"), QString());  // 17 digits: too many to name
    EXPECT_FALSE(AmountInWords("9999999999999999").isEmpty()); // 16 digits: named
    // For these texts only completing the call counts; the returned words are not compared.
    for (const QString &odd : {u"..."_s, u".5.5"_s, u"abc"_s, u"1e5"_s, u"+3"_s, u" 7"_s, u"nan"_s,
                               u"inf"_s, u"0x10"_s, u"１２"_s})
        EXPECT_NO_FATAL_FAILURE(AmountInWords(odd));
    // A leading point is read here, while NormaliseImportAmount refuses the same text.
    EXPECT_EQ(AmountInWords(".5"), u"伍角"_s);
}

TEST(AmountRules, AmountValueReadsLeadingNumber) {
    // Reading stops where the text no longer continues a number: "1.2.3" ends at the second point,
    // "1e" drops the exponent without digits, and "0x10" yields the 0 before the x.
    const std::pair<QString, double> table[] = {
        {"1.2.3", 1.2}, {"", 0},       {"abc", 0},  {" \t12.5x", 12.5}, {"+3", 3},
        {"-2.5", -2.5}, {"1e3", 1000}, {"1e", 1},   {".5", 0.5},        {".", 0},
        {"inf", 0},     {"nan", 0},    {"0x10", 0}, {"5.", 5},
    };
    for (const auto &[text, value] : table)
        EXPECT_DOUBLE_EQ(AmountValue(text), value) << text.toStdString();
}

TEST(AmountRules, RangeEdges) {
    EXPECT_TRUE(IsAmountInRange(0.01, kDialogTolerance));
    EXPECT_TRUE(IsAmountInRange(100000000, kDialogTolerance));
    EXPECT_TRUE(IsAmountInRange(AmountValue("100000000.00"), kDialogTolerance));
    // Both limits belong to the range, but the tolerance must stay too small to admit one
    // hundredth above the upper one.
    EXPECT_FALSE(IsAmountInRange(AmountValue("100000000.01"), kDialogTolerance));
    EXPECT_FALSE(IsAmountInRange(0.009, kDialogTolerance));
    EXPECT_FALSE(IsAmountInRange(0, kDialogTolerance));
    EXPECT_FALSE(IsAmountInRange(-5, kDialogTolerance));
    EXPECT_FALSE(IsAmountInRange(AmountValue("1e400"), kDialogTolerance));
    // NaN compares false with every bound, so a check that only rejects values below or above the
    // limits would let it through.
    EXPECT_FALSE(IsAmountInRange(std::numeric_limits<double>::quiet_NaN(), kDialogTolerance));
}

TEST(AmountRules, FormatStoredAmountCutsAfterSixDecimalPrint) {
    // 1.239 prints as 1.239000 and is cut to 1.23, not rounded to 1.24; 1.9999999 already becomes
    // 2.000000 in the print, so it gives 2.00 rather than 1.99.
    const std::pair<double, QString> table[] = {
        {0.5, "0.50"},
        {7, "7.00"},
        {1.239, "1.23"},
        {1.9999999, "2.00"},
        {100000000, "100000000.00"},
        {0.01, "0.01"},
        {AmountValue("3.456"), "3.45"},
    };
    for (const auto &[value, text] : table)
        EXPECT_EQ(FormatStoredAmount(value), text) << value;
}

TEST(AmountRules, NormaliseImportAmount) {
    // An empty result means the cell is refused. Signs and blanks that AmountValue accepts are
    // refused here, and thirty nines fail although every character is a digit.
    const std::pair<QString, QString> table[] = {
        {"0.01", "0.01"},
        {"100000000", "100000000.00"},
        {"3.456", "3.45"},
        {"12", "12.00"},
        {"1.2.3", "1.20"},    // points after the first character are allowed
        {".5", ""},           // a point first
        {"1a", ""},           // a letter
        {"", ""},             // empty
        {"-1", ""},           // a sign
        {"0", ""},            // below the range
        {"0.009", ""},        //
        {"100000000.01", ""}, // above the import tolerance
        {" 5", ""},           // white space
        {QString(30, u'9'), ""},
        {u"１２"_s, ""}, // full-width digits
    };
    for (const auto &[cell, stored] : table)
        EXPECT_EQ(NormaliseImportAmount(cell), stored) << cell.toStdString();
}

} // namespace
