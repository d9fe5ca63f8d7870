/*
 * Decides whether the paths given to a command can be used, before the command works with the data
 * behind them. An input file is opened first and then checked through its descriptor, while output
 * and database paths are looked at with stat. One test of the file mode serves them all: an empty
 * answer means a regular file, and another answer is a ready part of a message. UseStore also
 * points the store calls at the database and turns the store's own check into an exit status, so
 * it comes before other store calls.
 */
#include "CommandFiles.h"

#include "KeptCopies.h"
#include "LocalStore.h"

#include <QFile>
#include <QFileInfo>
#include <QTextStream>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// What a file is when it is no regular file, or an empty text for a regular file.
QString whatItIs(mode_t mode) {
    if (S_ISREG(mode))
        return {};
    if (S_ISDIR(mode))
        return u"is a folder, not a file"_s;
    if (S_ISFIFO(mode))
        return u"is a FIFO (named pipe), not a regular file"_s;
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return u"is a device, not a regular file"_s;
    if (S_ISSOCK(mode))
        return u"is a socket, not a regular file"_s;
    return u"is not a regular file"_s;
}

// ENOTDIR counts as missing too: when a.db is a regular file, the path a.db/x fails with it.
QString errnoText(int error) {
    return error == ENOENT || error == ENOTDIR ? u"no such file"_s
                                               : QString::fromLocal8Bit(std::strerror(error));
}

} // namespace

InputFile::~InputFile() {
    // The descriptor stays open after open() has refused a folder or a FIFO, so it is closed here
    // in that case as well; -1 means that nothing was opened.
    if (fd_ >= 0)
        ::close(fd_);
}

// Meant for one call per object, because fd_ is overwritten without a look at its earlier value.
bool InputFile::open(const QString &path, QString &why) {
    path_ = path;
    fd_ = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd_ < 0) {
        why = errnoText(errno);
        return false;
    }
    struct stat info {};
    // Asks the open descriptor and not the name, so the answer holds for the very file that will
    // be read.
    if (::fstat(fd_, &info) != 0) {
        why = errnoText(errno);
        return false;
    }
    why = whatItIs(info.st_mode);
    return why.isEmpty();
}

QString InputFile::readPath() const {
    const QString own = u"/proc/self/fd/%1"_s.arg(fd_);
    // Descriptor 5 gives /proc/self/fd/5. Where /proc is not there, the path itself is returned
    // and the reader opens the file by name again.
    return fd_ >= 0 && QFileInfo::exists(own) ? own : path_;
}

bool OutputUsable(const QString &path, QString &why) {
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) == 0) {
        why = whatItIs(info.st_mode);
        return why.isEmpty();
    }
    // ENOENT leaves two cases, a new name in an existing folder and a missing folder, which the
    // check below tells apart.
    if (errno != ENOENT) {
        why = errnoText(errno);
        return false;
    }
    const QFileInfo folder(QFileInfo(path).absolutePath());
    if (!folder.isDir()) {
        why = u"the folder %1 does not exist"_s.arg(folder.filePath());
        return false;
    }
    return true;
}

bool SameFile(const QString &a, const QString &b) {
    struct stat first {};
    struct stat second {};
    // Device and inode together identify a file, so hard links and other spellings of a path match
    // too. When either stat fails the answer is false: an output file that is not there yet
    // matches nothing.
    return ::stat(QFile::encodeName(a).constData(), &first) == 0 &&
           ::stat(QFile::encodeName(b).constData(), &second) == 0 &&
           first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

int UseStore(const QString &db, QTextStream &err, BusyStore busy) {
    // Looked at without opening it: the store opens it by name, and a FIFO or a device must
    // never reach it.
    struct stat info {};
    if (::stat(QFile::encodeName(db).constData(), &info) != 0) {
        err << "bankdb: " << db << ": "
            << (errno == ENOENT || errno == ENOTDIR ? u"no such database file"_s : errnoText(errno))
            << '\n';
        return kExitStore;
    }
    if (const QString what = whatItIs(info.st_mode); !what.isEmpty()) {
        err << "bankdb: " << db << ": " << what << " (no database file)\n";
        return kExitStore;
    }
    // Has to come before CheckStoreFile, which takes no path.
    SetStoreFile(db);
    switch (CheckStoreFile()) {
    case StoreFileState::Ready:
        return kExitDone;
    case StoreFileState::Missing:
        err << "bankdb: " << db << ": no such database file\n";
        return kExitStore;
    case StoreFileState::NotDataFile:
        err << "bankdb: " << db
            << ": no data file of this program (an empty file, no SQLite database, or one "
               "without the tables of BankDB.db); nothing changed\n";
        return kExitStore;
    case StoreFileState::Busy:
        // Done means here only that the command may go on: its own store calls can still meet the
        // lock.
        if (busy == BusyStore::GoOn)
            return kExitDone;
        err << "bankdb: " << db
            << ": another program holds the database (it was still locked after the wait); "
               "nothing changed\n";
        return kExitStore;
    case StoreFileState::Unreadable:
        err << "bankdb: " << db << ": the database cannot be opened or read; nothing changed\n";
        return kExitStore;
    }
    return kExitStore;
}

QString StoreFailureSentence() {
    switch (LastStoreFailure()) {
    case StoreFailure::Busy:
        return u"another program holds the database (it was still locked after the wait)"_s;
    case StoreFailure::KeptFile:
        return u"the file of kept copies %1 cannot be read or written"_s.arg(
            QFileInfo(KeptFilePath()).absoluteFilePath());
    case StoreFailure::Missing:
        return u"the database is gone"_s;
    case StoreFailure::None:
    case StoreFailure::Other:
        break;
    }
    return u"the database cannot be read or written (read-only, full or damaged)"_s;
}
