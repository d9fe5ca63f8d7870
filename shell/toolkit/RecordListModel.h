// The rows of a record list (SetUpRecordList) as the list's model. Column 0 shows the row's number
// ("序号", 1 onward), the columns after it the texts that the list's owner gives for the row when
// they are asked for. The model keeps no texts of its own: only how many rows there are, and the
// texts of the row asked for last (a view asks for a row once per column), so a list of 65,000
// rows costs little beside the rows its owner keeps anyway, and nothing is made for a row that is
// never shown.
#pragma once

#include <QAbstractTableModel>
#include <QList>
#include <QStringList>
#include <functional>

class RecordListModel : public QAbstractTableModel {
    Q_OBJECT

public:
    // The texts of the columns after the number, for a row the owner holds.
    using RowTexts = std::function<QStringList(int row)>;

    // `headers`: one per column, the number's first. Each column's cells and header are aligned
    // as `alignments` says, vertically centred.
    RecordListModel(const QStringList &headers, const QList<Qt::Alignment> &alignments,
                    RowTexts texts, QObject *parent);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

    // The text a cell shows (empty outside the rows).
    QString text(int row, int column) const;

    // What the owner tells of its rows: it now holds `count` rows, none of them shown before (the
    // selection goes with the old ones, without a signal); `count` rows were added at the end;
    // the texts of a row changed.
    void resetRows(int count);
    void appendRows(int count);
    void rowChanged(int row);

private:
    const QStringList &textsOf(int row) const;

    QStringList headers_;
    QList<Qt::Alignment> alignments_;
    RowTexts texts_;
    int rows_ = 0;
    mutable int cachedRow_ = -1;
    mutable QStringList cached_;
};
