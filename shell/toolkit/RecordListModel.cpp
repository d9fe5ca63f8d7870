/*
 * Serves a view from a row count and the owner's callback. Cell texts go through text(), which
 * numbers column 0 itself and takes the others from textsOf() with its one-row cache. The owner
 * must change its own rows before it reports them here, because a view may ask for texts as soon
 * as the signals go out.
 */
#include "RecordListModel.h"

RecordListModel::RecordListModel(const QStringList &headers, const QList<Qt::Alignment> &alignments,
                                 RowTexts texts, QObject *parent)
    : QAbstractTableModel(parent), headers_(headers), alignments_(alignments),
      texts_(std::move(texts)) {}

int RecordListModel::rowCount(const QModelIndex &parent) const {
    // A valid parent is a cell, and the cells of a flat table have no children.
    return parent.isValid() ? 0 : rows_;
}

int RecordListModel::columnCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : int(headers_.size());
}

QVariant RecordListModel::data(const QModelIndex &index, int role) const {
    if (!index.isValid() || index.row() >= rows_ || index.column() >= headers_.size())
        return {};
    if (role == Qt::DisplayRole)
        return text(index.row(), index.column());
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(alignments_.value(index.column()) | Qt::AlignVCenter);
    return {};
}

QVariant RecordListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= headers_.size())
        return QAbstractTableModel::headerData(section, orientation, role);
    if (role == Qt::DisplayRole)
        return headers_[section];
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(alignments_.value(section) | Qt::AlignVCenter);
    return {};
}

QString RecordListModel::text(int row, int column) const {
    if (row < 0 || row >= rows_ || column < 0 || column >= headers_.size())
        return {};
    if (column == 0)
        return QString::number(row + 1);
    // The owner's list starts at column 1, so column 3 reads entry 2; a list that is too short
    // gives an empty text.
    return textsOf(row).value(column - 1);
}

const QStringList &RecordListModel::textsOf(int row) const {
    if (row != cachedRow_) {
        cached_ = texts_(row);
        cachedRow_ = row;
    }
    return cached_;
}

void RecordListModel::resetRows(int count) {
    beginResetModel();
    rows_ = count;
    cachedRow_ = -1;
    cached_.clear();
    endResetModel();
}

void RecordListModel::appendRows(int count) {
    if (count <= 0)
        return;
    // The range is inclusive: 5 rows added to 10 are rows 10 to 14.
    beginInsertRows({}, rows_, rows_ + count - 1);
    rows_ += count;
    endInsertRows();
}

void RecordListModel::rowChanged(int row) {
    if (row < 0 || row >= rows_)
        return;
    // Dropped before the signal, since views fetch the new texts in answer to it.
    if (row == cachedRow_)
        cachedRow_ = -1;
    emit dataChanged(index(row, 0), index(row, columnCount() - 1));
}
