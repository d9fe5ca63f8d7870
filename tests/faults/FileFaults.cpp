/*
 * Makes one chosen file call fail inside one folder by defining the C library's write, sync, link
 * and rename functions in the program itself. Each replacement asks fails() whether this is the
 * call to break; if so it sets errno and returns -1 without touching the file, otherwise it
 * forwards to the real function. Arm() starts a run and resets the counters, Disarm() ends it, and
 * Met() and Calls() stay readable until the next Arm(). The state is shared by the whole process
 * and guarded by faultMutex.
 */
#include "FileFaults.h"

#include <QFile>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <mutex>
#include <string>
#include <unistd.h>

namespace {

// Atomic because the replaced functions test it without the mutex, keeping unarmed calls cheap.
// The variables below are used only under the lock.
std::atomic<bool> armed{false};
std::mutex faultMutex;
FileFaultKind armedKind = FileFaultKind::Write;
int armedN = 0;
int seen = 0;
bool met = false;
std::string folder; // with a trailing '/'
QStringList calls;

// RTLD_NEXT finds the next definition after this one; a plain call by name would come back to the
// replacement and recurse.
template <typename F> F real(const char *name) {
    return reinterpret_cast<F>(::dlsym(RTLD_NEXT, name));
}

// The trailing slash keeps siblings out: with "/tmp/a/", "/tmp/a/x" matches and "/tmp/ab/x" does
// not. The second test admits "/tmp/a" itself, as when the directory is synced.
bool inFolder(const std::string &path) {
    return path.compare(0, folder.size(), folder) == 0 ||
           path == folder.substr(0, folder.size() - 1);
}

// The name of a path of the folder as the call log shows it.
QString nameInFolder(const std::string &path) {
    // After inFolder() only the folder itself can be shorter, and substr would throw for it.
    if (path.size() < folder.size())
        return QStringLiteral(".");
    const QString name = QFile::decodeName(QByteArray::fromStdString(path.substr(folder.size())));
    // An O_TMPFILE file has no name: its /proc link says "/folder/#123 (deleted)".
    return name.endsWith(u" (deleted)") ? QStringLiteral("(unnamed)") : name;
}

std::string pathOfFd(int fd) {
    char link[64];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    char target[PATH_MAX];
    // readlink adds no terminator, so the string is built from the returned length. A descriptor
    // that cannot be resolved gives an empty path.
    const ssize_t length = ::readlink(link, target, sizeof target - 1);
    return length > 0 ? std::string(target, size_t(length)) : std::string();
}

// Joins as text only: ".." and symbolic links are not resolved.
std::string absolute(int dirFd, const char *path) {
    if (!path)
        return std::string();
    if (path[0] == '/')
        return path;
    if (dirFd == AT_FDCWD) {
        char cwd[PATH_MAX];
        return ::getcwd(cwd, sizeof cwd) ? std::string(cwd) + '/' + path : std::string(path);
    }
    return pathOfFd(dirFd) + '/' + path;
}

// Whether this call of `kind` on `path` fails; a sync or rename in the folder is noted.
bool fails(FileFaultKind kind, const std::string &path) {
    if (!armed.load(std::memory_order_relaxed))
        return false;
    std::lock_guard lock(faultMutex);
    // Tested again under the lock, as Disarm() may have run since the unlocked test.
    if (!armed || !inFolder(path))
        return false;
    // Only calls of the armed kind advance seen, and equality makes the fault strike once: with
    // armedN = 3 the third call fails and the fourth goes through. With 0 none fails, yet the
    // calls are still logged.
    const bool failing = kind == armedKind && ++seen == armedN;
    // Logged whatever kind is armed, so Calls() shows the order of syncs and renames even in a run
    // that breaks writes.
    if (kind == FileFaultKind::Sync || kind == FileFaultKind::Rename) {
        calls.append(
            (kind == FileFaultKind::Sync ? QStringLiteral("sync ") : QStringLiteral("rename ")) +
            nameInFolder(path) + (failing ? QStringLiteral(" failed") : QString()));
    }
    met = met || failing;
    return failing;
}

// One write is offered to both kinds, but just the armed one counts it, so it never advances seen
// twice.
bool writeFails(int fd, int &error) {
    if (!armed.load(std::memory_order_relaxed))
        return false;
    const std::string path = pathOfFd(fd);
    if (fails(FileFaultKind::Write, path)) {
        error = EIO;
        return true;
    }
    if (fails(FileFaultKind::DiskFull, path)) {
        error = ENOSPC;
        return true;
    }
    return false;
}

} // namespace

