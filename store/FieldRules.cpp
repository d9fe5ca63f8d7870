#include "FieldRules.h"

#include "AmountRules.h"
#include "LocalStore.h"
#include "Statements.h"

#include <QDateTime>
#include <cstdint>
#include <optional>
#include <random>

namespace {

// Process-wide, 0 at start, raised by one for every key made.
int serialCounter = 0;
// Where MakeSerialNo reads the time; nullptr: the system clock.
QDateTime (*serialClock)() = nullptr;

// Whether the table holds a record with the key ?1.
const char *keyLookup(KeyedTable table) {
    switch (table) {
    case KeyedTable::PayAccountMaintain:
        return Sql::PayAccountMaintain::SelectKey;
    case KeyedTable::SalaryExpenseMaintenance:
        return Sql::SalaryExpenseMaintenance::SelectKey;
    case KeyedTable::ReceiptAccountMaintain:
        return Sql::ReceiptAccountMaintain::SelectKey;
    case KeyedTable::SalaryExpenseFile:
        return Sql::SalaryExpenseFile::SelectKey;
    case KeyedTable::BatchTransferFile:
        return Sql::BatchTransferFile::SelectKey;
    }
    return nullptr;
}

bool isAsciiDigit(QChar c) {
    return c >= u'0' && c <= u'9';
}

bool isAsciiPunctuation(char16_t c) {
    return (c >= 33 && c <= 47) || (c >= 58 && c <= 64) || (c >= 91 && c <= 96) ||
           (c >= 123 && c <= 126);
}

// The whole cents of a plain decimal ("12", "12.", "12.3", "12.34"), or nothing for any other
// text (a sign, an exponent, more decimals, white space, or too many digits for 64 bits).
std::optional<std::int64_t> plainCents(const QString &text) {
    const qsizetype point = text.indexOf(u'.');
    const QString whole = point < 0 ? text : text.left(point);
    const QString fraction = point < 0 ? QString() : text.mid(point + 1);
    if (whole.isEmpty() || whole.size() > 16 || fraction.size() > 2)
        return std::nullopt;
    std::int64_t cents = 0;
    for (QChar c : whole) {
        if (!isAsciiDigit(c))
            return std::nullopt;
        cents = cents * 10 + (c.unicode() - u'0');
    }
    for (int i = 0; i < 2; ++i) {
        const QChar c = i < fraction.size() ? fraction[i] : QChar(u'0');
        if (!isAsciiDigit(c))
            return std::nullopt;
        cents = cents * 10 + (c.unicode() - u'0');
    }
    return cents;
}

} // namespace

namespace {

// The leading digits of a key made at `now`: its local date and time, then a draw seeded by the
// second.
QString serialPrefix(const QDateTime &now) {
    const QDate d = now.date();
    const QTime t = now.time();
    std::minstd_rand generator(static_cast<std::minstd_rand::result_type>(now.toSecsSinceEpoch()));
    const unsigned drawn = generator() % 10001u;
    return QString::asprintf("%d%02d%02d%02d%02d%02d", d.year(), d.month(), d.day(), t.hour(),
                             t.minute(), t.second()) +
           QString::number(drawn);
}

// The prefix of the system clock's current second, made once a second: an import makes a key for
// every row, and the conversion to local time looks at the system's time zone file each time (a
// system call), which costs far more than the rest of the key.
QString currentPrefix() {
    static qint64 second = -1;
    static QString prefix;
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    if (now != second) {
        prefix = serialPrefix(QDateTime::fromSecsSinceEpoch(now));
        second = now;
    }
    return prefix;
}

// The counter's digits, at least five ("%05d").
QString counterDigits(int counter) {
    return counter >= 0 ? QString::number(counter).rightJustified(5, u'0')
                        : QString::asprintf("%05d", counter);
}

} // namespace

QString MakeSerialNo() {
    // One reading of the clock gives both the digits of the time and the generator's seed.
    const QString prefix = serialClock ? serialPrefix(serialClock()) : currentPrefix();
    return prefix + counterDigits(serialCounter++);
}

QString MakeSerialNo(KeyedTable table) {
    QString key = MakeSerialNo();
    // Every draw moves the counter on, so each key drawn differs from the ones before it and the
    // loop ends before it has drawn more keys than the table holds. The key is digits only: its
    // Latin-1 bytes are its UTF-8 text.
    const auto held = [&] {
        const QByteArray bytes = key.toLatin1();
        const QByteArrayView param(bytes);
        return StoreHoldsUtf8(keyLookup(table), std::span(&param, 1));
    };
    while (held())
        key = MakeSerialNo();
    return key;
}

void SetSerialNoClockForTests(QDateTime (*clock)()) {
    serialClock = clock;
}

void RestartSerialCounterForTests() {
    serialCounter = 0;
}

bool IsAllDigits(const QString &text) {
    if (text.isEmpty())
        return false;
    for (QChar c : text) {
        if (!isAsciiDigit(c))
            return false;
    }
    return true;
}

bool HasNoSpecialChars(const QString &text) {
    if (text.isEmpty())
        return false;
    for (QChar c : text) {
        if (c == u' ' || isAsciiPunctuation(c.unicode()))
            return false;
    }
    return true;
}

QByteArray DigitsOnly(const QByteArray &text) {
    QByteArray digits;
    for (char c : text) {
        if (c >= '0' && c <= '9')
            digits.append(c);
    }
    return digits;
}

std::map<int, QByteArray> SplitText(const QByteArray &text, char delimiter) {
    std::map<int, QByteArray> pieces;
    int number = 1;
    QByteArray current;
    for (char c : text) {
        if (c == delimiter) {
            pieces[number++] = current;
            current.clear();
        } else {
            current.append(c);
        }
    }
    pieces[number] = current;
    return pieces;
}

QString RowAt(const RowList &row, int index) {
    if (index < 0 || index >= row.size())
        return QString();
    return row[index];
}

RowList RowByIndex(const RowSet &rows, int index) {
    if (index < 0 || index >= rows.size())
        return RowList();
    return rows[index];
}

RowList FindRow(const RowSet &rows, int column, const QString &value) {
    for (const RowList &row : rows) {
        if (RowAt(row, column) == value)
            return row;
    }
    return RowList();
}

QString SumColumn(const RowSet &rows, int column) {
    AmountSum sum;
    for (const RowList &row : rows)
        sum.add(RowAt(row, column));
    return sum.text();
}

// Stored amounts are summed exactly in cents. A text of another form is read as a floating-point
// amount, as a typed amount would be, and added to a separate double sum.
void AmountSum::add(const QString &text) {
    if (text.isEmpty())
        return;
    const std::optional<std::int64_t> exact = plainCents(text);
    std::int64_t sum = 0;
    if (exact && !__builtin_add_overflow(cents_, *exact, &sum)) {
        cents_ = sum;
        return;
    }
    other_ += AmountValue(text);
    inexact_ = true;
}

QString AmountSum::text() const {
    if (!inexact_) {
        return QString::number(cents_ / 100) + u'.' +
               QString::number(cents_ % 100).rightJustified(2, u'0');
    }
    return FormatStoredAmount(static_cast<double>(cents_) / 100.0 + other_);
}
