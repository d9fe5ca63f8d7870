// The bank lookup over a delivered store: its own directory rows are added per test (the
// delivered starter directory is used where a test says so).
#include "BankLookupScript.h"
#include "CBankFilterDlg.h"
#include "QtPrinters.h"
#include "ScriptedToolkit.h"
#include "TempStore.h"

#include <QHeaderView>
#include <QLabel>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Tests choose combo entries by these texts, so they must equal the delivered names to the letter.
// The codes beside them are what a bank row has to carry to be found: a row with type 102 and city
// 1000 answers to kIcbc and kBeijing.
const QString kIcbc = u"中国工商银行"_s; // category 102
const QString kCcb = u"中国建设银行"_s;  // category 105
const QString kBeijing = u"北京市"_s;    // province 10, city 1000
const QString kHebei = u"河北省"_s;      // province 12
const QString kEmptyChoice = u"开户行或城市为空，请选择!"_s;

// Makes an SQL literal: each single quote is doubled before the text is wrapped, so O'Brien
// becomes 'O''Brien'. Without the doubling, the quote in such a name would end the literal early
// and break the insert.
QString Quoted(const QString &text) {
    return u'\'' + QString(text).replace(u'\'', u"''"_s) + u'\'';
}

// GoogleTest builds a new fixture for each test, so rows added, tables dropped and answers queued
// in one test do not reach the next. A Lookup is made in the test body and therefore ends before
// the store and the toolkit.
class BankLookup : public testing::Test {
protected:
    TempStore store;
    ScriptedToolkit ui;

    // A directory of the test's own, unless the test asks for the delivered one.
    void clearDirectory() { store.exec(u"delete from UnionPayBankInf;"_s); }
    // Values go in by column position: number, type, city code, name, and an empty last field.
    // Tests expect results in the order of these calls.
    void addBank(const QString &no, const QString &type, const QString &city, const QString &name) {
        store.exec(u"insert into UnionPayBankInf values(%1,%2,%3,%4,'');"_s.arg(
            Quoted(no), Quoted(type), Quoted(city), Quoted(name)));
    }
    // Takes the first field of each row in the order the query returns them. Comparing that with a
    // combo's items therefore checks their order as well as their texts.
    QStringList column(const QString &sql) const {
        QStringList values;
        for (const QStringList &row : store.rows(sql))
            values.append(row.value(0));
        return values;
    }
};

// One open lookup and its widgets.
struct Lookup {
    CBankFilterDlg dialog;
    QComboBox *category, *province, *city;
    QLineEdit *keyword;
    QTableWidget *list;
    QPushButton *ok, *cancel;

    // The dialog is already constructed when this body runs, so a test must put its categories,
    // provinces and cities into the store before it makes a Lookup. Showing the dialog comes first
    // because the mouse clicks need visible, laid out cells. The widgets found belong to the
    // dialog.
    Lookup() {
        dialog.show();
        category = find<QComboBox>("categoryCombo");
        province = find<QComboBox>("provinceCombo");
        city = find<QComboBox>("cityCombo");
        keyword = find<QLineEdit>("keywordEdit");
        list = find<QTableWidget>("resultList");
        ok = find<QPushButton>("okButton");
        cancel = find<QPushButton>("cancelButton");
    }
    template <typename T> T *find(const char *name) {
        T *widget = dialog.findChild<T *>(QString::fromLatin1(name));
        // EXPECT is used because GoogleTest's ASSERT macros return without a value, which a
        // function returning a pointer cannot do. The failure names the widget that was not found.
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
    // The order matters: choosing the province fills the city combo, and choosing the city starts
    // the search, which is refused while no category is chosen. A keyword has to be set before
    // this call to count in that search.
    void choose(const QString &categoryText, const QString &provinceText, const QString &cityText) {
        EXPECT_TRUE(ChooseEntry(category, categoryText)) << categoryText.toStdString();
        EXPECT_TRUE(ChooseEntry(province, provinceText)) << provinceText.toStdString();
        EXPECT_TRUE(ChooseEntry(city, cityText)) << cityText.toStdString();
    }
    QList<QStringList> rows() { return BankResultRows(dialog); }
    QStringList bankNos() {
        QStringList numbers;
        // Field 0 is the running number shown in the list; the bank number is field 1.
        for (const QStringList &row : rows())
            numbers.append(row.value(1));
        return numbers;
    }
    QStringList items(QComboBox *combo) const {
        QStringList texts;
        for (int i = 0; i < combo->count(); ++i)
            texts.append(combo->itemText(i));
        return texts;
    }
    void clickRow(int row) {
        // Item views take mouse events on their viewport, and visualRect() gives viewport
        // coordinates. The index names the logical column, so the click still lands on the bank
        // number after columns have been moved on screen.
        const QRect cell = list->visualRect(list->model()->index(row, 1));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, cell.center());
    }
};

