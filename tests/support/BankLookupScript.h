// Scripts the bank lookup (CBankFilterDlg) inside ScriptedToolkit::answerModal, for the tests of
// the forms that open it:
//
//   ui.answerModal(PickBank(u"中国工商银行"_s, u"北京市"_s, u"北京市"_s, 0));
//   ui.answerModal(CancelBankLookup());
//
// PickBank chooses the category, the province and the city by their shown texts as the clerk
// does (the city last, which runs the search), typing the keyword first when one is given, then
// selects result row `row` (0-based) and presses "确定": the run ends with Accepted. A text that
// is not in its list or a row that is not in the result fails the test, and the run ends with
// "退出" (Rejected). CancelBankLookup presses "退出" at once.
#pragma once

#include "QtPrinters.h"

#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <functional>
#include <gtest/gtest.h>

// Chooses the first entry of a drop-down list with exactly this text, as a clerk's choice (which
// counts also when the entry was already the current one). False when there is no such entry.
inline bool ChooseEntry(QComboBox *combo, const QString &text) {
    const int index = combo ? combo->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive) : -1;
    if (index < 0)
        return false;
    combo->setCurrentIndex(index);
    emit combo->activated(index);
    return true;
}

// The rows of the lookup's result list: number, bank number, bank name.
inline QList<QStringList> BankResultRows(QDialog &dialog) {
    QList<QStringList> rows;
    const auto *list = dialog.findChild<QTableWidget *>(QStringLiteral("resultList"));
    if (!list)
        return rows;
    for (int r = 0; r < list->rowCount(); ++r) {
        QStringList row;
        for (int c = 0; c < list->columnCount(); ++c)
            row.append(list->item(r, c) ? list->item(r, c)->text() : QString());
        rows.append(row);
    }
    return rows;
}

inline std::function<int(QDialog &)> PickBank(const QString &category, const QString &province,
                                              const QString &city, int row = 0,
                                              const QString &keyword = QString()) {
    return [=](QDialog &dialog) {
        auto find = [&dialog](const char *name) {
            QWidget *widget = dialog.findChild<QWidget *>(QString::fromLatin1(name));
            EXPECT_NE(widget, nullptr) << "bank lookup: no widget " << name;
            return widget;
        };
        auto *categoryCombo = qobject_cast<QComboBox *>(find("categoryCombo"));
        auto *provinceCombo = qobject_cast<QComboBox *>(find("provinceCombo"));
        auto *cityCombo = qobject_cast<QComboBox *>(find("cityCombo"));
        auto *keywordEdit = qobject_cast<QLineEdit *>(find("keywordEdit"));
        auto *list = qobject_cast<QTableWidget *>(find("resultList"));
        auto *ok = qobject_cast<QPushButton *>(find("okButton"));
        auto *cancel = qobject_cast<QPushButton *>(find("cancelButton"));
        auto giveUp = [&] {
            if (cancel)
                cancel->click();
            return int(QDialog::Rejected);
        };
        if (!categoryCombo || !provinceCombo || !cityCombo || !keywordEdit || !list || !ok)
            return giveUp();
        if (!ChooseEntry(categoryCombo, category)) {
            ADD_FAILURE() << "bank lookup: no category " << category.toStdString();
            return giveUp();
        }
        if (!ChooseEntry(provinceCombo, province)) {
            ADD_FAILURE() << "bank lookup: no province " << province.toStdString();
            return giveUp();
        }
        keywordEdit->setText(keyword);
        if (!ChooseEntry(cityCombo, city)) {
            ADD_FAILURE() << "bank lookup: no city " << city.toStdString() << " in "
                          << province.toStdString();
            return giveUp();
        }
        if (row < 0 || row >= list->rowCount()) {
            ADD_FAILURE() << "bank lookup: no result row " << row << " (" << list->rowCount()
                          << " rows)";
            return giveUp();
        }
        list->selectRow(row);
        ok->click();
        return dialog.result();
    };
}

inline std::function<int(QDialog &)> CancelBankLookup() {
    return [](QDialog &dialog) {
        auto *cancel = dialog.findChild<QPushButton *>(QStringLiteral("cancelButton"));
        EXPECT_NE(cancel, nullptr) << "bank lookup: no cancelButton";
        if (cancel)
            cancel->click();
        return int(QDialog::Rejected);
    };
}
