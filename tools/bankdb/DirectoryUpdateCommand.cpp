/*
 * Runs a bank directory update on a database and a directory file given by path, and prints the
 * outcome as text. Both paths are checked first, then SetStoreFile selects the database that
 * UpdateDirectoryFile works on. Fields of the form key=value go to `out` and sentences to `err`.
 * The counts are printed before a stop is reported, because the lines before the stop stay stored.
 */
#include "DirectoryUpdateCommand.h"

#include "DirectoryUpdate.h"
#include "KeptCopies.h"
#include "LocalStore.h"
#include "TextConversion.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTextStream>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>

namespace {

// Gives the word after "reason=". The words hold no spaces, so the output line can be split into
// its fields at the blanks.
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

// Gives the sentence that follows "line N: ". CannotOpen has no text of its own because
// RunDirectoryUpdate answers it before it asks here.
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

// Why a path is no directory file to read, or nullptr for a regular file (links followed).
const char *notARegularFile(const QString &path) {
    struct stat info {};
    // strerror may return a buffer that a later call overwrites, so the result must be used before
    // the next one; the caller prints it at once.
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return errno == ENOENT || errno == ENOTDIR ? "no such file" : std::strerror(errno);
    if (S_ISREG(info.st_mode))
        return nullptr;
    if (S_ISDIR(info.st_mode))
        return "is a folder, not a file";
    if (S_ISFIFO(info.st_mode))
        return "is a FIFO (named pipe), not a regular file";
    if (S_ISCHR(info.st_mode) || S_ISBLK(info.st_mode))
        return "is a device, not a regular file";
    if (S_ISSOCK(info.st_mode))
        return "is a socket, not a regular file";
    return "is not a regular file";
}

} // namespace

int RunDirectoryUpdate(const QString &db, const QString &file, QTextStream &out, QTextStream &err) {
    // A mistyped path is told as such (the store never creates a database).
    if (!QFileInfo(db).isFile()) {
        err << "bankdb: " << db << ": no such database file\n";
        return 1;
    }
    // Comes before the update gets the name, because opening a FIFO to read can wait for a writer
    // without end.
    if (const char *what = notARegularFile(file)) {
        err << "bankdb: " << file << ": " << what << '\n';
        return 1;
    }
    SetStoreFile(db);
    DirectoryUpdateOutcome outcome;
    try {
        outcome = UpdateDirectoryFile(file);
    } catch (const ConversionError &e) {
        err << "bankdb: " << e.what() << '\n';
        return 1;
    }
    // Handled ahead of the counts, so a file that was not opened prints no "added=0 updated=0"
    // that looks like a finished run.
    if (outcome.stop == DirectoryStop::CannotOpen) {
        err << "bankdb: cannot open " << file << '\n';
        return 1;
    }
    out << "added=" << outcome.added << " updated=" << outcome.updated;
    // The field is left out at zero, so a reader of this line must not count on it.
    if (outcome.checkFailed > 0)
        out << " check-failed=" << outcome.checkFailed;
    out << '\n';
    if (outcome.checkFailed > 0) {
        QStringList lines;
        for (const qint64 line : std::as_const(outcome.checkFailedLines))
            lines.append(QString::number(line));
        // The count can be larger than the list of line numbers. With 30 failures and 20 numbers
        // kept, the sentence says 30, names 20 lines and ends in "...".
        if (outcome.checkFailed > outcome.checkFailedLines.size())
            lines.append(QStringLiteral("..."));
        err << "bankdb: " << outcome.checkFailed
            << " stored lines have a bank number whose check digit is wrong (or that is no "
               "12-digit clearing number): lines "
            << lines.join(u", ") << '\n';
    }
    // Lines with a failed check are stored all the same, so they alone leave the exit status at 0.
    if (!outcome.stopped())
        return 0;
    out << "stopped=" << outcome.stopLine << " reason=" << reasonWord(outcome.stop) << '\n';
    err << "bankdb: line " << outcome.stopLine << ": " << reasonText(outcome.stop);
    // The stop reason does not tell which file failed, so a failure of the kept copies adds that
    // file with its absolute path.
    if (outcome.failure == StoreFailure::KeptFile)
        err << " (the file of kept copies " << QFileInfo(KeptFilePath()).absoluteFilePath()
            << " cannot be written)";
    err << "; the lines before it are stored\n";
    return 1;
}