TEST_F(BankLookup, OpensWithTheDeliveredCategoriesAndProvincesAndNoCity) {
    Lookup w;
    EXPECT_EQ(w.dialog.windowTitle(), u"收款账户选择"_s);
    EXPECT_EQ(w.items(w.category), column(u"select name from BankType;"_s));
    EXPECT_EQ(w.items(w.province), column(u"select name from ProvinceInfo;"_s));
    // Keeps the comparisons above from passing on an empty category list.
    EXPECT_GT(w.category->count(), 50);
    EXPECT_EQ(w.category->currentIndex(), -1);
    EXPECT_EQ(w.province->currentIndex(), -1);
    EXPECT_EQ(w.city->count(), 0);
    EXPECT_EQ(w.list->rowCount(), 0);
    QStringList headers;
    for (int c = 0; c < w.list->columnCount(); ++c)
        headers.append(w.list->horizontalHeaderItem(c)->text());
    EXPECT_EQ(headers, (QStringList{u"序号"_s, u"开户行账号"_s, u"开户行名称"_s}));
    EXPECT_TRUE(w.list->horizontalHeader()->sectionsMovable());
    EXPECT_EQ(w.list->selectionMode(), QAbstractItemView::SingleSelection);
    EXPECT_EQ(w.keyword->maxLength(), 10);
    EXPECT_TRUE(w.ok->isEnabled());
    EXPECT_EQ(w.ok->text(), u"确定"_s);
    EXPECT_EQ(w.cancel->text(), u"退出"_s);
    EXPECT_NE(w.dialog.findChild<QLabel *>(u"hintLabel"_s), nullptr);
    EXPECT_EQ(w.dialog.findChild<QLabel *>(u"hintLabel"_s)->text(),
              u"关键字：分行   支行   分理处   存蓄所"_s);
}

