#include "DirectoryUpdateCommand.h"

#include "CommandFiles.h"
#include "DirectoryUpdate.h"
#include "KeptCopies.h"
#include "LocalStore.h"
#include "TextConversion.h"

#include <QFileInfo>
#include <QStringList>
#include <QTextStream>

namespace {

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
    case DirectoryStop::Busy:
        return "busy";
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
        return "the line could not be written (database read-only, full, damaged or not a "
               "BankDB.db)";
    case DirectoryStop::Busy:
        return "another program holds the database (it was still locked after the wait); "
               "try again when that program is closed";
    default:
        return "the update was stopped";
    }
}

} // namespace

int RunDirectoryUpdate(const QString &db, const QString &file, QTextStream &out, QTextStream &err) {
    // Only a regular file (a FIFO would wait for a writer for ever), said at once with what it is.
    InputFile input;
    if (QString why; !input.open(file, why)) {
        err << "bankdb: " << file << ": " << why << '\n';
        return kExitFile;
    }
    // A mistyped path is told as such (the store never creates a database). A database that
    // another program holds is met again by the update, which stops as busy at its first line.
    if (const int status = UseStore(db, err, BusyStore::GoOn); status != kExitDone)
        return status;
    DirectoryUpdateOutcome outcome;
    try {
        outcome = UpdateDirectoryFile(input.readPath());
    } catch (const ConversionError &e) {
        err << "bankdb: " << e.what() << '\n';
        return kExitPartly;
    }
    if (outcome.stop == DirectoryStop::CannotOpen) {
        err << "bankdb: cannot open " << file << '\n';
        return kExitFile;
    }
    out << "added=" << outcome.added << " updated=" << outcome.updated;
    if (outcome.checkFailed > 0)
        out << " check-failed=" << outcome.checkFailed;
    out << '\n';
    if (outcome.checkFailed > 0) {
        QStringList lines;
        for (const qint64 line : std::as_const(outcome.checkFailedLines))
            lines.append(QString::number(line));
        if (outcome.checkFailed > outcome.checkFailedLines.size())
            lines.append(QStringLiteral("..."));
        err << "bankdb: " << outcome.checkFailed
            << " stored lines have a bank number whose check digit is wrong (or that is no "
               "12-digit clearing number): lines "
            << lines.join(u", ") << '\n';
    }
    if (!outcome.stopped())
        return kExitDone;
    out << "stopped=" << outcome.stopLine << " reason=" << reasonWord(outcome.stop) << '\n';
    err << "bankdb: line " << outcome.stopLine << ": " << reasonText(outcome.stop);
    if (outcome.failure == StoreFailure::KeptFile)
        err << " (the file of kept copies " << QFileInfo(KeptFilePath()).absoluteFilePath()
            << " cannot be written)";
    err << "; the lines before it are stored\n";
    return kExitPartly;
}
