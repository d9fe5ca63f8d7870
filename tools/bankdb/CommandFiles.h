// What every bankdb command shares: its exit status, and the checks of the files it is given
// before it reads or writes anything.
#pragma once

#include <QString>

class QTextStream;

// The exit status, the same for every command.
enum ExitStatus : int {
    kExitDone = 0,   // done
    kExitPartly = 1, // done in part or with findings
    kExitUsage = 2,  // usage: an unknown command, kind or option, an argument missing or too many
    kExitFile = 3,   // an input or output file cannot be used; nothing changed
    kExitStore = 4,  // the database cannot be opened, is no data file of this program, is busy, or
                     // fails; nothing changed
};

// A file that a command reads, opened at once without waiting (a FIFO would wait for a writer for
// ever) and checked as it was opened: only a regular file is taken. Closed when the object ends.
class InputFile {
public:
    InputFile() = default;
    ~InputFile();
    InputFile(const InputFile &) = delete;
    InputFile &operator=(const InputFile &) = delete;

    // Opens `path`; false, with what it is in `why` ("no such file", "is a folder, not a file",
    // "is a FIFO (named pipe), not a regular file", ...), when it is none to read.
    bool open(const QString &path, QString &why);
    // A name of the file opened, for readers that take a name: the open file itself, so that what
    // is read is what was checked even if the name is given to another file meanwhile.
    QString readPath() const;

private:
    int fd_ = -1;
    QString path_;
};

// Whether `path` can take a file that a command writes: none there yet in a folder that exists,
// or a regular file (which is replaced). False, with why in `why`, for a folder, a FIFO, a device
// or a missing folder. Nothing is opened.
bool OutputUsable(const QString &path, QString &why);

// Whether both paths name one existing file (links followed).
bool SameFile(const QString &a, const QString &b);

// What UseStore does with a database that another program holds beyond the wait.
enum class BusyStore {
    Refuse, // exit status 4
    GoOn,   // the command meets the lock again and tells it in its own words
};
// Makes `db` the database of the store calls (SetStoreFile) once it is a regular file that is a
// data file of this program. Returns kExitDone, or kExitStore after a sentence on `err` that says
// what it is: missing (never created), no regular file, no data file of this program, held by
// another program beyond the wait, or not readable.
int UseStore(const QString &db, QTextStream &err, BusyStore busy = BusyStore::Refuse);

// Why the last store operation failed, in a sentence for `bankdb`'s standard error.
QString StoreFailureSentence();