TEST_F(BankLookup, ChoosingACitySearchesTheDeliveredDirectoryNumberedFromOne) {
    Lookup w;
    ChooseEntry(w.category, kIcbc);
    // A choice by keyboard counts like one by mouse: the first province is Beijing.
    w.province->setFocus();
    QTest::keyClick(w.province, Qt::Key_Down);
    ASSERT_EQ(w.province->currentText(), kBeijing);
    EXPECT_EQ(w.items(w.city), QStringList{kBeijing});
    // Choosing a province fills the city combo but does not search yet.
    EXPECT_EQ(w.list->rowCount(), 0);
    ChooseEntry(w.city, kBeijing);

    const QList<QStringList> banks = store.rows(u"select BANKNO,BANKNAME from UnionPayBankInf "
                                                u"where BANKTYPE='102' and CITYCODE='1000';"_s);
    // The count pins the delivered data: these rows are also what makes the list long enough for
    // the scroll bar expected below.
    ASSERT_EQ(banks.size(), 22);
    QList<QStringList> expected;
    for (int i = 0; i < banks.size(); ++i)
        expected.append(QStringList{QString::number(i + 1)} + banks[i]);
    EXPECT_EQ(w.rows(), expected);
    // The name column fills the rest of the list, beside its scroll bar.
    QCoreApplication::processEvents();
    const QHeaderView *header = w.list->horizontalHeader();
    EXPECT_TRUE(w.list->verticalScrollBar()->isVisible());
    EXPECT_EQ(header->sectionSize(0), 50);
    EXPECT_GE(header->sectionSize(1), w.list->fontMetrics().horizontalAdvance(banks[0][0]));
    // length() is the sum of all sections, and the viewport excludes the scroll bar. Equality
    // means the fixed 50 pixels, the number column and the name column fill the width exactly,
    // with nothing to scroll sideways.
    EXPECT_EQ(header->length(), w.list->viewport()->width());

    // Another province lists its own cities in load order and leaves the result alone.
    ChooseEntry(w.province, kHebei);
    EXPECT_EQ(w.items(w.city), column(u"select name from CityInfo where province_code='12';"_s));
    EXPECT_EQ(w.city->currentIndex(), -1);
    EXPECT_EQ(w.rows(), expected);
}

TEST_F(BankLookup, OnlyChoosingACityAgainRunsTheSearchAgain) {
    clearDirectory();
    addBank(u"102100000001"_s, u"102"_s, u"1000"_s, u"工行北京望京支行"_s);
    addBank(u"102100000002"_s, u"102"_s, u"1000"_s, u"工行北京分行营业部"_s);
    addBank(u"105100000001"_s, u"105"_s, u"1000"_s, u"建行北京望京支行"_s);
    // Has the category chosen later but another city, and its name lacks the keyword, so it must
    // not appear in any result here.
    addBank(u"105110000001"_s, u"105"_s, u"1100"_s, u"建行天津分行"_s);
    Lookup w;
    w.choose(kIcbc, kBeijing, kBeijing);
    const QStringList first{u"102100000001"_s, u"102100000002"_s};
    EXPECT_EQ(w.bankNos(), first);

    w.keyword->setText(u"望京"_s);
    ChooseEntry(w.category, kCcb);
    ChooseEntry(w.province, u"天津市"_s);
    EXPECT_EQ(w.bankNos(), first);

    // The same city chosen again searches with the new category and keyword.
    ChooseEntry(w.province, kBeijing);
    ChooseEntry(w.city, kBeijing);
    // Of the two banks in category 105 only this one has city code 1000 and 望京 in its name.
    // Tianjin had replaced the city entries, which is why Beijing had to be chosen as province
    // again first.
    EXPECT_EQ(w.bankNos(), QStringList{u"105100000001"_s});
    EXPECT_EQ(w.rows().value(0).value(0), u"1"_s);
    EXPECT_TRUE(ui.messages().isEmpty());
}

