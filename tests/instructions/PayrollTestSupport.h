// What the payroll instruction tests share: a delivered store in a temporary folder, a scripted
// toolkit, payees and instructions put straight into the store, and readers of the list form.
#pragma once

#include "CDFGZBXWJ.h"
#include "QtPrinters.h"
#include "ScriptedToolkit.h"
#include "TempStore.h"

#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <gtest/gtest.h>

class PayrollTest : public testing::Test {
protected:
    TempStore store;
    ScriptedToolkit ui;

    void addPayee(const QString &acctno, const QString &acctname) {
        static int key = 0;
        store.exec(QStringLiteral("insert into SalaryExpenseMaintenance values('%1','%2','p%3');")
                       .arg(acctno, acctname)
                       .arg(++key));
    }

    void addInstruction(const QString &acctno, const QString &acctname, const QString &amount,
                        const QString &remark, const QString &key) {
        store.exec(QStringLiteral("insert into SalaryExpenseFile values('%1','%2','%3','%4','%5');")
                       .arg(acctno, acctname, amount, remark, key));
    }

    // The stored instructions without their keys, in store order.
    QList<QStringList> instructions() const {
        return store.rows(QStringLiteral("select acctno,acctname,amount,remark from "
                                         "SalaryExpenseFile;"));
    }
    QStringList keys() const {
        QStringList result;
        for (const QStringList &row : store.rows(QStringLiteral("select serseq_no from "
                                                                "SalaryExpenseFile;")))
            result.append(row.value(0));
        return result;
    }
};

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
    QList<QStringList> rows;
    QTableWidget *list = child<QTableWidget>(form, "list");
    for (int r = 0; r < list->rowCount(); ++r) {
        QStringList row;
        for (int c = 0; c < list->columnCount(); ++c)
            row.append(list->item(r, c) ? list->item(r, c)->text() : QString());
        rows.append(row);
    }
    return rows;
}

inline void selectRow(QWidget &form, int row) {
    child<QTableWidget>(form, "list")->selectRow(row);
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
