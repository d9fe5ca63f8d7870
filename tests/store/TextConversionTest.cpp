#include "TextConversion.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

TEST(TextConversion, Utf8RoundTrip) {
    const QString text = u"付款账号"_s;
    const QByteArray utf8 = WideToUtf8(text);
    EXPECT_EQ(utf8, QByteArray("\xe4\xbb\x98\xe6\xac\xbe\xe8\xb4\xa6\xe5\x8f\xb7"));
    EXPECT_EQ(Utf8ToWide(utf8), text);
    EXPECT_EQ(Utf8ToWide(utf8).size(), 4);
    const QString longText = u"工资AB"_s.repeated(100000);
    EXPECT_EQ(Utf8ToWide(WideToUtf8(longText)), longText);
}

TEST(TextConversion, EndsAtFirstZero) {
    EXPECT_EQ(Utf8ToWide(QByteArray("ab\0cd", 5)), u"ab"_s);
    EXPECT_EQ(WideToUtf8(u"ab\0cd"_s), QByteArray("ab"));
    EXPECT_EQ(AnsiToWide(QByteArray("ab\0cd", 5)), u"ab"_s);
    EXPECT_EQ(WideToAnsi(u"ab\0cd"_s), QByteArray("ab"));
    EXPECT_EQ(Utf8ToWide(QByteArray()), QString());
}

TEST(TextConversion, ByteOrderMarkIsACharacterLikeAnyOther) {
    // A text pasted or read from a workbook may begin with U+FEFF; it reads back as written.
    for (const QString &text :
         {u"\uFEFF用途"_s, u"\uFEFF\uFEFF6222"_s, u"\uFEFF"_s, u"a\uFEFFb"_s}) {
        SCOPED_TRACE(text.toStdString());
        EXPECT_EQ(Utf8ToWide(WideToUtf8(text)), text);
    }
    EXPECT_EQ(Utf8ToWide(QByteArray("\xEF\xBB\xBF\xff")), u"\uFEFF\uFFFD"_s);
}

TEST(TextConversion, MalformedUtf8BecomesReplacementCharacter) {
    EXPECT_EQ(Utf8ToWide(QByteArray("A\xff"
                                    "B")),
              u"A\uFFFDB"_s);
}

TEST(TextConversion, AnsiIsChineseCodePage) {
    // "工商银行" in GBK.
    const QByteArray gbk("\xb9\xa4\xc9\xcc\xd2\xf8\xd0\xd0");
    EXPECT_EQ(AnsiToWide(gbk), u"工商银行"_s);
    EXPECT_EQ(AnsiToUtf8(gbk), u"工商银行"_s.toUtf8());
    EXPECT_EQ(WideToAnsi(u"工商银行"_s), gbk);
    EXPECT_EQ(WideToOem(u"工商银行"_s), gbk);
    EXPECT_EQ(AnsiToWide("102100000021,102"), u"102100000021,102"_s);
}

TEST(TextConversion, LenientOnUnmappableAndMalformedInput) {
    // A lone lead byte at the end and an invalid pair become U+FFFD; nothing throws.
    EXPECT_EQ(AnsiToWide(QByteArray("A\xb9")), u"A\uFFFD"_s);
    EXPECT_NO_THROW(AnsiToWide(QByteArray("\x80\xff\xfe\x81", 4)));
    // A character that the code page lacks becomes "?", as does a lone surrogate.
    EXPECT_EQ(WideToAnsi(u"a\u0e01b"_s), QByteArray("a?b")); // not in the code page
    EXPECT_EQ(WideToAnsi(QString(QChar(0xD800))), QByteArray("?"));
    EXPECT_NO_THROW(WideToOem(QString(QChar(0xDC00)) + u"x"_s));
}

TEST(TextConversion, ErrorCarriesItsText) {
    const ConversionError error(kInvalidSequenceText);
    EXPECT_STREQ(error.what(), "Invalid UTF-8 sequence.");
    EXPECT_STREQ(kConversionFailedText, "Error in conversion.");
    EXPECT_STREQ(kLengthMismatchText, "La falla!");
}

} // namespace
