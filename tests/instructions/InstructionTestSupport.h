// What the tests of both instruction lists and their dialogs share: finding widgets, reading the
// list form, typing, and running the helper scripts (python3-xlrd, python3-openpyxl) that live
// next to the tests.
#pragma once

#include "ListRows.h"
#include "QtPrinters.h"
#include "ScriptedToolkit.h"
#include "TempStore.h"

#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

template <typename T> T *child(QWidget &parent, const char *name) {
    T *widget = parent.findChild<T *>(QString::fromLatin1(name));
    EXPECT_NE(widget, nullptr) << name;
    return widget;
}

inline QPushButton *button(QWidget &parent, const char *name) {
    return child<QPushButton>(parent, name);
}

// The texts of the list form's rows, column by column.
inline QList<QStringList> listRows(QWidget &form) {
    return ListRows(*child<QTableView>(form, "list"));
}

inline void selectRow(QWidget &form, int row) {
    child<QTableView>(form, "list")->selectRow(row);
}

// Which of the six buttons are enabled: new, delete, modify, delete all, upload, import.
inline QList<bool> buttonStates(QWidget &form) {
    QList<bool> states;
    for (const char *name : {"newButton", "deleteButton", "modifyButton", "deleteAllButton",
                             "uploadButton", "importButton"})
        states.append(button(form, name)->isEnabled());
    return states;
}

inline QStringList comboItems(QComboBox *combo) {
    QStringList items;
    for (int i = 0; i < combo->count(); ++i)
        items.append(combo->itemText(i));
    return items;
}

// Replaces a line edit's text by typing it, key by key (ASCII only).
inline void typeInto(QLineEdit *edit, const QString &text) {
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, text);
}

inline const QString kInstructionsTestDir = QStringLiteral(TOLVA_INSTRUCTIONS_TEST_DIR);

// Runs a Python script of the test folder with Debian's python3 and returns what it printed.
inline QByteArray runPython(const QString &script, const QStringList &arguments) {
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"),
                 QStringList{kInstructionsTestDir + u'/' + script} + arguments);
    EXPECT_TRUE(python.waitForFinished(60000));
    EXPECT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    return python.readAllStandardOutput();
}
