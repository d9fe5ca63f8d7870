// Checks of the numbers a payment names, and of instructions that name one payment twice. They
// only warn: the forms ask the clerk whether to go on, and the bank's web banking stays the judge.
//
// - A bank number (联行号, an interbank clearing number) is 12 digits whose last is the ISO 7064
//   MOD 11,10 check digit of the first 11. Any other non-empty text is no clearing number and
//   fails as well; the empty text (an in-bank payee) is not checked.
// - An account number that looks like a bank card of the UnionPay range ("62" and 16 to 19
//   digits in all) must pass the Luhn check. Company account numbers have no public check rule:
//   any other account number passes.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

// The MOD 11,10 check digit (0 to 9) of the first 11 digits of a clearing number, or -1 when
// the text is not exactly 11 ASCII digits.
int ClearingCheckDigit(QStringView first11);
// 12 ASCII digits whose last is the check digit of the first 11.
bool IsValidClearingNumber(QStringView number);

// "62" followed by 14 to 17 further ASCII digits.
bool IsCardLikeNumber(QStringView number);
// The Luhn check over a text of ASCII digits; false for the empty text or any other character.
bool PassesLuhn(QStringView digits);

enum class NumberFault {
    CardCheckDigit,     // a card-like account number fails the Luhn check
    ClearingCheckDigit, // a bank number is no valid clearing number
};

// A card-like account number that fails the Luhn check.
bool AccountNumberFails(QStringView account);
// A non-empty bank number that is no valid clearing number.
bool BankNumberFails(QStringView bankNo);

struct NumberFinding {
    NumberFault fault;
    QString number;
    bool operator==(const NumberFinding &) const = default;
};

// What fails among the numbers of one record: the account numbers first, then the bank numbers,
// each in the order given.
QList<NumberFinding> CheckNumbers(const QStringList &accounts, const QStringList &bankNumbers = {});

// The question before a record with such numbers is stored: one line per finding, what looks
// wrong and the number ("卡号校验位不符:6222..."), then whether to store it anyway. Its caption
// is kNumberQuestionCaption.
QString NumberQuestionText(const QList<NumberFinding> &findings);
inline const QString kNumberQuestionCaption = QStringLiteral("号码校验");

// One instruction of a list as the review before an upload file sees it.
struct InstructionNumbers {
    int number = 0; // the instruction's "序号" in its list
    QString payer;  // payer account number (empty where the list has none)
    QString payee;  // payee account number, checked as an account number
    QString bankNo; // payee's bank number, checked as a bank number (empty: not checked)
    QString amount; // stored amount text
};

// What looks wrong in a list of instructions.
struct InstructionReview {
    // Instructions with the same payer account, payee account and amount (amounts compared by
    // their stored form): the "序号" of each group, the groups in the order of their first member.
    QList<QList<int>> repeats;
    QList<int> cardFaults;     // "序号" of instructions whose payee account fails its check
    QList<int> clearingFaults; // "序号" of instructions whose bank number fails its check

    bool isEmpty() const {
        return repeats.isEmpty() && cardFaults.isEmpty() && clearingFaults.isEmpty();
    }
};

InstructionReview ReviewInstructions(const QList<InstructionNumbers> &instructions);

// How many row numbers a line of a question or summary names; more are shown as "…".
inline constexpr int kRowNumbersShown = 20;

// The question before an upload file is written with what the review found: a line for the
// repeats (`repeatWhat` names what they have in common, e.g. "付款账号、收款账号、金额相同"),
// one for each kind of failing number, each naming the first twenty "序号", then whether to
// write the file anyway.
QString InstructionReviewText(const InstructionReview &review, const QString &repeatWhat);

// "label:3,5,8" with the first twenty numbers and ",…" after them.
QString RowNumbersLine(const QString &label, const QList<int> &numbers);
