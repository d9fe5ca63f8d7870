// `bankdb kept DB` and `bankdb restore DB ID`: the kept copies of a database (KeptCopies.h), for
// a bank's IT helping a clerk by phone: the same list and the same restore as "数据恢复".
#pragma once

#include <QString>

class QTextStream;

// Prints one line per kept copy, newest first: ID, TIME (yyyy-MM-dd HH:mm:ss), TABLE (the stored
// table's name), STEP (import, delete-all, delete, modify, directory-update, restore) and ROWS,
// separated by tabs. Returns 0, or 4 when the database or its kept file cannot be read.
int RunKeptList(const QString &db, QTextStream &out, QTextStream &err);

// Puts copy `id` back as the dialog does, keeping the table's current rows first. Prints
// "restored=ID table=TABLE rows=N". Returns 0; 1 for an unknown ID; 4 when the database is busy
// or cannot be written.
int RunRestore(const QString &db, const QString &id, QTextStream &out, QTextStream &err);
