// Test support: the tooltip that a list shows when the mouse rests on one of its cells.
#pragma once

#include <QAbstractItemView>
#include <QCoreApplication>
#include <QHelpEvent>
#include <QString>
#include <QTest>
#include <QToolTip>
#include <gtest/gtest.h>

// The text of the tooltip shown over the cell, or the empty text when none shows.
inline QString ToolTipOver(QAbstractItemView &list, int row, int column) {
    QToolTip::hideText();
    EXPECT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); }));
    const QRect cell = list.visualRect(list.model()->index(row, column));
    QHelpEvent help(QEvent::ToolTip, cell.center(), list.viewport()->mapToGlobal(cell.center()));
    QCoreApplication::sendEvent(list.viewport(), &help);
    return QToolTip::isVisible() ? QToolTip::text() : QString();
}
