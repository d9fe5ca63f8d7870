// Faults of the file layer for the tests of the workbook writer: the test program defines the C
// library's write, fdatasync, fsync, linkat, rename, renameat and renameat2 itself (its
// definitions come first, for Qt's calls too) and passes each call on, failing the N-th call of
// a chosen kind on a file in a chosen folder or on that folder itself, and noting the syncs and
// renames made there in their order. Unarmed, or for any other file, nothing changes.
#pragma once

#include <QString>
#include <QStringList>

enum class FileFaultKind {
    Write,    // write gives EIO
    DiskFull, // write gives ENOSPC
    Sync,     // fdatasync and fsync give EIO (of a file in the folder or of the folder)
    Rename,   // linkat, rename, renameat and renameat2 give EIO
};

const char *FileFaultKindName(FileFaultKind kind);

namespace FileFaults {

// From now on the n-th call of `kind` on a file in `folder` fails (n = 0: none fails; the
// calls are noted all the same).
void Arm(FileFaultKind kind, int n, const QString &folder);
void Disarm();
// Whether the armed fault was given.
bool Met();
// The syncs and renames in the folder since it was armed, in their order: "sync NAME" (NAME "."
// for the folder itself, a file without a name as "(unnamed)"), "rename NAME" for the name a
// file took by linkat or rename; a call that was failed ends in " failed".
QStringList Calls();

} // namespace FileFaults
