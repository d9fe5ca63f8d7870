// Drives a maintenance form through its real widgets over a temporary store, with the scripted
// toolkit answering its prompts; makes and reads workbooks with independent Python tools.
#pragma once

#include "ListRows.h"
#include "QtPrinters.h"
#include "ScriptedToolkit.h"
#include "TempStore.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTableView>
#include <gtest/gtest.h>
#include <memory>

using namespace Qt::StringLiterals;

struct FormControls {
    QLineEdit *account = nullptr;
    QLineEdit *name = nullptr;
    QTableView *list = nullptr;
    QPushButton *add = nullptr;
    QPushButton *remove = nullptr;
    QPushButton *modify = nullptr;
    QPushButton *reset = nullptr;
    QPushButton *import = nullptr;
    QPushButton *exportButton = nullptr;

    // The texts of the enabled buttons, in the order of the button row.
    QString enabledButtons() const {
        QStringList names;
        for (QPushButton *button : {add, remove, modify, reset, import, exportButton}) {
            if (button && button->isEnabled())
                names.append(button->text());
        }
        return names.join(u' ');
    }

    // Every list row, "序号" first.
    QList<QStringList> rows() const { return ListRows(*list); }

    QStringList headers() const { return ListHeaders(*list); }

    int selectedRow() const {
        const auto selected = list->selectionModel()->selectedRows();
        return selected.isEmpty() ? -1 : selected.first().row();
    }

    void fill(const QString &accountText, const QString &nameText) const {
        account->setText(accountText);
        name->setText(nameText);
    }
};

template <typename Form> FormControls ControlsOf(Form &form) {
    FormControls c;
    c.account = form.template findChild<QLineEdit *>(u"accountEdit"_s);
    c.name = form.template findChild<QLineEdit *>(u"nameEdit"_s);
    c.list = form.template findChild<QTableView *>(u"list"_s);
    c.add = form.template findChild<QPushButton *>(u"addButton"_s);
    c.remove = form.template findChild<QPushButton *>(u"deleteButton"_s);
    c.modify = form.template findChild<QPushButton *>(u"modifyButton"_s);
    c.reset = form.template findChild<QPushButton *>(u"resetButton"_s);
    c.import = form.template findChild<QPushButton *>(u"importButton"_s);
    c.exportButton = form.template findChild<QPushButton *>(u"exportButton"_s);
    EXPECT_TRUE(c.list && c.add && c.remove && c.modify && c.reset);
    // The purpose form has one field of its own and neither import nor export.
    if (!form.template findChild<QLineEdit *>(u"purposeEdit"_s)) {
        EXPECT_TRUE(c.account && c.name && c.import && c.exportButton);
    }
    return c;
}

// A workbook path in the store's folder.
inline QString WorkbookPath(const TempStore &store, const QString &name) {
    return store.path() + u'/' + name;
}

inline QString RunPython(const QString &script, const QStringList &arguments) {
    QProcess python;
    python.start(u"/usr/bin/python3"_s,
                 QStringList{QStringLiteral(TOLVA_MASTERDATA_TEST_DIR "/") + script} + arguments);
    EXPECT_TRUE(python.waitForFinished(60000));
    EXPECT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    return QString::fromUtf8(python.readAllStandardOutput());
}

// Writes an .xlsx workbook; see make_workbook.py for the cell notation.
inline void MakeWorkbook(const QString &path, const QJsonArray &rows) {
    RunPython(u"make_workbook.py"_s,
              {path, QString::fromUtf8(QJsonDocument(rows).toJson(QJsonDocument::Compact))});
}

// A workbook of text cells, one row per pair.
inline void MakeTextWorkbook(const QString &path, const QList<QStringList> &rows) {
    QJsonArray array;
    for (const QStringList &row : rows)
        array.append(QJsonArray::fromStringList(row));
    MakeWorkbook(path, array);
}

struct WrittenWorkbook {
    QStringList sheets;
    QList<QStringList> rows; // cell values
    bool allText = true;     // every cell that holds something is a text cell
    int columns = 0;
};

// Reads a written .xls workbook with xlrd.
inline WrittenWorkbook ReadWrittenWorkbook(const QString &path) {
    const QJsonObject json =
        QJsonDocument::fromJson(RunPython(u"read_workbook.py"_s, {path}).toUtf8()).object();
    WrittenWorkbook book;
    for (const auto &sheet : json[u"sheets"].toArray())
        book.sheets.append(sheet.toString());
    book.columns = json[u"ncols"].toInt();
    for (const auto &row : json[u"rows"].toArray()) {
        QStringList values;
        for (const auto &cell : row.toArray()) {
            values.append(cell[u"value"].toString());
            book.allText = book.allText && (cell[u"text"].toBool() || values.last().isEmpty());
        }
        book.rows.append(values);
    }
    return book;
}

// The messages shown, each with its caption as the title bar shows it: "caption|text".
inline QStringList MessagesWithCaptions(const ScriptedToolkit &ui) {
    QStringList result;
    for (const auto &prompt : ui.prompts()) {
        if (prompt.kind == ScriptedToolkit::Prompt::Kind::Message)
            result.append(prompt.caption.shown() + u'|' + prompt.text);
    }
    return result;
}