TEST_F(BankLookup, KeywordIsPartOfTheNameWithItsLikeWildcards) {
    clearDirectory();
    const QStringList names{u"工行北京望京支行"_s, u"工行北京分行营业部"_s,
                            u"工行北京中关村分理处"_s, u"工行北京ABC储蓄所"_s,
                            u"工行北京O'Brien支行"_s};
    for (int i = 0; i < names.size(); ++i)
        addBank(u"10210000000%1"_s.arg(i + 1), u"102"_s, u"1000"_s, names[i]);
    // Matches some keywords by name but lies in another city. If the city condition were lost, it
    // would show up as an additional "1" in those cases.
    addBank(u"102110000001"_s, u"102"_s, u"1100"_s, u"工行天津望京支行"_s);

    struct Case {
        QString keyword;
        QStringList banks; // the last digit of each bank number found
    };
    // The keyword may match anywhere in the name. In 望_支 the underscore stands for 京, and in 中__分
    // the two stand for 关村. The case made of quotes must be taken as plain text: read as part of
    // the statement it could match every bank, while as text it matches none.
    const QList<Case> cases = {
        {u""_s, {u"1"_s, u"2"_s, u"3"_s, u"4"_s, u"5"_s}},
        {u"分行"_s, {u"2"_s}},
        {u"支行"_s, {u"1"_s, u"5"_s}},
        {u"%"_s, {u"1"_s, u"2"_s, u"3"_s, u"4"_s, u"5"_s}},
        {u"北京%支行"_s, {u"1"_s, u"5"_s}},
        {u"望_支"_s, {u"1"_s}},
        {u"中__分"_s, {u"3"_s}},
        {u"abc"_s, {u"4"_s}}, // LIKE ignores the case of ASCII letters
        {u"O'Brien"_s, {u"5"_s}},
        {u"' or ''='"_s, {}},
        {u"不存在"_s, {}},
    };
    Lookup w;
    w.choose(kIcbc, kBeijing, kBeijing);
    // One dialog serves all cases, so each search must also clear away the rows of the one before.
    // Choosing the same city again is what starts it.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.keyword.toStdString());
        w.keyword->setText(c.keyword);
        ChooseEntry(w.city, kBeijing);
        QStringList found;
        for (const QString &no : w.bankNos())
            found.append(no.right(1));
        EXPECT_EQ(found, c.banks);
        for (int row = 0; row < w.list->rowCount(); ++row)
            EXPECT_EQ(w.rows()[row].value(0), QString::number(row + 1));
    }
    EXPECT_TRUE(ui.messages().isEmpty()); // no message, also when nothing matches

    // Ten characters are the most the keyword takes.
    w.keyword->clear();
    QTest::keyClicks(w.keyword, u"ABCDEFGHIJKL"_s);
    EXPECT_EQ(w.keyword->text(), u"ABCDEFGHIJ"_s);
}

TEST_F(BankLookup, AMissingCategoryOrCityCodeIsRefusedWithAnEmptyList) {
    // The city without a code is put under province 10 so that it is listed together with Beijing.
    store.exec(u"insert into BankType values('', '无代码银行');"
               u"insert into CityInfo values('', '10', '无代码市');"_s);
    clearDirectory();
    addBank(u"102100000001"_s, u"102"_s, u"1000"_s, u"工行北京望京支行"_s);
    // Its empty city code would match the city without a code. If that choice were searched
    // instead of refused, this bank would appear and the check for an empty list would fail.
    addBank(u"102100000002"_s, u"102"_s, u""_s, u"工行无城市支行"_s);
    Lookup w;

    // A city before any category.
    ChooseEntry(w.province, kBeijing);
    // The answer is queued before the choice that brings up the message, here and below.
    ui.answerMessage();
    ChooseEntry(w.city, kBeijing);
    EXPECT_EQ(ui.lastMessage().text, kEmptyChoice);
    EXPECT_EQ(ui.lastMessage().caption, Caption::none());
    EXPECT_EQ(ui.lastMessage().buttons, MessageButtons::Ok);
    EXPECT_EQ(w.list->rowCount(), 0);

    // A city without a code empties the list of the search before.
    ChooseEntry(w.category, kIcbc);
    ChooseEntry(w.city, kBeijing);
    // The list must hold a row at this point, or the check that the refusal empties it would prove
    // nothing.
    ASSERT_EQ(w.list->rowCount(), 1);
    ui.answerMessage();
    ChooseEntry(w.city, u"无代码市"_s);
    EXPECT_EQ(ui.lastMessage().text, kEmptyChoice);
    EXPECT_EQ(w.list->rowCount(), 0);

    // A category without a code.
    ChooseEntry(w.category, u"无代码银行"_s);
    ui.answerMessage();
    ChooseEntry(w.city, kBeijing);
    EXPECT_EQ(ui.lastMessage().text, kEmptyChoice);
    EXPECT_EQ(w.list->rowCount(), 0);
    // Three refusals; the successful search between them showed no message.
    EXPECT_EQ(ui.messages().size(), 3);
}

