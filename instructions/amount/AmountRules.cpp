/*
 * Turns the amount texts of payment instructions into numbers, checks their range and prints them
 * as stored text or Chinese numerals. AmountValue is the one parser, used for the whole part in
 * AmountInWords and for the cell in NormaliseImportAmount. An import cell passes a character
 * check, AmountValue, IsAmountInRange and FormatStoredAmount in that order, and a refusal on the
 * way gives the empty text. The functions share no state beyond constants.
 */
#include "AmountRules.h"

#include <QByteArray>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace {

// ASCII digits only, unlike QChar::isDigit, so that the casts to char and the subtractions of u'0'
// below give the right values.
bool isDigit(QChar c) {
    return c >= u'0' && c <= u'9';
}

bool isCSpace(QChar c) {
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\v' || c == u'\f' || c == u'\r';
}

constexpr std::array<char16_t, 10> kDigitNames = {u'零', u'壹', u'贰', u'叁', u'肆',
                                                  u'伍', u'陆', u'柒', u'捌', u'玖'};

// The unit written after the digit at 10^p. Places 4, 8, 12 and 16 carry the unit of their group
// and the others repeat by p % 4, so 150000 takes 拾 from place 5 and 万 from place 4: 壹拾伍万.
char16_t placeUnit(int p) {
    if (p == 0)
        return u'元';
    if (p == 4 || p == 12)
        return u'万';
    if (p == 8 || p == 16)
        return u'亿';
    switch (p % 4) {
    case 1:
        return u'拾';
    case 2:
        return u'佰';
    default:
        return u'仟';
    }
}

// Places above 10^16 are not named.
constexpr int kHighestPlace = 16;

} // namespace

double AmountValue(const QString &amountText) {
    // Take the longest prefix of the form [space][sign]digits[.digits][e[sign]digits] and let
    // strtod read exactly that (so "inf", "nan" and hexadecimal forms are never accepted).
    const qsizetype n = amountText.size();
    qsizetype i = 0;
    while (i < n && isCSpace(amountText[i]))
        ++i;
    QByteArray number;
    if (i < n && (amountText[i] == u'+' || amountText[i] == u'-'))
        number.append(static_cast<char>(amountText[i++].unicode()));
    qsizetype mantissaDigits = 0;
    while (i < n && isDigit(amountText[i])) {
        number.append(static_cast<char>(amountText[i++].unicode()));
        ++mantissaDigits;
    }
    if (i < n && amountText[i] == u'.') {
        qsizetype j = i + 1;
        QByteArray decimals;
        while (j < n && isDigit(amountText[j]))
            decimals.append(static_cast<char>(amountText[j++].unicode()));
        // A point needs a digit on at least one side: "5." and ".5" are numbers, while a lone "."
        // is not consumed and ends as 0.
        if (mantissaDigits > 0 || !decimals.isEmpty()) {
            number.append('.');
            number.append(decimals);
            mantissaDigits += decimals.size();
            i = j;
        }
    }
    if (mantissaDigits == 0)
        return 0.0;
    if (i < n && (amountText[i] == u'e' || amountText[i] == u'E')) {
        qsizetype j = i + 1;
        QByteArray exponent("e");
        if (j < n && (amountText[j] == u'+' || amountText[j] == u'-'))
            exponent.append(static_cast<char>(amountText[j++].unicode()));
        const qsizetype firstDigit = j;
        while (j < n && isDigit(amountText[j]))
            exponent.append(static_cast<char>(amountText[j++].unicode()));
        // An exponent without digits is dropped, so "12e+" reads as 12.
        if (j > firstDigit)
            number.append(exponent);
    }
    // strtod uses the C locale's point unless the program changed LC_NUMERIC; Qt does not.
    return std::strtod(number.constData(), nullptr);
}

