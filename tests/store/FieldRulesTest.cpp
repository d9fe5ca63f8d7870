#include "FieldRules.h"
#include "LocalStore.h"
#include "Statements.h"
#include "TempStore.h"

#include <QRegularExpression>
#include <gtest/gtest.h>
#include <random>

using namespace Qt::StringLiterals;

namespace {

TEST(FieldRules, IsAllDigits) {
    struct Case {
        QString text;
        bool expected;
    };
    for (const Case &c : {Case{"", false}, Case{"0012", true}, Case{"12 3", false},
                          Case{"-12", false}, Case{"1.2", false}, Case{u"１２"_s, false},
                          Case{u"١٢"_s, false}, Case{QString(300, u'9'), true}})
        EXPECT_EQ(IsAllDigits(c.text), c.expected) << c.text.toStdString();
}

TEST(FieldRules, HasNoSpecialChars) {
    struct Case {
        QString text;
        bool expected;
    };
    for (const Case &c :
         {Case{"", false}, Case{u"工资"_s, true}, Case{"AB CD", false}, Case{"A-1", false},
          Case{u"公司（北京）"_s, true}, Case{QString(500, u'名'), true}, Case{"tab\there", true},
          Case{u"全角，逗号"_s, true}, Case{"a~", false}, Case{"{", false}})
        EXPECT_EQ(HasNoSpecialChars(c.text), c.expected) << c.text.toStdString();
    // Every one of the 32 ASCII punctuation characters is refused, nothing else in ASCII is.
    int refused = 0;
    for (char16_t c = 33; c < 127; ++c) {
        if (!HasNoSpecialChars(QString(QChar(c)) + u"x"_s))
            ++refused;
    }
    EXPECT_EQ(refused, 32);
}

TEST(FieldRules, DigitsOnlyAndSplitText) {
    EXPECT_EQ(DigitsOnly("a1b2-3 \xe4\xb8\x80"
                         "4"),
              QByteArray("1234"));
    EXPECT_EQ(DigitsOnly(""), QByteArray());
    const auto pieces = SplitText("a,,b,", ',');
    EXPECT_EQ(pieces, (std::map<int, QByteArray>{{1, "a"}, {2, ""}, {3, "b"}, {4, ""}}));
    EXPECT_EQ(SplitText("", ','), (std::map<int, QByteArray>{{1, ""}}));
    EXPECT_EQ(SplitText("102,102,1000,name,", ',').size(), 5u);
}

TEST(FieldRules, RowHelpersGiveEmptyResultsOutOfRange) {
    const RowList row{"a", "b", "c"};
    EXPECT_EQ(RowAt(row, 2), u"c"_s);
    EXPECT_EQ(RowAt(row, 3), QString());
    EXPECT_EQ(RowAt(row, -1), QString());
    const RowSet rows{{"1", "x"}, {"2", "y"}, {"1", "z"}, {"3"}};
    EXPECT_EQ(RowByIndex(rows, 1), (RowList{"2", "y"}));
    EXPECT_EQ(RowByIndex(rows, 4), RowList());
    EXPECT_EQ(RowByIndex(rows, -1), RowList());
    EXPECT_EQ(FindRow(rows, 0, "1"), (RowList{"1", "x"})); // the first match
    EXPECT_EQ(FindRow(rows, 1, "Y"), RowList());           // case-sensitive
    EXPECT_EQ(FindRow(rows, 1, ""), (RowList{"3"}));       // a short row's missing cell is ""
    EXPECT_EQ(FindRow(rows, 5, "1"), RowList());
}

TEST(FieldRules, MakeSerialNoShape) {
    const QString first = MakeSerialNo();
    const QString second = MakeSerialNo();
    const QRegularExpression shape("^\\d{14}\\d{1,5}\\d{5}$");
    EXPECT_TRUE(shape.match(first).hasMatch()) << first.toStdString();
    EXPECT_TRUE(first.endsWith(u"00000"_s)) << first.toStdString();
    EXPECT_TRUE(second.endsWith(u"00001"_s)) << second.toStdString();
    EXPECT_GE(first.size(), 20);
    EXPECT_LE(first.size(), 24);
    EXPECT_NE(first, second);
    // Within one second the keys share all but the counter.
    for (int tries = 0; tries < 5; ++tries) {
        const QString a = MakeSerialNo();
        const QString b = MakeSerialNo();
        if (a.left(14) == b.left(14)) {
            EXPECT_EQ(a.chopped(5), b.chopped(5));
            EXPECT_EQ(b.right(5).toInt(), a.right(5).toInt() + 1);
            break;
        }
    }
}

// A key that its table already holds is drawn again (the counter moves on, the form stays); keys
// of the other tables do not count. Two program starts within one clock second, as a clock set
// back or a restored copy of the store gives them.
TEST(FieldRules, MakeSerialNoForATableNeverGivesAKeyItHolds) {
    struct Clock {
        Clock() {
            SetSerialNoClockForTests([] { return QDateTime(QDate(2024, 1, 31), QTime(9, 30, 5)); });
        }
        ~Clock() {
            SetSerialNoClockForTests(nullptr);
            RestartSerialCounterForTests();
        }
    } clock;
    const std::pair<KeyedTable, QString> tables[] = {
        {KeyedTable::PayAccountMaintain, u"PayAccountMaintain"_s},
        {KeyedTable::SalaryExpenseMaintenance, u"SalaryExpenseMaintenance"_s},
        {KeyedTable::ReceiptAccountMaintain, u"ReceiptAccountMaintain"_s},
        {KeyedTable::SalaryExpenseFile, u"SalaryExpenseFile"_s},
        {KeyedTable::BatchTransferFile, u"BatchTransferFile"_s},
    };
    TempStore store;
    RestartSerialCounterForTests();
    const QString first = MakeSerialNo(KeyedTable::BatchTransferFile);
    EXPECT_TRUE(QRegularExpression(u"^20240131093005\\d{1,5}00000$"_s).match(first).hasMatch())
        << first.toStdString();
    const QString stem = first.chopped(5);
    for (const auto &[table, name] : tables) {
        SCOPED_TRACE(name.toStdString());
        // The first run made two keys of this table in that second.
        store.exec(u"delete from %1;"_s.arg(name));
        store.exec(u"insert into %1(serseq_no) values('%2'),('%3');"_s.arg(name, stem + u"00000"_s,
                                                                           stem + u"00001"_s));
        RestartSerialCounterForTests();
        EXPECT_EQ(MakeSerialNo(table), stem + u"00002"_s);
        EXPECT_EQ(MakeSerialNo(table), stem + u"00003"_s);
        store.exec(u"delete from %1;"_s.arg(name));
    }
    // Inside an import's transaction the rows written so far count too.
    {
        StoreTransaction scope;
        ASSERT_TRUE(scope.isOpen());
        ASSERT_EQ(ExecWrite(Sql::PayAccountMaintain::Insert, WriteOp::Add,
                            TableKind::PayAccountMaintain, {{2, stem + u"00000"_s}}),
                  0);
        RestartSerialCounterForTests();
        EXPECT_EQ(MakeSerialNo(KeyedTable::PayAccountMaintain), stem + u"00001"_s);
    }
}

// A store that cannot be read gives the first key drawn rather than waiting on it.
TEST(FieldRules, MakeSerialNoForATableOfAnUnreadableStore) {
    TempStore store(false); // no BankDB.db: the lookup finds no table
    RestartSerialCounterForTests();
    EXPECT_TRUE(MakeSerialNo(KeyedTable::BatchTransferFile).endsWith(u"00000"_s));
    RestartSerialCounterForTests();
}

TEST(FieldRules, SumColumnForms) {
    struct Case {
        RowSet rows;
        QString expected;
    };
    const Case cases[] = {
        {{}, "0.00"},
        {{{"0.10"}, {"0.20"}}, "0.30"},
        {{{"1"}, {"2.5"}, {""}, {"3."}}, "6.50"},
        {{{"12.345"}}, "12.34"}, // not a stored form: read as a number, cut
        {{{"abc"}, {"1.00"}}, "1.00"},
        {{{"-1.00"}, {"3.00"}}, "2.00"},
        {{{"1e2"}}, "100.00"},
        {{{"x", "5.00"}}, "0.00"}, // the column, not the row, is summed
        {{{"99999999.99"}, {"100000000.00"}}, "199999999.99"},
        {{{"0000000000000000000000000001.50"}}, "1.50"}, // too long for cents: read as a number
    };
    for (const Case &c : cases)
        EXPECT_EQ(SumColumn(c.rows, 0), c.expected);
    EXPECT_EQ(SumColumn({{"x", "5.00"}, {"y", "0.01"}}, 1), u"5.01"_s);
}

TEST(FieldRules, SumColumnIsExactWhereDoublesAreNot) {
    // A hundred large amounts, several seeds: the exact sum is the sum of the cents, and for
    // at least one seed the double sum differs from it.
    bool doubleWasWrong = false;
    for (unsigned seed = 1; seed <= 20; ++seed) {
        std::mt19937_64 gen(seed);
        RowSet amounts;
        long long cents = 0;
        double asDouble = 0;
        for (int i = 0; i < 100; ++i) {
            const long long c = static_cast<long long>(gen() % 10000000000ULL) + 1;
            const QString text =
                QString::number(c / 100) + u'.' + QString::number(c % 100).rightJustified(2, u'0');
            amounts.append({text});
            cents += c;
            asDouble += text.toDouble();
        }
        const QString exact = QString::number(cents / 100) + u'.' +
                              QString::number(cents % 100).rightJustified(2, u'0');
        EXPECT_EQ(SumColumn(amounts, 0), exact);
        QString printed = QString::asprintf("%f", asDouble);
        printed = printed.left(printed.indexOf(u'.') + 3);
        doubleWasWrong = doubleWasWrong || printed != exact;
    }
    EXPECT_TRUE(doubleWasWrong);
}

} // namespace