TEST_F(BankLookup, CodesAreSearchedByTheirDigitsAlone) {
    // Reduced to their digits, ' 9x8 ' becomes 98, 'A9-901' becomes 9901 and 'ABC' becomes empty.
    store.exec(u"insert into BankType values(' 9x8 ', '字母代码银行');"
               u"insert into ProvinceInfo values(' 97 ', '空白代码省');"
               u"insert into CityInfo values('A9-901', ' 97 ', '字母代码市');"
               u"insert into CityInfo values('ABC', '97', '无数字市');"_s);
    clearDirectory();
    addBank(u"900000000001"_s, u"98"_s, u"9901"_s, u"甲银行"_s);
    addBank(u"900000000002"_s, u"98"_s, u""_s, u"乙银行"_s);
    addBank(u"900000000003"_s, u"98"_s, u"ABC"_s, u"丙银行"_s);
    // Carries the codes exactly as the reference tables spell them and still must not be found:
    // only the chosen codes are reduced to digits, while the bank's own columns are compared as
    // stored.
    addBank(u"900000000004"_s, u" 9x8 "_s, u"A9-901"_s, u"丁银行"_s);
    Lookup w;
    ChooseEntry(w.category, u"字母代码银行"_s);
    ChooseEntry(w.province, u"空白代码省"_s);
    // One city stores its province code with blanks and the other without, yet both are listed
    // under the province.
    EXPECT_EQ(w.items(w.city), (QStringList{u"字母代码市"_s, u"无数字市"_s}));
    ChooseEntry(w.city, u"字母代码市"_s);
    EXPECT_EQ(w.rows(), (QList<QStringList>{{u"1"_s, u"900000000001"_s, u"甲银行"_s}}));
    // A code without digits is searched as the empty code.
    ChooseEntry(w.city, u"无数字市"_s);
    // Unlike a city whose stored code is empty, which is refused, this one has a code, so the
    // search runs and finds the bank with the empty city code.
    EXPECT_EQ(w.rows(), (QList<QStringList>{{u"1"_s, u"900000000002"_s, u"乙银行"_s}}));
}

TEST_F(BankLookup, TwoCitiesOfOneNameEachSearchTheirOwnCode) {
    // The delivered reference data lists 雄县 of Hebei twice, under 1364 and 1510.
    ASSERT_EQ(column(u"select code from CityInfo where province_code='12' and name='雄县';"_s),
              (QStringList{u"1364"_s, u"1510"_s}));
    clearDirectory();
    addBank(u"102136400001"_s, u"102"_s, u"1364"_s, u"工行雄县支行"_s);
    addBank(u"102151000001"_s, u"102"_s, u"1510"_s, u"工行雄安支行"_s);
    Lookup w;
    ChooseEntry(w.category, kIcbc);
    ChooseEntry(w.province, kHebei);
    QList<int> entries;
    for (int i = 0; i < w.city->count(); ++i) {
        // Both entries show the same text, so only their positions tell them apart.
        if (w.city->itemText(i) == u"雄县"_s)
            entries.append(i);
    }
    ASSERT_EQ(entries.size(), 2);
    w.city->setCurrentIndex(entries[0]);
    // setCurrentIndex() does not emit activated(), which Qt keeps for a choice made by the user,
    // so the test emits it itself.
    emit w.city->activated(entries[0]);
    EXPECT_EQ(w.bankNos(), QStringList{u"102136400001"_s});
    w.city->setCurrentIndex(entries[1]);
    emit w.city->activated(entries[1]);
    EXPECT_EQ(w.bankNos(), QStringList{u"102151000001"_s});
}