QString AmountInWords(const QString &amountText) {
    const qsizetype point = amountText.indexOf(u'.');
    const QString wholeText = point < 0 ? amountText : amountText.left(point);
    const QString fractionText = point < 0 ? QString() : amountText.mid(point + 1);

    const double whole = std::trunc(AmountValue(wholeText));
    // Below 1e17 the whole part has at most 17 digits, which fit d[0] to d[16] and the 64-bit
    // integer.
    if (!(whole >= 0.0) || whole >= 1e17)
        return QString();
    // d[p] is the digit at power of ten p; d[17] stays 0 and serves the look-ahead of p = 16.
    std::array<int, kHighestPlace + 2> d{};
    auto n = static_cast<std::uint64_t>(whole);
    for (int p = 0; p <= kHighestPlace && n > 0; ++p, n /= 10)
        d[p] = static_cast<int>(n % 10);

    // The fraction's leading digits: the first counts the jiao, the second the fen.
    const bool hasFirst = fractionText.size() > 0 && isDigit(fractionText[0]);
    const bool hasSecond = hasFirst && fractionText.size() > 1 && isDigit(fractionText[1]);
    const int jiao = hasFirst ? fractionText[0].unicode() - u'0' : 0;
    const int fen = hasSecond ? fractionText[1].unicode() - u'0' : 0;

    QString words;
    bool any = false;
    bool inGroup = false;
    // For 10050, place 4 gives 壹万, places 3 and 2 give nothing, place 1 sees the zero above it and
    // gives 零伍拾, and place 0 adds 元: 壹万零伍拾元.
    for (int p = kHighestPlace; p >= 0; --p) {
        // The places below 亿 start a new group, so 100000000 gives 壹亿元 with no 万 at place 4.
        if (p == 7)
            inGroup = false;
        const bool highGroup = p >= 8;
        if (d[p] != 0) {
            if (any && d[p + 1] == 0)
                words += u'零';
            words += kDigitNames[d[p]];
            words += placeUnit(p);
            any = true;
            inGroup = true;
        } else if (highGroup) {
            if (inGroup && p == 12)
                words += u'万';
            if (inGroup && p == 8)
                words += u'亿';
        } else {
            if (inGroup && p == 4)
                words += u'万';
            // A whole part of 0 gets no 元: 0.50 gives 伍角.
            if (any && p == 0)
                words += u'元';
        }
    }
    if (jiao != 0) {
        words += kDigitNames[jiao];
        words += u'角';
    }
    if (fen != 0) {
        words += kDigitNames[fen];
        words += u'分';
    }
    // Only a leading 壹拾 is shortened: 15 gives 拾伍元, while 115 keeps 壹佰壹拾伍元.
    if (words.startsWith(u"壹拾"))
        words.remove(0, 1);
    return words;
}

// A NaN fails the first comparison and so is out of range.
bool IsAmountInRange(double amount, double tolerance) {
    return amount >= kMinimumAmount && amount - kMaximumAmount <= tolerance;
}

// Printing first absorbs binary error: 0.29 prints as 0.290000 and stays 0.29, though 0.29 * 100
// in doubles is just under 29. Decimals after the second are cut, not rounded: 12.345 gives 12.34.
QString FormatStoredAmount(double amount) {
    const QString printed = QString::asprintf("%f", amount);
    const qsizetype point = printed.indexOf(u'.');
    return point < 0 ? printed.left(2) : printed.left(point + 3);
}

QString NormaliseImportAmount(const QString &cellText) {
    if (cellText.isEmpty())
        return QString();
    for (qsizetype i = 0; i < cellText.size(); ++i) {
        const QChar c = cellText[i];
        // Signs, spaces, thousands separators and exponents are refused here, although AmountValue
        // alone would accept some of them or stop at them.
        if (!isDigit(c) && !(c == u'.' && i > 0))
            return QString();
    }
    const double value = AmountValue(cellText);
    if (!IsAmountInRange(value, kImportTolerance))
        return QString();
    return FormatStoredAmount(value);
}
