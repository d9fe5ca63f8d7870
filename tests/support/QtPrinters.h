// Lets gtest print Qt texts and geometry readably in failure messages.
#pragma once

#include <QRect>
#include <QString>
#include <QStringList>
#include <ostream>

// gtest finds these overloads by argument-dependent lookup, so they stay in the global namespace
// beside Qt's types.
inline void PrintTo(const QString &text, std::ostream *os) {
    *os << '"' << text.toStdString() << '"';
}

// The quotes keep an empty list, {}, distinct from a list of one empty text, {""}.
inline void PrintTo(const QStringList &list, std::ostream *os) {
    *os << '{';
    for (qsizetype i = 0; i < list.size(); ++i)
        *os << (i ? ", " : "") << '"' << list[i].toStdString() << '"';
    *os << '}';
}

inline void PrintTo(const QPoint &point, std::ostream *os) {
    *os << '(' << point.x() << ", " << point.y() << ')';
}

inline void PrintTo(const QSize &size, std::ostream *os) {
    *os << size.width() << 'x' << size.height();
}

// Size comes before position: QRect(10, 20, 300, 200) prints as 300x200 at (10, 20).
inline void PrintTo(const QRect &rect, std::ostream *os) {
    *os << rect.width() << 'x' << rect.height() << " at (" << rect.x() << ", " << rect.y() << ')';
}
