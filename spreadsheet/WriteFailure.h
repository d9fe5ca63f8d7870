// Why a workbook file could not be written, said the way the user can act on it: the folder is
// missing, the user may not write there, a folder has the file's name, the disk is full.
#pragma once

#include <QString>

namespace workbook {

// What the file system shows of a target that could not be written.
struct WriteTarget {
    bool isFolder = false;      // the path names a folder
    bool folderExists = true;   // the folder the file goes into
    bool writable = true;       // the folder, and the file if it exists, may be written
    qint64 bytesAvailable = -1; // free space in the folder, -1 when unknown
};

WriteTarget InspectWriteTarget(const QString &path);

// The cause shown after the file name, for a file of `bytes` bytes.
QString WriteFailureCause(const WriteTarget &target, qint64 bytes);

} // namespace workbook
