// The files of the directory update benchmarks: a directory file of the real size (150,000
// lines, CP936, CR LF), half of whose banks the database already holds (updates) and half not
// (inserts), in a fixed mixed order, and the database to update (a delivered one plus those
// banks with other fields).
#pragma once

#include <QByteArray>
#include <QString>
#include <vector>

inline constexpr int kDirectoryBenchLines = 150000;

// The five fields of one line, in UTF-8, as they are stored.
struct DirectoryBenchLine {
    QByteArray bankNo, bankType, cityCode, bankName, sit;
};

// Writes the directory file `file` of `lines` lines and the database `store`; returns the lines'
// fields. Throws std::runtime_error when a file cannot be written.
std::vector<DirectoryBenchLine> MakeDirectoryBenchFiles(const QString &store, const QString &file,
                                                        int lines = kDirectoryBenchLines);
