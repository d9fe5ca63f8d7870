// A folder and the files in it that the test process cannot write while the object lives, also
// when the tests run as root (as CI does), whom no file mode stops.
//
// As an ordinary user the folder and the files lose their write permission. As root the process
// takes the real and effective identity of the unprivileged account "nobody" instead (the saved
// identity stays root, which lets the object take root back at its end; the real one changes too,
// as access(2) and the checks built on it look at that one), and the folders
// leading to the folder (say a temporary folder of mode 0700) are opened for reading and passing
// through, so that "nobody" may read what root owns there but not write it. Everything is put
// back when the object ends.
#pragma once

#include <QFile>
#include <QList>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

class ReadOnlyFolder {
public:
    // `folder`, the `files` in it, and the `leadingFolders` between the file system's root and
    // `folder` that "nobody" could not pass through.
    ReadOnlyFolder(const QString &folder, const QStringList &files,
                   const QStringList &leadingFolders = {}) {
        asRoot_ = ::geteuid() == 0;
        if (asRoot_) {
            for (const QString &path : leadingFolders + QStringList{folder})
                setMode(path, 0755);
            for (const QString &file : files)
                setMode(file, 0644);
            // The folder and files belong to root: "nobody" can read them, not write them.
            EXPECT_EQ(::setresuid(kNobody, kNobody, 0), 0) << "cannot take the identity of nobody";
        } else {
            setMode(folder, 0555);
            for (const QString &file : files)
                setMode(file, 0444);
        }
    }
    ~ReadOnlyFolder() {
        if (asRoot_) {
            EXPECT_EQ(::setresuid(0, 0, 0), 0);
        }
        for (auto it = saved_.rbegin(); it != saved_.rend(); ++it)
            ::chmod(QFile::encodeName(it->first).constData(), it->second);
    }
    ReadOnlyFolder(const ReadOnlyFolder &) = delete;
    ReadOnlyFolder &operator=(const ReadOnlyFolder &) = delete;

private:
    static constexpr uid_t kNobody = 65534;

    void setMode(const QString &path, mode_t mode) {
        struct stat info {};
        const QByteArray name = QFile::encodeName(path);
        ASSERT_EQ(::stat(name.constData(), &info), 0) << name.constData();
        saved_.append({path, info.st_mode & 07777});
        ASSERT_EQ(::chmod(name.constData(), mode), 0) << name.constData();
    }

    bool asRoot_ = false;
    QList<std::pair<QString, mode_t>> saved_;
};
