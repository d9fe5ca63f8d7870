#include "CheckAmountEdit.h"
#include "PayrollTestSupport.h"

#include <QDialog>
#include <QLabel>
#include <QLineEdit>

using namespace Qt::StringLiterals;

namespace {

const QString kDigitsOnly = u"金额只能是数字"_s;
const QString kNoLeadingPoint = u"金额第一位不能为\".\""_s;

// An amount field and its words label in a dialog, as the entry and edit dialogs have them.
struct AmountField {
    QDialog dialog;
    QLineEdit *field = new QLineEdit(&dialog);
    QLabel *label = new QLabel(&dialog);
    CheckAmountEdit *check = new CheckAmountEdit(field, label);
};

struct TypingCase {
    const char *name;
    QString typed;  // typed key by key
    QString pasted; // then, if not empty, put into the field at once
    QString field;  // what the field holds afterwards
    QString remembered;
    QString words;
    QStringList messages;
};

// A case is named by what it types, not by the bytes of the object.
void PrintTo(const TypingCase &c, std::ostream *os) {
    *os << c.name << " (typed \"" << c.typed.toStdString() << '"';
    if (!c.pasted.isEmpty())
        *os << ", pasted \"" << c.pasted.toStdString() << '"';
    *os << ')';
}

class CheckAmountEditTyping : public testing::TestWithParam<TypingCase> {};

TEST_P(CheckAmountEditTyping, AcceptsOrRestores) {
    const TypingCase &c = GetParam();
    ScriptedToolkit ui;
    ui.answerMessages(static_cast<int>(c.messages.size()));
    AmountField amount;
    QTest::keyClicks(amount.field, c.typed);
    if (!c.pasted.isEmpty())
        amount.field->setText(c.pasted);
    EXPECT_EQ(amount.field->text(), c.field);
    EXPECT_EQ(amount.check->remembered(), c.remembered);
    EXPECT_EQ(amount.label->text(), c.words);
    EXPECT_EQ(ui.messages(), c.messages);
    for (const auto &prompt : ui.prompts()) {
        EXPECT_EQ(prompt.caption, Caption::empty());
        EXPECT_EQ(prompt.owner, &amount.dialog);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Amounts, CheckAmountEditTyping,
    testing::Values(
        TypingCase{"Digits",
                   u"1234567.80"_s,
                   {},
                   u"1234567.80"_s,
                   u"1234567.80"_s,
                   u"壹佰贰拾叁万肆仟伍佰陆拾柒元捌角"_s,
                   {}},
        TypingCase{"TrailingPoint", u"12."_s, {}, u"12."_s, u"12."_s, u"拾贰元"_s, {}},
        TypingCase{"MoreThanTwoDecimals",
                   u"12.345"_s,
                   {},
                   u"12.345"_s,
                   u"12.345"_s,
                   u"拾贰元叁角肆分"_s,
                   {}},
        TypingCase{"LonePointEmptiesTheField", u"."_s, {}, {}, {}, {}, {kNoLeadingPoint}},
        TypingCase{"LetterGoesBack", u"12a"_s, {}, u"12"_s, u"12"_s, u"拾贰元"_s, {kDigitsOnly}},
        TypingCase{"SecondPointGoesBack",
                   u"1.2.3"_s,
                   {},
                   u"1.23"_s,
                   u"1.23"_s,
                   u"壹元贰角叁分"_s,
                   {kDigitsOnly}},
        TypingCase{"MinusGoesBack", u"5-"_s, {}, u"5"_s, u"5"_s, u"伍元"_s, {kDigitsOnly}},
        // Thirty digits are accepted here (the confirm step refuses them); the label cannot name
        // them and stays empty.
        TypingCase{
            "ThirtyDigits", QString(30, u'9'), {}, QString(30, u'9'), QString(30, u'9'), {}, {}},
        // Pasted or inserted text is examined as a whole, not only its last character.
        TypingCase{
            "PastedLetterInside", u"12"_s, u"1a2"_s, u"12"_s, u"12"_s, u"拾贰元"_s, {kDigitsOnly}},
        TypingCase{
            "PastedLeadingPoint", u"3"_s, u".5"_s, u"3"_s, u"3"_s, u"叁元"_s, {kNoLeadingPoint}},
        TypingCase{"PastedNumber", u"3"_s, u"0.05"_s, u"0.05"_s, u"0.05"_s, u"伍分"_s, {}}),
    [](const testing::TestParamInfo<TypingCase> &info) { return info.param.name; });

TEST(CheckAmountEdit, EmptiedFieldEmptiesTheWordsAndForgetsTheAmount) {
    ScriptedToolkit ui;
    AmountField amount;
    QTest::keyClicks(amount.field, u"1234.56"_s);
    EXPECT_EQ(amount.label->text(), u"壹仟贰佰叁拾肆元伍角陆分"_s);
    amount.field->selectAll();
    QTest::keyClick(amount.field, Qt::Key_Delete);
    EXPECT_EQ(amount.field->text(), QString());
    EXPECT_EQ(amount.check->remembered(), QString());
    EXPECT_EQ(amount.label->text(), QString());

    QTest::keyClicks(amount.field, u"15"_s);
    amount.check->clear();
    EXPECT_EQ(amount.field->text(), QString());
    EXPECT_EQ(amount.label->text(), QString());
    EXPECT_TRUE(ui.prompts().isEmpty());
}

} // namespace
