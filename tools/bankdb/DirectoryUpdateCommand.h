// `bankdb directory-update DB FILE`: the bank directory update of the menu item, on a database
// file named on the command line, with its outcome printed instead of shown.
#pragma once

#include <QString>

class QTextStream;

// Updates the directory of the database `db` from the directory file `file`. Prints
// "added=N updated=M" to `out`, and when a line stops the update "stopped=LINE reason=WHY" as
// well, with a sentence on `err`. Returns the exit status (CommandFiles.h): 0 when every line was
// stored, 1 when a line stopped the update (another program's lock too: reason=busy), 3 for a
// file that cannot be read or is no regular file, 4 for a database that is missing (it is never
// created) or no data file of this program; each refusal with a sentence on `err` that says what
// the file is.
int RunDirectoryUpdate(const QString &db, const QString &file, QTextStream &out, QTextStream &err);
