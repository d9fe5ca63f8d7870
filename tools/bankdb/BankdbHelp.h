// The usage text of bankdb: `--help`, `-h` and `help` print it, `help COMMAND` the part of one
// command, and the package's manual page (tolva-bankdb(1)) is made from the same output when the
// package is built (cmake/ManPage.cmake).
#pragma once

#include <QString>

// The whole text, with `program` as the name the commands are called by.
QString HelpText(const QString &program);
// The part of one command (its synopsis, what it does, and the exit status), or the empty text
// when there is no such command.
QString CommandHelpText(const QString &program, const QString &command);
// The synopsis of one command ("import KIND DB FILE"), or the empty text.
QString CommandSynopsis(const QString &command);