TEST_F(BankLookup, TheLastSelectedRowIsTheResultAndOkFollowsTheSelection) {
    clearDirectory();
    addBank(u"102100000001"_s, u"102"_s, u"1000"_s, u"工行北京望京支行"_s);
    addBank(u"102100000002"_s, u"102"_s, u"1000"_s, u"工行北京分行营业部"_s);
    addBank(u"102100000003"_s, u"102"_s, u"1000"_s, u"工行北京中关村分理处"_s);
    Lookup w;
    w.choose(kIcbc, kBeijing, kBeijing);
    EXPECT_TRUE(w.ok->isEnabled()); // no selection change yet
    EXPECT_EQ(w.dialog.SelectedBankNo(), QString());

    w.clickRow(1);
    EXPECT_TRUE(w.ok->isEnabled());
    EXPECT_EQ(w.dialog.SelectedBankNo(), u"102100000002"_s);
    EXPECT_EQ(w.dialog.SelectedBankName(), u"工行北京分行营业部"_s);

    // A double click only selects.
    const QRect cell = w.list->visualRect(w.list->model()->index(2, 2));
    QTest::mouseDClick(w.list->viewport(), Qt::LeftButton, {}, cell.center());
    EXPECT_TRUE(w.dialog.isVisible());
    EXPECT_EQ(w.dialog.SelectedBankNo(), u"102100000003"_s);
    EXPECT_EQ(w.dialog.SelectedBankName(), u"工行北京中关村分理处"_s);

    // Without a selected row "确定" is disabled (Enter too), the result stays the last one.
    w.list->clearSelection();
    EXPECT_FALSE(w.ok->isEnabled());
    QTest::keyClick(w.keyword, Qt::Key_Return);
    EXPECT_TRUE(w.dialog.isVisible());
    w.clickRow(0);
    ChooseEntry(w.city, kBeijing); // a new search takes the selection with the old rows
    EXPECT_EQ(w.list->rowCount(), 3);
    EXPECT_FALSE(w.ok->isEnabled());
    // The row clicked before the search stays the result although its list row has been replaced.
    EXPECT_EQ(w.dialog.SelectedBankNo(), u"102100000001"_s);
    EXPECT_EQ(w.dialog.SelectedBankName(), u"工行北京望京支行"_s);

    // Header drag and drop moves columns on screen only: the name keeps its width, and the
    // result is still number and name.
    const int nameWidth = w.list->horizontalHeader()->sectionSize(2);
    // moveSection() takes positions on screen, while sectionSize() takes the logical column.
    // Section 2 is therefore still the name after it has moved to the front.
    w.list->horizontalHeader()->moveSection(2, 0);
    EXPECT_EQ(w.list->horizontalHeader()->sectionSize(2), nameWidth);
    w.clickRow(2);
    EXPECT_EQ(w.dialog.SelectedBankNo(), u"102100000003"_s);
    EXPECT_EQ(w.dialog.SelectedBankName(), u"工行北京中关村分理处"_s);
}

TEST_F(BankLookup, EnterAndOkAcceptEscapeCloseAndExitReject) {
    clearDirectory();
    addBank(u"102100000001"_s, u"102"_s, u"1000"_s, u"工行北京望京支行"_s);
    addBank(u"102100000002"_s, u"102"_s, u"1000"_s, u"工行北京分行营业部"_s);
    struct Case {
        const char *how;
        bool selectRow; // select the second bank first
        std::function<void(Lookup &)> end;
        int result;
    };
    // Accepted does not promise a bank: OK pressed before any selection ends the dialog with an
    // empty number and name, so a caller has to look at the number too.
    const QList<Case> cases = {
        {"确定", true, [](Lookup &w) { w.ok->click(); }, QDialog::Accepted},
        {"确定 before any selection", false, [](Lookup &w) { w.ok->click(); }, QDialog::Accepted},
        {"Enter in the keyword", true,
         [](Lookup &w) { QTest::keyClick(w.keyword, Qt::Key_Return); }, QDialog::Accepted},
        {"Enter in the list", true, [](Lookup &w) { QTest::keyClick(w.list, Qt::Key_Enter); },
         QDialog::Accepted},
        {"退出", true, [](Lookup &w) { w.cancel->click(); }, QDialog::Rejected},
        {"Escape", true, [](Lookup &w) { QTest::keyClick(w.list, Qt::Key_Escape); },
         QDialog::Rejected},
        {"close box", true, [](Lookup &w) { w.dialog.close(); }, QDialog::Rejected},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.how);
        // Each case ends its dialog, so the next one needs a new one.
        Lookup w;
        w.choose(kIcbc, kBeijing, kBeijing);
        if (c.selectRow)
            w.clickRow(1);
        c.end(w);
        // Needed beside the result: Rejected is also what a dialog reports before it has ended.
        EXPECT_FALSE(w.dialog.isVisible());
        EXPECT_EQ(w.dialog.result(), c.result);
        if (c.result == QDialog::Accepted) {
            EXPECT_EQ(w.dialog.SelectedBankNo(), c.selectRow ? u"102100000002"_s : QString());
            EXPECT_EQ(w.dialog.SelectedBankName(),
                      c.selectRow ? u"工行北京分行营业部"_s : QString());
        }
    }
}

