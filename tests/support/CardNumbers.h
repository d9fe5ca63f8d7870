// Test support: card numbers that pass the Luhn check, and the same with a wrong check digit.
#pragma once

#include <QString>

// A card number of 18 digits ("6222000011", i in seven digits, the check digit) that passes the
// Luhn check, one for each i.
inline QString CardNumber(int i) {
    const QString digits = QStringLiteral("6222000011%1").arg(i, 7, 10, QChar(u'0'));
    int sum = 0;
    for (qsizetype k = 0; k < digits.size(); ++k) {
        int d = digits[digits.size() - 1 - k].digitValue();
        if (k % 2 == 0)
            d = d * 2 > 9 ? d * 2 - 9 : d * 2;
        sum += d;
    }
    return digits + QString::number((10 - sum % 10) % 10);
}

// The same number with a wrong last digit.
inline QString WrongCheckDigit(const QString &number) {
    return number.chopped(1) + QString::number((number.back().digitValue() + 1) % 10);
}
