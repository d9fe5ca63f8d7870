// The mark of a running instance: an exclusive flock on a lock file of this user, named after the
// instance name and the user id, in $XDG_RUNTIME_DIR (else the temp folder). The kernel releases
// the lock when the process ends, however it ends, so a crash never locks the next start out.
//
// In a folder that other accounts share (the temp folder), another account may have made a file
// of that name first, to hold a lock on it or to leave it free. Such a file is never used: only a
// regular file owned by this user counts, and when there is none to be had the lock goes to the
// user's own cache folder instead.
#pragma once

#include <QString>

// The name under which a running instance marks itself.
inline constexpr char16_t kInstanceName[] = u"云杉银行企业网上银行.exe";

class SingleInstance {
public:
    SingleInstance() = default;
    ~SingleInstance();
    SingleInstance(const SingleInstance &) = delete;
    SingleInstance &operator=(const SingleInstance &) = delete;

    enum class Claim { Claimed, AlreadyRunning };
    // Takes the mark for `name` and keeps it while this object lives. A lock file that cannot
    // be made at all does not stop the program: the claim then succeeds without a guard.
    Claim claim(const QString &name);
    void release();

    // The lock file that the last claim used (empty when it had none).
    QString lockedPath() const { return path_; }
    // The first place tried for `name`: "<name>.<user id>.lock" in $XDG_RUNTIME_DIR, else in the
    // temp folder.
    static QString lockFilePath(const QString &name);

private:
    int fd_ = -1;
    QString path_;
};
