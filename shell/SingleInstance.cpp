#include "SingleInstance.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString lockFileName(const QString &name) {
    return name + u'.' + QString::number(::geteuid()) + QStringLiteral(".lock");
}

// Opens (or makes) the lock file; -1 when it cannot be had or is not a regular file of this user.
int openOwnLockFile(const QString &path) {
    const QByteArray name = QFile::encodeName(path);
    int fd;
    do {
        fd = ::open(name.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return -1;
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != ::geteuid()) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// The first folder tried: the runtime folder (private to the user), else the temp folder.
QString firstLockFolder() {
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QDir(runtime).exists())
        return runtime;
    return QDir::tempPath();
}

// The folders tried in turn: the first folder, the temp folder, and the user's own cache folder
// for when the temp folder's file belongs to someone else.
QStringList lockFolders() {
    QStringList folders{firstLockFolder()};
    if (folders.constFirst() != QDir::tempPath())
        folders.append(QDir::tempPath());
    folders.append(QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation));
    return folders;
}

} // namespace

SingleInstance::~SingleInstance() {
    release();
}

QString SingleInstance::lockFilePath(const QString &name) {
    return QDir(firstLockFolder()).filePath(lockFileName(name));
}

SingleInstance::Claim SingleInstance::claim(const QString &name) {
    release();
    int fd = -1;
    QString path;
    for (const QString &folder : lockFolders()) {
        if (folder.isEmpty() || !QDir().mkpath(folder))
            continue;
        path = QDir(folder).filePath(lockFileName(name));
        fd = openOwnLockFile(path);
        if (fd >= 0)
            break;
    }
    if (fd < 0)
        return Claim::Claimed;
    int rc;
    do {
        rc = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (rc != 0 && errno == EINTR);
    if (rc != 0) {
        const bool held = errno == EWOULDBLOCK;
        ::close(fd);
        return held ? Claim::AlreadyRunning : Claim::Claimed;
    }
    fd_ = fd;
    path_ = path;
    return Claim::Claimed;
}

void SingleInstance::release() {
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    path_.clear();
}