extern "C" {

ssize_t write(int fd, const void *buffer, size_t count) {
    // The lookup is done once, on the first call, and kept for later ones.
    static const auto next = real<ssize_t (*)(int, const void *, size_t)>("write");
    int error = 0;
    if (writeFails(fd, error)) {
        errno = error;
        return -1;
    }
    return next(fd, buffer, count);
}

int fdatasync(int fd) {
    static const auto next = real<int (*)(int)>("fdatasync");
    if (armed && fails(FileFaultKind::Sync, pathOfFd(fd))) {
        errno = EIO;
        return -1;
    }
    return next(fd);
}

int fsync(int fd) {
    static const auto next = real<int (*)(int)>("fsync");
    if (armed && fails(FileFaultKind::Sync, pathOfFd(fd))) {
        errno = EIO;
        return -1;
    }
    return next(fd);
}

// Counted together with the renames, since linking also gives a file its name in the folder. The
// new path decides, and it is the one logged.
int linkat(int oldDir, const char *oldPath, int newDir, const char *newPath, int flags) {
    static const auto next = real<int (*)(int, const char *, int, const char *, int)>("linkat");
    if (armed && fails(FileFaultKind::Rename, absolute(newDir, newPath))) {
        errno = EIO;
        return -1;
    }
    return next(oldDir, oldPath, newDir, newPath, flags);
}

// Only the destination is checked: moving a file out of the folder is neither counted nor logged.
int rename(const char *oldPath, const char *newPath) noexcept {
    static const auto next = real<int (*)(const char *, const char *)>("rename");
    if (armed && fails(FileFaultKind::Rename, absolute(AT_FDCWD, newPath))) {
        errno = EIO;
        return -1;
    }
    return next(oldPath, newPath);
}

int renameat(int oldDir, const char *oldPath, int newDir, const char *newPath) noexcept {
    static const auto next = real<int (*)(int, const char *, int, const char *)>("renameat");
    if (armed && fails(FileFaultKind::Rename, absolute(newDir, newPath))) {
        errno = EIO;
        return -1;
    }
    return next(oldDir, oldPath, newDir, newPath);
}

int renameat2(int oldDir, const char *oldPath, int newDir, const char *newPath,
              unsigned int flags) noexcept {
    static const auto next =
        real<int (*)(int, const char *, int, const char *, unsigned int)>("renameat2");
    if (armed && fails(FileFaultKind::Rename, absolute(newDir, newPath))) {
        errno = EIO;
        return -1;
    }
    return next(oldDir, oldPath, newDir, newPath, flags);
}

} // extern "C"

const char *FileFaultKindName(FileFaultKind kind) {
    switch (kind) {
    case FileFaultKind::Write:
        return "write";
    case FileFaultKind::DiskFull:
        return "disk full";
    case FileFaultKind::Sync:
        return "sync";
    case FileFaultKind::Rename:
        return "rename";
    }
    return "?";
}

namespace FileFaults {

void Arm(FileFaultKind kind, int n, const QString &path) {
    std::lock_guard lock(faultMutex);
    armedKind = kind;
    armedN = n;
    seen = 0;
    met = false;
    calls.clear();
    // Descriptor paths come from /proc with symbolic links resolved, so `path` must be absolute
    // and spelled the same way to match them.
    folder = QFile::encodeName(path).toStdString() + '/';
    // Set last, once the whole plan is in place.
    armed = true;
}

// Leaves met and calls alone, so the results can be read after the run.
void Disarm() {
    std::lock_guard lock(faultMutex);
    armed = false;
}

bool Met() {
    std::lock_guard lock(faultMutex);
    return met;
}

QStringList Calls() {
    std::lock_guard lock(faultMutex);
    return calls;
}

} // namespace FileFaults
