// bankdb: builds the delivered BankDB.db, and refreshes the bank directory of a database.
//   bankdb create PATH [--force]
//   bankdb directory-update DB FILE
#include "DeliveredDatabase.h"
#include "DirectoryUpdate.h"
#include "LocalStore.h"
#include "TextConversion.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QStringList>
#include <cstdio>

namespace {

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
                 "         are stored, that line and the lines after it are not).\n");
    return 2;
}

int create(const QStringList &args) {
    const bool force = args.contains(QStringLiteral("--force"));
    QStringList rest = args;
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

const char *reasonWord(DirectoryStop stop) {
    switch (stop) {
    case DirectoryStop::None:
        return "none";
    case DirectoryStop::CannotOpen:
        return "cannot-open";
    case DirectoryStop::ReadFailed:
        return "read-failed";
    case DirectoryStop::LineTooLong:
        return "line-too-long";
    case DirectoryStop::InvalidBytes:
        return "invalid-bytes";
    case DirectoryStop::NotWritten:
        return "not-written";
    case DirectoryStop::Cancelled:
        return "cancelled";
    }
    return "unknown";
}

const char *reasonText(DirectoryStop stop) {
    switch (stop) {
    case DirectoryStop::ReadFailed:
        return "the line could not be read";
    case DirectoryStop::LineTooLong:
        return "the line holds more than 2047 bytes";
    case DirectoryStop::InvalidBytes:
        return "the line holds bytes that are not valid text in the file's encoding";
    case DirectoryStop::NotWritten:
        return "the line could not be written (database locked, read-only, full or not a "
               "BankDB.db)";
    default:
        return "the update was stopped";
    }
}

int directoryUpdate(const QStringList &args) {
    if (args.size() != 2)
        return usage();
    const QString &db = args[0];
    const QString &file = args[1];
    // The store creates a missing file; a mistyped path must not become an empty database.
    if (!QFileInfo(db).isFile()) {
        std::fprintf(stderr, "bankdb: %s: no such database file\n", qPrintable(db));
        return 1;
    }
    if (!QFileInfo(file).isFile()) {
        std::fprintf(stderr, "bankdb: %s: no such file\n", qPrintable(file));
        return 1;
    }
    SetStoreFile(db);
    DirectoryUpdateOutcome outcome;
    try {
        outcome = UpdateDirectoryFile(file);
    } catch (const ConversionError &e) {
        std::fprintf(stderr, "bankdb: %s\n", e.what());
        return 1;
    }
    if (outcome.stop == DirectoryStop::CannotOpen) {
        std::fprintf(stderr, "bankdb: cannot open %s\n", qPrintable(file));
        return 1;
    }
    std::printf("added=%lld updated=%lld", static_cast<long long>(outcome.added),
                static_cast<long long>(outcome.updated));
    if (outcome.checkFailed > 0)
        std::printf(" check-failed=%lld", static_cast<long long>(outcome.checkFailed));
    std::printf("\n");
    if (outcome.checkFailed > 0) {
        QStringList lines;
        for (const qint64 line : std::as_const(outcome.checkFailedLines))
            lines.append(QString::number(line));
        if (outcome.checkFailed > outcome.checkFailedLines.size())
            lines.append(QStringLiteral("..."));
        std::fprintf(stderr,
                     "bankdb: %lld stored lines have a bank number whose check digit is wrong "
                     "(or that is no 12-digit clearing number): lines %s\n",
                     static_cast<long long>(outcome.checkFailed), qPrintable(lines.join(u", ")));
    }
    if (!outcome.stopped())
        return 0;
    std::printf("stopped=%lld reason=%s\n", static_cast<long long>(outcome.stopLine),
                reasonWord(outcome.stop));
    std::fprintf(stderr, "bankdb: line %lld: %s; the lines before it are stored\n",
                 static_cast<long long>(outcome.stopLine), reasonText(outcome.stop));
    return 1;
}

} // namespace

int main(int argc, char *argv[]) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.value(0) == QStringLiteral("create"))
        return create(args.mid(1));
    if (args.value(0) == QStringLiteral("directory-update"))
        return directoryUpdate(args.mid(1));
    return usage();
}
