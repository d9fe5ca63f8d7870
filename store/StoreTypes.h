// The value types that every module exchanges with the store.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <map>

// One row: the texts of its columns in column order, position 0 first.
using RowList = QStringList;
// A query result: rows in step order, numbered consecutively from 0.
using RowSet = QList<RowList>;
// The values of a write: which key goes to which statement parameter is fixed by the table
// kind and the operation letter.
using ValueMap = std::map<int, QString>;
