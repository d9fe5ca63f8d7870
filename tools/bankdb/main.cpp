// bankdb: builds the delivered BankDB.db, and refreshes the bank directory of a database.
//   bankdb create PATH [--force]
//   bankdb directory-update DB FILE
//   bankdb kept DB
//   bankdb restore DB ID
#include "DeliveredDatabase.h"
#include "DirectoryUpdateCommand.h"
#include "KeptCommands.h"

#include <QCoreApplication>
#include <QStringList>
#include <QTextStream>
#include <cstdio>

namespace {

// Returns the exit status as well as printing the text, so that a handler or main can end with
// "return usage()". Status 2 keeps a malformed command line apart from status 1, which create()
// returns when the work itself fails.
int usage() {
    std::fprintf(stderr,
                 "usage: bankdb create PATH [--force]\n"
                 "         Builds a fresh delivered database at PATH. An existing file is\n"
                 "         replaced only with --force.\n"
                 "       bankdb directory-update DB FILE\n"
                 "         Adds the banks of the directory text file FILE to the database DB and\n"
                 "         updates those it already holds, as the menu item does. Prints\n"
                 "         \"added=N updated=M\", followed by \" check-failed=K\" when K of the\n"
                 "         stored lines have a bank number that is no valid 12-digit clearing\n"
                 "         number (they are stored all the same; their first line numbers go\n"
                 "         to stderr); when a line stops the update it also prints\n"
                 "         \"stopped=LINE reason=WHY\" and exits with 1 (the lines before LINE\n"
                 "         are stored, that line and the lines after it are not).\n"
                 "       bankdb kept DB\n"
                 "         Lists the kept copies of DB (what imports, deletes, changes, directory\n"
                 "         updates and restores removed or changed), newest first, one per line:\n"
                 "         ID, TIME, TABLE, STEP and ROWS separated by tabs.\n"
                 "       bankdb restore DB ID\n"
                 "         Puts kept copy ID back as the program's \"数据恢复\" does (the table's\n"
                 "         current rows are kept first). Exits with 1 for an unknown ID and with\n"
                 "         4 when DB is busy or cannot be written.\n");
    return 2;
}

// Accepts --force before or after the path: "create --force a.db" and "create a.db --force" both
// leave a.db alone in rest.
int create(const QStringList &args) {
    const bool force = args.contains(QStringLiteral("--force"));
    QStringList rest = args;
    // Removes every occurrence, so a repeated --force does no harm. A misspelt option next to a
    // path stays in the list, making two entries, and ends in usage() before any file is touched.
    rest.removeAll(QStringLiteral("--force"));
    if (rest.size() != 1)
        return usage();
    const DeliveryResult result = CreateDeliveredDatabase(rest[0], force);
    if (!result.ok) {
        std::fprintf(stderr, "bankdb: %s\n", qPrintable(result.error));
        return 1;
    }
    std::printf("bankdb: created %s\n", qPrintable(rest[0]));
    return 0;
}

// The command's return value becomes the exit status of the process unchanged, through main.
int directoryUpdate(const QStringList &args) {
    if (args.size() != 2)
        return usage();
    // QTextStream buffers its output. As locals, both streams are destroyed on return, which
    // writes out what is still buffered before main ends.
    QTextStream out(stdout);
    QTextStream err(stderr);
    return RunDirectoryUpdate(args[0], args[1], out, err);
}

int kept(const QStringList &args) {
    if (args.size() != 1)
        return usage();
    QTextStream out(stdout);
    QTextStream err(stderr);
    return RunKeptList(args[0], out, err);
}

// The ID is handed on as the text typed; only the number of arguments is checked here.
int restore(const QStringList &args) {
    if (args.size() != 2)
        return usage();
    QTextStream out(stdout);
    QTextStream err(stderr);
    return RunRestore(args[0], args[1], out, err);
}

} // namespace

int main(int argc, char *argv[]) {
    // Must be constructed before arguments() is called, which depends on the application object.
    QCoreApplication app(argc, argv);
    // Drops the program name; each branch below then drops the command too. "bankdb restore a.db
    // 7" gives [restore, a.db, 7] here, and restore() receives [a.db, 7].
    const QStringList args = app.arguments().mid(1);
    // value(0) gives a null string on an empty list, where args[0] would be out of range, so a
    // call without a command matches no branch and reaches usage().
    if (args.value(0) == QStringLiteral("create"))
        return create(args.mid(1));
    if (args.value(0) == QStringLiteral("directory-update"))
        return directoryUpdate(args.mid(1));
    if (args.value(0) == QStringLiteral("kept"))
        return kept(args.mid(1));
    if (args.value(0) == QStringLiteral("restore"))
        return restore(args.mid(1));
    return usage();
}
