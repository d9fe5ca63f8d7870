#include "NumberFormat.h"

namespace workbook {

namespace {

bool IsCurrencySymbol(QChar c) {
    switch (c.unicode()) {
    case u'$':
    case u'¥':
    case u'￥':
    case u'€':
    case u'£':
    case u'¢':
    case u'₩':
    case u'₹':
    case u'₽':
    case u'￡':
    case u'￠':
        return true;
    default:
        return false;
    }
}

// Elapsed-time sections keep their letter: [h], [hh], [mm], [ss] and so on.
bool IsElapsedTimeSection(const QString &inner) {
    if (inner.isEmpty())
        return false;
    const QChar first = inner.front().toLower();
    if (first != u'h' && first != u'm' && first != u's')
        return false;
    for (QChar c : inner)
        if (c.toLower() != first)
            return false;
    return true;
}

} // namespace

NumberKind ClassifyFormatCode(const QString &code) {
    bool currency = false;
    bool date = false;
    const qsizetype n = code.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = code[i];
        if (c == u'"') {
            // A quoted literal: it shows text, so its letters are no date parts, but a
            // currency symbol inside it still makes the value a currency amount.
            for (++i; i < n && code[i] != u'"'; ++i)
                currency = currency || IsCurrencySymbol(code[i]);
            continue;
        }
        if (c == u'\\' || c == u'_' || c == u'*') {
            // \x shows x, _x leaves the width of x, *x repeats x.
            if (i + 1 < n)
                currency = currency || (c == u'\\' && IsCurrencySymbol(code[i + 1]));
            ++i;
            continue;
        }
        if (c == u'[') {
            const qsizetype close = code.indexOf(u']', i + 1);
            const QString inner = code.mid(i + 1, close < 0 ? -1 : close - i - 1);
            if (inner.startsWith(u'$')) {
                // A locale tag [$symbol-locale]: a currency tag when it carries a symbol.
                const qsizetype dash = inner.indexOf(u'-');
                if ((dash < 0 ? inner.size() : dash) > 1)
                    currency = true;
            } else if (IsElapsedTimeSection(inner)) {
                date = true;
            }
            if (close < 0)
                break;
            i = close;
            continue;
        }
        if (IsCurrencySymbol(c)) {
            currency = true;
            continue;
        }
        switch (c.toLower().unicode()) {
        case u'y':
        case u'm':
        case u'd':
        case u'h':
        case u's':
            date = true;
            break;
        default:
            break;
        }
    }
    if (date)
        return NumberKind::Date;
    if (currency)
        return NumberKind::Currency;
    return NumberKind::Plain;
}

NumberKind ClassifyFormat(int id, const std::optional<QString> &ownCode) {
    if (ownCode)
        return ClassifyFormatCode(*ownCode);
    if ((id >= 14 && id <= 22) || (id >= 45 && id <= 47))
        return NumberKind::Date;
    // The Chinese-locale built-in date and time formats.
    if ((id >= 27 && id <= 36) || (id >= 50 && id <= 58))
        return NumberKind::Date;
    // The built-in currency formats, and the accounting formats that show a symbol.
    if ((id >= 5 && id <= 8) || id == 42 || id == 44)
        return NumberKind::Currency;
    return NumberKind::Plain;
}

bool FormatTable::Define(int id, const QString &code) {
    if (id < 0 || id > kMaxFormatId || code.size() > kMaxFormatCodeLength)
        return false;
    if (own_.empty())
        own_.assign(size_t(kMaxFormatId) + 1, -1);
    own_[size_t(id)] = int8_t(ClassifyFormatCode(code));
    return true;
}

NumberKind FormatTable::KindOf(int id) const {
    if (id >= 0 && size_t(id) < own_.size() && own_[size_t(id)] >= 0)
        return NumberKind(own_[size_t(id)]);
    return ClassifyFormat(id, std::nullopt);
}

} // namespace workbook
