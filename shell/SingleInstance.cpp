#include "SingleInstance.h"

#include <QDir>
#include <QFile>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

int openLockFile(const QString &path) {
    const QByteArray name = QFile::encodeName(path);
    int fd;
    do {
        fd = ::open(name.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

QString lockFolder() {
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QDir(runtime).exists())
        return runtime;
    return QDir::tempPath();
}

} // namespace

SingleInstance::~SingleInstance() {
    release();
}

QString SingleInstance::lockFilePath(const QString &name) {
    return QDir(lockFolder()).filePath(name + QStringLiteral(".lock"));
}

SingleInstance::Claim SingleInstance::claim(const QString &name) {
    release();
    int fd = openLockFile(lockFilePath(name));
    if (fd < 0)
        fd = openLockFile(QDir(QDir::tempPath()).filePath(name + QStringLiteral(".lock")));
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
    return Claim::Claimed;
}

void SingleInstance::release() {
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
}