// A failed read is told; it never passes for a city without banks or an empty directory.
TEST_F(BankLookup, AStoreThatCannotBeReadGivesEmptyListsAndSaysSo) {
    {
        // Only the bank table goes, so the three combos still fill and the failure comes with the
        // search.
        store.exec(u"drop table UnionPayBankInf;"_s);
        Lookup w;
        ui.answerMessage();
        w.choose(kIcbc, kBeijing, kBeijing);
        EXPECT_EQ(w.list->rowCount(), 0);
        EXPECT_EQ(ui.messages(), QStringList{u"数据读取失败!"_s});
        EXPECT_EQ(ui.lastMessage().caption, Caption::none());
    }
    ui.clearPrompts();
    store.exec(u"drop table BankType; drop table ProvinceInfo; drop table CityInfo;"_s);
    // Queued before the dialog is made, because here opening it already reads the missing tables.
    ui.answerMessage();
    Lookup w;
    EXPECT_EQ(w.category->count(), 0);
    EXPECT_EQ(w.province->count(), 0);
    // Categories and provinces both fail to load, but the user is told once.
    EXPECT_EQ(ui.messages(), QStringList{u"数据读取失败!"_s});
}

// The script that the forms' tests use to run a lookup in one line.
TEST_F(BankLookup, ScriptedLookupPicksByShownTextsOrCancels) {
    // Answers are used in the order queued: the first RunModal() picks, the second cancels. The
    // row 1 counts from zero, so it is the second bank whose name contains 支行.
    ui.answerModal(PickBank(kIcbc, kBeijing, kBeijing, 1, u"支行"_s));
    ui.answerModal(CancelBankLookup());
    const QList<QStringList> banks =
        store.rows(u"select BANKNO,BANKNAME from UnionPayBankInf where BANKTYPE='102' and "
                   u"CITYCODE='1000' and BANKNAME like '%支行%';"_s);
    // banks[1] is read below, so the delivered data must hold at least two matches.
    ASSERT_GE(banks.size(), 2);
    {
        CBankFilterDlg dialog;
        EXPECT_EQ(RunModal(dialog), QDialog::Accepted);
        EXPECT_EQ(dialog.SelectedBankNo(), banks[1].value(0));
        EXPECT_EQ(dialog.SelectedBankName(), banks[1].value(1));
    }
    CBankFilterDlg dialog;
    EXPECT_EQ(RunModal(dialog), QDialog::Rejected);
    // A new dialog starts without a result; nothing remains of the bank picked in the one before.
    EXPECT_EQ(dialog.SelectedBankNo(), QString());
    EXPECT_EQ(ui.prompts().size(), 2);
    EXPECT_EQ(ui.prompts()[0].dialog, u"CBankFilterDlg"_s);
}

} // namespace
