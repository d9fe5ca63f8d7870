#include "NumberChecks.h"

#include <QFile>
#include <gtest/gtest.h>
#include <iostream>

using namespace Qt::StringLiterals;

namespace {

// Real clearing numbers (of the delivered directory) and card numbers of the UnionPay range
// (16 and 19 digits), all valid.
const QStringList kClearingNumbers{u"102100099996"_s, u"102290019495"_s, u"307584021630"_s,
                                   u"309653011012"_s};
const QStringList kCardNumbers{u"6250946000000016"_s, u"6222600260001072444"_s,
                               u"6228480402564890018"_s, u"6212264100011335373"_s};

// Every change of one digit to another digit.
QStringList singleDigitChanges(const QString &number) {
    QStringList changed;
    for (qsizetype i = 0; i < number.size(); ++i) {
        for (char16_t d = u'0'; d <= u'9'; ++d) {
            if (number[i] == QChar(d))
                continue;
            QString other = number;
            other[i] = QChar(d);
            changed.append(other);
        }
    }
    return changed;
}

// Every swap of two neighbouring digits that differ.
QStringList neighbourSwaps(const QString &number) {
    QStringList swapped;
    for (qsizetype i = 0; i + 1 < number.size(); ++i) {
        if (number[i] == number[i + 1])
            continue;
        QString other = number;
        std::swap(other[i], other[i + 1]);
        swapped.append(other);
    }
    return swapped;
}

struct Share {
    int caught = 0;
    int total = 0;
    double percent() const { return total ? 100.0 * caught / total : 0.0; }
};

Share caughtBy(const QStringList &numbers, bool (*fails)(QStringView)) {
    Share share;
    for (const QString &number : numbers) {
        ++share.total;
        if (fails(number))
            ++share.caught;
    }
    return share;
}

void report(const char *what, const Share &share) {
    std::cout << what << ": " << share.caught << " of " << share.total << " caught ("
              << share.percent() << "%)\n";
}

TEST(NumberChecks, ClearingCheckDigitOfKnownNumbers) {
    EXPECT_TRUE(IsValidClearingNumber(u"102100099996"));
    EXPECT_FALSE(IsValidClearingNumber(u"102100099997"));
    EXPECT_EQ(ClearingCheckDigit(u"10210009999"), 6);
    // The placeholder of the deployment setting is no clearing number.
    EXPECT_EQ(ClearingCheckDigit(u"00000000000"), 2);
    EXPECT_FALSE(IsValidClearingNumber(u"000000000000"));
    for (const QString &text :
         {u""_s, u"1021000999"_s, u"10210009999"_s, u"1021000999966"_s, u"10210009999a"_s,
          u" 102100099996"_s, u"１０２１０００９９９９６"_s}) {
        EXPECT_FALSE(IsValidClearingNumber(text)) << text.toStdString();
        if (text.size() != 11) {
            EXPECT_EQ(ClearingCheckDigit(text), -1) << text.toStdString();
        }
    }
    EXPECT_EQ(ClearingCheckDigit(u"1021000999a"), -1);

    // Every bank of the reference sample passes.
    QFile sample(QStringLiteral(TOLVA_DIRECTORY_SAMPLE));
    ASSERT_TRUE(sample.open(QIODevice::ReadOnly));
    int banks = 0;
    while (!sample.atEnd()) {
        const QString bankNo = QString::fromUtf8(sample.readLine()).section(u',', 0, 0);
        EXPECT_TRUE(IsValidClearingNumber(bankNo)) << bankNo.toStdString();
        ++banks;
    }
    EXPECT_EQ(banks, 209);
}

TEST(NumberChecks, CardNumbersOfTheUnionPayRange) {
    struct Case {
        QString number;
        bool cardLike;
        bool fails;
    };
    for (const Case &c : {
             Case{u"6250946000000016"_s, true, false},
             Case{u"6250946000000017"_s, true, true},
             Case{u"6222600260001072444"_s, true, false},
             Case{u"6222600260001072445"_s, true, true},
             // Not card-like: no rule, so they pass whatever their digits.
             Case{u"625094600000001"_s, false, false},       // 15 digits
             Case{u"62226002600010724440"_s, false, false},  // 20 digits
             Case{u"4111111111111112"_s, false, false},      // another range
             Case{u"110060576018010000001"_s, false, false}, // a company account
             Case{u"62509460000000a6"_s, false, false},
             Case{u""_s, false, false},
         }) {
        EXPECT_EQ(IsCardLikeNumber(c.number), c.cardLike) << c.number.toStdString();
        EXPECT_EQ(AccountNumberFails(c.number), c.fails) << c.number.toStdString();
    }
    EXPECT_FALSE(PassesLuhn(u""));
    EXPECT_TRUE(PassesLuhn(u"0"));
    EXPECT_FALSE(PassesLuhn(u"79927398710"));
    EXPECT_TRUE(PassesLuhn(u"79927398713"));
}

// Every single-digit change and every swap of neighbouring digits of a few valid numbers. The
// shares are printed for the record.
TEST(NumberChecks, ShareOfOneDigitMistakesCaught) {
    QStringList clearingChanges, clearingSwaps, cardChanges, cardSwaps;
    for (const QString &number : kClearingNumbers) {
        ASSERT_TRUE(IsValidClearingNumber(number)) << number.toStdString();
        clearingChanges += singleDigitChanges(number);
        clearingSwaps += neighbourSwaps(number);
    }
    for (const QString &number : kCardNumbers) {
        ASSERT_TRUE(IsCardLikeNumber(number) && !AccountNumberFails(number))
            << number.toStdString();
        cardChanges += singleDigitChanges(number);
        cardSwaps += neighbourSwaps(number);
    }

    // MOD 11,10 catches every single-digit change. A swap of two neighbouring digits goes
    // unseen only where the digits follow each other (0 and 9 count as following each other) and
    // the running check value before them is the one of the ten for which both orders lead to
    // the same value: one such pair of digits in ten. Every other swap is caught.
    const Share clearingChange = caughtBy(clearingChanges, BankNumberFails);
    const Share clearingSwap = caughtBy(clearingSwaps, BankNumberFails);
    report("clearing number, single-digit changes", clearingChange);
    report("clearing number, neighbour swaps", clearingSwap);
    EXPECT_EQ(clearingChange.caught, clearingChange.total);
    EXPECT_EQ(clearingChange.total, 4 * 12 * 9);
    EXPECT_EQ(clearingSwap.total, 36);
    // The swaps missed, each of digits that follow each other (3 of the 14 such swaps here).
    QStringList missed;
    for (const QString &swapped : clearingSwaps) {
        if (!BankNumberFails(swapped))
            missed.append(swapped);
    }
    EXPECT_EQ(missed, (QStringList{
                          u"101200099996"_s, // 102100099996: "21" at the third digit
                          u"102209019495"_s, // 102290019495: "90" at the fifth digit
                          u"390653011012"_s, // 309653011012: "09" at the second digit
                      }));
    for (const QString &number : kClearingNumbers) {
        for (qsizetype i = 0; i + 1 < number.size(); ++i) {
            const int a = number[i].unicode() - u'0';
            const int b = number[i + 1].unicode() - u'0';
            if ((a - b + 10) % 10 == 1 || (b - a + 10) % 10 == 1)
                continue; // digits that follow each other
            QString swapped = number;
            std::swap(swapped[i], swapped[i + 1]);
            EXPECT_TRUE(a == b || BankNumberFails(swapped)) << swapped.toStdString();
        }
    }

    // Luhn catches every change of a number that stays card-like; a change of its "62" makes it
    // no card number, which is not checked. A swap it misses is exactly one of 0 and 9.
    const Share cardChange = caughtBy(cardChanges, AccountNumberFails);
    const Share cardSwap = caughtBy(cardSwaps, AccountNumberFails);
    report("card number, single-digit changes", cardChange);
    report("card number, neighbour swaps", cardSwap);
    for (const QString &changed : cardChanges) {
        EXPECT_EQ(AccountNumberFails(changed), changed.startsWith(u"62")) << changed.toStdString();
    }
    EXPECT_EQ(cardChange.total, (16 + 19 * 3) * 9);
    EXPECT_EQ(cardChange.caught, (14 + 17 * 3) * 9);
    for (const QString &swapped : cardSwaps) {
        if (!IsCardLikeNumber(swapped))
            continue;
        const QString original =
            *std::find_if(kCardNumbers.cbegin(), kCardNumbers.cend(), [&](const QString &n) {
                return n.size() == swapped.size() && neighbourSwaps(n).contains(swapped);
            });
        qsizetype at = 0;
        while (original[at] == swapped[at])
            ++at;
        const bool zeroNine = (original[at] == u'0' && original[at + 1] == u'9') ||
                              (original[at] == u'9' && original[at + 1] == u'0');
        EXPECT_EQ(AccountNumberFails(swapped), !zeroNine) << swapped.toStdString();
    }
    EXPECT_EQ(cardSwap.total, 49);
    EXPECT_EQ(cardSwap.caught, 41);
}

TEST(NumberChecks, CheckNumbersListsAccountsThenBanks) {
    EXPECT_TRUE(CheckNumbers({u"6250946000000016"_s, u"110060576018010000001"_s},
                             {u"102100099996"_s, QString()})
                    .isEmpty());
    const QList<NumberFinding> findings = CheckNumbers(
        {u"6250946000000017"_s, u"6250946000000016"_s}, {u"102100099997"_s, u"10210009999"_s});
    EXPECT_EQ(findings,
              (QList<NumberFinding>{{NumberFault::CardCheckDigit, u"6250946000000017"_s},
                                    {NumberFault::ClearingCheckDigit, u"102100099997"_s},
                                    {NumberFault::ClearingCheckDigit, u"10210009999"_s}}));
    EXPECT_EQ(NumberQuestionText(findings),
              u"卡号校验位不符:6250946000000017\n联行号校验位不符:102100099997\n"
              u"联行号校验位不符:10210009999\n请核对号码,是否仍要保存?"_s);
}

TEST(NumberChecks, ReviewFindsRepeatsAndFailingNumbers) {
    const QString card = u"6250946000000016"_s;
    const QString badCard = u"6250946000000017"_s;
    const QString bank = u"102100099996"_s;
    const QString badBank = u"102100099997"_s;
    const QList<InstructionNumbers> list{
        {1, u"11001"_s, card, bank, u"100.00"_s},
        {2, u"11001"_s, card, bank, u"100.01"_s},  // another amount
        {3, u"11002"_s, card, bank, u"100.00"_s},  // another payer
        {4, u"11001"_s, card, badBank, u"100"_s},  // repeats 1 (the bank does not count)
        {5, u"11002"_s, badCard, bank, u"5.00"_s}, // card fails
        {6, u"11002"_s, u"6250946000000024"_s, QString(), u"100.00"_s},
        {7, u"11002"_s, card, bank, u"100.004"_s}, // repeats 3: the same stored amount
        {8, u"11001"_s, card, bank, u"100.00"_s},  // repeats 1 again
        {9, u"11002"_s, badCard, bank, u"5.00"_s}, // repeats 5
    };
    const InstructionReview review = ReviewInstructions(list);
    EXPECT_EQ(review.repeats, (QList<QList<int>>{{1, 4, 8}, {3, 7}, {5, 9}}));
    EXPECT_EQ(review.cardFaults, (QList<int>{5, 9}));
    EXPECT_EQ(review.clearingFaults, (QList<int>{4}));
    EXPECT_EQ(InstructionReviewText(review, u"付款账号、收款账号、金额相同"_s),
              u"以下指令请核对:\n"
              u"重复指令(付款账号、收款账号、金额相同),序号:1与4与8,3与7,5与9\n"
              u"卡号校验位不符,序号:5,9\n"
              u"联行号校验位不符,序号:4\n"
              u"是否仍要生成上传文件?"_s);

    EXPECT_TRUE(ReviewInstructions({list[0], list[1], list[2]}).isEmpty());

    // A long list: the groups found among thousands of distinct instructions, in order.
    QList<InstructionNumbers> many;
    for (int i = 1; i <= 5000; ++i)
        many.append({i, u"11001"_s, card, bank, u"%1.00"_s.arg(i % 1700 == 0 ? 7 : i)});
    EXPECT_EQ(ReviewInstructions(many).repeats, (QList<QList<int>>{{7, 1700, 3400}}));
}

TEST(NumberChecks, ReviewTextNamesTwentyNumbersOfEachLine) {
    InstructionReview review;
    for (int n = 1; n <= 12; ++n)
        review.repeats.append({n, n + 100});
    for (int n = 1; n <= 25; ++n)
        review.clearingFaults.append(n);
    EXPECT_EQ(InstructionReviewText(review, u"收款账号、金额相同"_s),
              u"以下指令请核对:\n"
              u"重复指令(收款账号、金额相同),序号:1与101,2与102,3与103,4与104,5与105,6与106,"
              u"7与107,8与108,9与109,10与110,…\n"
              u"联行号校验位不符,序号:1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,…\n"
              u"是否仍要生成上传文件?"_s);
    EXPECT_EQ(RowNumbersLine(u"x"_s, {}), u"x:"_s);
    EXPECT_EQ(RowNumbersLine(u"x"_s, {3, 4}), u"x:3,4"_s);
}

} // namespace
