// Watches the launcher's file calls, for tests/package/check_package: preloaded
// (LD_PRELOAD) into the launcher and the tools it runs, it notes every fsync, fdatasync, rename
// and chmod in the file FS_PROBE_LOG, one line each:
//   fsync PATH        (the file or folder synced, as /proc shows it)
//   rename NEWPATH    (as given to the call)
//   chmod PATH MODE   (octal)
// and fails one kind of call with EIO where FS_PROBE_FAIL names it:
//   fsync-folder  the fsync or fdatasync of a folder
//   fsync-file    the fsync or fdatasync of a file
//   chmod         every chmod
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

static void note(const char *format, const char *text, unsigned mode) {
    const char *log = getenv("FS_PROBE_LOG");
    if (!log)
        return;
    const int saved = errno;
    FILE *file = fopen(log, "a");
    if (file) {
        fprintf(file, format, text, mode);
        fputc('\n', file);
        fclose(file);
    }
    errno = saved;
}

static int failing(const char *what) {
    const char *fail = getenv("FS_PROBE_FAIL");
    return fail && strcmp(fail, what) == 0;
}

// The path of fd as /proc shows it, into path (PATH_MAX bytes); "?" where it has none.
static void pathOf(int fd, char *path) {
    char link[64];
    snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    const ssize_t length = readlink(link, path, PATH_MAX - 1);
    if (length > 0)
        path[length] = '\0';
    else
        strcpy(path, "?");
}

// Notes the sync of fd; whether it is to fail.
static int syncFails(int fd) {
    char path[PATH_MAX];
    pathOf(fd, path);
    note("fsync %s", path, 0);
    struct stat st;
    const int folder = fstat(fd, &st) == 0 && S_ISDIR(st.st_mode);
    return failing(folder ? "fsync-folder" : "fsync-file");
}

// A sync, noted and failed where asked, else passed on to the C library's `name`.
static int passSync(const char *name, int fd) {
    if (syncFails(fd)) {
        errno = EIO;
        return -1;
    }
    int (*next)(int) = (int (*)(int))dlsym(RTLD_NEXT, name);
    return next(fd);
}

int fsync(int fd) {
    return passSync("fsync", fd);
}

int fdatasync(int fd) {
    return passSync("fdatasync", fd);
}

int rename(const char *from, const char *to) {
    note("rename %s", to, 0);
    int (*next)(const char *, const char *) =
        (int (*)(const char *, const char *))dlsym(RTLD_NEXT, "rename");
    return next(from, to);
}

int renameat(int fromDir, const char *from, int toDir, const char *to) {
    note("rename %s", to, 0);
    int (*next)(int, const char *, int, const char *) =
        (int (*)(int, const char *, int, const char *))dlsym(RTLD_NEXT, "renameat");
    return next(fromDir, from, toDir, to);
}

int renameat2(int fromDir, const char *from, int toDir, const char *to, unsigned flags) {
    note("rename %s", to, 0);
    int (*next)(int, const char *, int, const char *, unsigned) =
        (int (*)(int, const char *, int, const char *, unsigned))dlsym(RTLD_NEXT, "renameat2");
    return next(fromDir, from, toDir, to, flags);
}

// Notes a chmod; whether it is to fail (errno is then set).
static int chmodFails(const char *path, mode_t mode) {
    note("chmod %s %o", path, mode);
    if (!failing("chmod"))
        return 0;
    errno = EIO;
    return 1;
}

int chmod(const char *path, mode_t mode) {
    if (chmodFails(path, mode))
        return -1;
    int (*next)(const char *, mode_t) = (int (*)(const char *, mode_t))dlsym(RTLD_NEXT, "chmod");
    return next(path, mode);
}

int fchmodat(int dir, const char *path, mode_t mode, int flags) {
    if (chmodFails(path, mode))
        return -1;
    int (*next)(int, const char *, mode_t, int) =
        (int (*)(int, const char *, mode_t, int))dlsym(RTLD_NEXT, "fchmodat");
    return next(dir, path, mode, flags);
}

int fchmod(int fd, mode_t mode) {
    char path[PATH_MAX];
    pathOf(fd, path);
    if (chmodFails(path, mode))
        return -1;
    int (*next)(int, mode_t) = (int (*)(int, mode_t))dlsym(RTLD_NEXT, "fchmod");
    return next(fd, mode);
}
