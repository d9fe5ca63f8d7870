// Reading a record list (a QTableView named as the form names it) the way a clerk sees it: the
// texts of its rows and headers, through the list's model.
#pragma once

#include <QAbstractItemModel>
#include <QList>
#include <QStringList>
#include <QTableView>

// The texts of every row, column by column ("序号" first).
inline QList<QStringList> ListRows(const QTableView &list) {
    QList<QStringList> rows;
    const QAbstractItemModel *model = list.model();
    for (int r = 0; model && r < model->rowCount(); ++r) {
        QStringList row;
        for (int c = 0; c < model->columnCount(); ++c)
            row.append(model->index(r, c).data().toString());
        rows.append(row);
    }
    return rows;
}

// The texts of one column, top to bottom.
inline QStringList ListColumnTexts(const QTableView &list, int column) {
    QStringList texts;
    for (const QStringList &row : ListRows(list))
        texts.append(row.value(column));
    return texts;
}

inline QStringList ListHeaders(const QTableView &list) {
    QStringList headers;
    const QAbstractItemModel *model = list.model();
    for (int c = 0; model && c < model->columnCount(); ++c)
        headers.append(model->headerData(c, Qt::Horizontal).toString());
    return headers;
}

inline int ListRowCount(const QTableView &list) {
    return list.model() ? list.model()->rowCount() : 0;
}
