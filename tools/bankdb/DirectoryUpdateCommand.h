// `bankdb directory-update DB FILE`: the bank directory update of the menu item, on a database
// file named on the command line, with its outcome printed instead of shown.
#pragma once

#include <QString>

class QTextStream;

// Updates the directory of the database `db` from the directory file `file`. Prints
// "added=N updated=M" to `out`, and when a line stops the update "stopped=LINE reason=WHY" as
// well, with a sentence on `err`. A database that is missing (it is never created) or a file that
// is no regular file is refused with a sentence on `err` that says what it is. Returns the exit
// code: 0 when every line was stored, 1 otherwise.
int RunDirectoryUpdate(const QString &db, const QString &file, QTextStream &out, QTextStream &err);
