// The mark of a running instance: an exclusive flock on a lock file named after the instance
// name, in $XDG_RUNTIME_DIR (else the temp folder). The kernel releases the lock when the
// process ends, however it ends, so a crash never locks the next start out.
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

    // The lock file used for `name`.
    static QString lockFilePath(const QString &name);

private:
    int fd_ = -1;
};
