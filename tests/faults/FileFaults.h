// Faults of the file layer for the tests of the workbook writer: the test program defines the C
// library's write, fdatasync, fsync, linkat, rename, renameat and renameat2 itself (its
// definitions come first, for Qt's calls too) and passes each call on, failing the N-th call of
// a chosen kind on a file in a chosen folder. Unarmed, or for any other file, nothing changes.
#pragma once

#include <QString>

enum class FileFaultKind {
    Write,    // write gives EIO
    DiskFull, // write gives ENOSPC
    Sync,     // fdatasync and fsync give EIO
    Rename,   // linkat, rename, renameat and renameat2 give EIO
};

const char *FileFaultKindName(FileFaultKind kind);

namespace FileFaults {

// From now on the n-th call of `kind` on a file in `folder` fails.
void Arm(FileFaultKind kind, int n, const QString &folder);
void Disarm();
// Whether the armed fault was given.
bool Met();

} // namespace FileFaults
