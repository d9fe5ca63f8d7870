/*
 * Checks account and clearing numbers by their check digits and turns what it finds into Chinese
 * question texts for the user. CheckNumbers and NumberQuestionText take a few loose numbers.
 * ReviewInstructions goes through a whole payment list, also gathering repeated payments, and
 * InstructionReviewText words the result. Both paths judge a number by the same AccountNumberFails
 * and BankNumberFails. Nothing is kept between calls, and the functions here only report: saving
 * or generating anyway is left to the answer.
 */
#include "NumberChecks.h"

#include "AmountRules.h"

#include <QHash>

#include <vector>

using namespace Qt::StringLiterals;

namespace {

// Tests the ASCII range because the callers subtract u'0' from each character, which other
// scripts' digits would break. The empty test is needed since all_of holds for an empty range.
bool allAsciiDigits(QStringView text) {
    return !text.isEmpty() &&
           std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

QString faultText(NumberFault fault) {
    return fault == NumberFault::CardCheckDigit ? u"卡号校验位不符"_s : u"联行号校验位不符"_s;
}

} // namespace

// ISO 7064 MOD 11,10: P = 10; for each digit d: S = (P + d) mod 10, 10 where that is 0,
// P = 2S mod 11; the check digit is (11 - P) mod 10.
int ClearingCheckDigit(QStringView first11) {
    if (first11.size() != 11 || !allAsciiDigits(first11))
        return -1;
    // p stays within 1 to 10: s is never 0, so 2s is never a multiple of 11. Eleven zeros take p
    // through 9, 7, 3, 6, 1, 2, 4, 8, 5, 10 and 9, giving check digit (11 - 9) % 10 = 2.
    int p = 10;
    for (const QChar c : first11) {
        int s = (p + (c.unicode() - u'0')) % 10;
        if (s == 0)
            s = 10;
        p = (2 * s) % 11;
    }
    return (11 - p) % 10;
}

bool IsValidClearingNumber(QStringView number) {
    // Covers the last character too: a '/' there would come out as -1 below and could match the
    // failure value of ClearingCheckDigit.
    if (number.size() != 12 || !allAsciiDigits(number))
        return false;
    return ClearingCheckDigit(number.first(11)) == number.back().unicode() - u'0';
}

bool IsCardLikeNumber(QStringView number) {
    return number.size() >= 16 && number.size() <= 19 && number.startsWith(u"62") &&
           allAsciiDigits(number);
}

bool PassesLuhn(QStringView digits) {
    if (!allAsciiDigits(digits))
        return false;
    int sum = 0;
    bool doubled = false; // every second digit from the right, the check digit not
    for (qsizetype i = digits.size() - 1; i >= 0; --i) {
        int d = digits[i].unicode() - u'0';
        if (doubled) {
            d *= 2;
            // Subtracting 9 equals adding the two digits of the product: 7 doubles to 14 and
            // counts as 5. For "18" the 8 counts as it is and the 1 as 2, so the sum 10 passes.
            if (d > 9)
                d -= 9;
        }
        sum += d;
        doubled = !doubled;
    }
    return sum % 10 == 0;
}

// Only card-like numbers are judged; an account of another length or prefix, or an empty one,
// never counts as failing.
bool AccountNumberFails(QStringView account) {
    return IsCardLikeNumber(account) && !PassesLuhn(account);
}

// An empty number is accepted as not given, while one of the wrong length fails.
bool BankNumberFails(QStringView bankNo) {
    return !bankNo.isEmpty() && !IsValidClearingNumber(bankNo);
}

QList<NumberFinding> CheckNumbers(const QStringList &accounts, const QStringList &bankNumbers) {
    QList<NumberFinding> findings;
    for (const QString &account : accounts) {
        if (AccountNumberFails(account))
            findings.append({NumberFault::CardCheckDigit, account});
    }
    for (const QString &bankNo : bankNumbers) {
        if (BankNumberFails(bankNo))
            findings.append({NumberFault::ClearingCheckDigit, bankNo});
    }
    return findings;
}

QString NumberQuestionText(const QList<NumberFinding> &findings) {
    QString text;
    for (const NumberFinding &finding : findings)
        text += faultText(finding.fault) + u':' + finding.number + u'\n';
    return text + u"请核对号码,是否仍要保存?"_s;
}

InstructionReview ReviewInstructions(const QList<InstructionNumbers> &instructions) {
    InstructionReview review;
    // Instructions by what makes them the same payment: payer, payee and the amount in its stored
    // form. An open table of positions in the list (no key texts made: a list of 65,000
    // instructions would take as much memory again); a group's place is that of its first.
    const qsizetype count = instructions.size();
    // Hash and comparison both go through this form, so equal payments always land on the same
    // probe path.
    const auto amountOf = [&](qsizetype i) {
        return FormatStoredAmount(AmountValue(instructions[i].amount));
    };
    const auto hashOf = [&](qsizetype i) {
        const InstructionNumbers &instruction = instructions[i];
        return qHashMulti(0, instruction.payer, instruction.payee, amountOf(i));
    };
    const auto same = [&](qsizetype a, qsizetype b) {
        return instructions[a].payer == instructions[b].payer &&
               instructions[a].payee == instructions[b].payee && amountOf(a) == amountOf(b);
    };
    size_t tableSize = 16;
    // A power of two lets the mask below replace a modulo. At least twice the count keeps half the
    // slots free, so probing always meets an empty one: 9 instructions give 32 slots.
    while (tableSize < size_t(count) * 2)
        tableSize *= 2;
    std::vector<qsizetype> table(tableSize, -1); // the first instruction of a group
    std::vector<qsizetype> firstOf(static_cast<size_t>(count));
    std::vector<int> members(static_cast<size_t>(count),
                             0); // of each group, at its first instruction
    for (qsizetype i = 0; i < count; ++i) {
        size_t slot = hashOf(i) & (tableSize - 1);
        // Steps past slots taken by other payments, wrapping at the end, until it finds this
        // payment's group or a free slot.
        while (table[slot] >= 0 && !same(table[slot], i))
            slot = (slot + 1) & (tableSize - 1);
        if (table[slot] < 0)
            table[slot] = i;
        firstOf[size_t(i)] = table[slot];
        ++members[size_t(table[slot])];
        const InstructionNumbers &instruction = instructions[i];
        if (AccountNumberFails(instruction.payee))
            review.cardFaults.append(instruction.number);
        if (BankNumberFails(instruction.bankNo))
            review.clearingFaults.append(instruction.number);
    }
    // The repeated groups in the order of their first member, each in list order.
    std::vector<qsizetype> groupAt(static_cast<size_t>(count), -1);
    for (qsizetype i = 0; i < count; ++i) {
        const qsizetype first = firstOf[size_t(i)];
        if (members[size_t(first)] < 2)
            continue;
        // A group is opened when its first member comes by, so payments A, B, A, B, A numbered 1
        // to 5 give the groups 1, 3, 5 and 2, 4.
        if (groupAt[size_t(first)] < 0) {
            groupAt[size_t(first)] = review.repeats.size();
            review.repeats.append(QList<int>());
            review.repeats.last().reserve(members[size_t(first)]);
        }
        review.repeats[groupAt[size_t(first)]].append(instructions[i].number);
    }
    return review;
}

QString RowNumbersLine(const QString &label, const QList<int> &numbers) {
    QStringList shown;
    // QList::first must not be asked for more elements than the list has, hence the minimum.
    for (const int number : numbers.first(std::min<qsizetype>(numbers.size(), kRowNumbersShown)))
        shown.append(QString::number(number));
    if (numbers.size() > kRowNumbersShown)
        shown.append(u"…"_s);
    return label + u':' + shown.join(u',');
}

QString InstructionReviewText(const InstructionReview &review, const QString &repeatWhat) {
    QStringList lines{u"以下指令请核对:"_s};
    if (!review.repeats.isEmpty()) {
        // Each group as "1与3", the groups apart by commas; twenty numbers at most.
        QStringList groups;
        int left = kRowNumbersShown;
        bool cut = false;
        for (const QList<int> &group : review.repeats) {
            if (left <= 0) {
                cut = true;
                break;
            }
            QStringList members;
            for (const int number : group) {
                // The limit counts numbers across all groups, so a group can be cut in its middle;
                // the members already taken are still shown. If the limit is used up exactly by
                // the last group, no ellipsis follows.
                if (left-- <= 0) {
                    cut = true;
                    break;
                }
                members.append(QString::number(number));
            }
            groups.append(members.join(u'与'));
        }
        if (cut)
            groups.append(u"…"_s);
        lines.append(u"重复指令(%1),序号:"_s.arg(repeatWhat) + groups.join(u','));
    }
    if (!review.cardFaults.isEmpty())
        lines.append(RowNumbersLine(u"卡号校验位不符,序号"_s, review.cardFaults));
    if (!review.clearingFaults.isEmpty())
        lines.append(RowNumbersLine(u"联行号校验位不符,序号"_s, review.clearingFaults));
    lines.append(u"是否仍要生成上传文件?"_s);
    return lines.join(u'\n');
}
