/*
 * Lists the kept copies of a database and puts one of them back. Both commands make sure that the
 * database file is there and then call SetStoreFile, which has to come first because the calls on
 * kept copies take no path. When such a call fails, whyFailed words the last store failure, so it
 * is asked before any other store call.
 */
#include "KeptCommands.h"

#include "KeptCopies.h"
#include "LocalStore.h"

#include <QFileInfo>
#include <QTextStream>

namespace {

// The database must be there: the store never creates one.
bool storeThere(const QString &db, QTextStream &err) {
    if (QFileInfo(db).isFile())
        return true;
    err << "bankdb: " << db << ": no such database file\n";
    return false;
}

const char *whyFailed() {
    switch (LastStoreFailure()) {
    case StoreFailure::Busy:
        return "another program holds the database (it was still locked after the wait)";
    case StoreFailure::KeptFile:
        return "the file of kept copies cannot be read or written";
    case StoreFailure::Missing:
        return "the database is gone";
    case StoreFailure::None:
    case StoreFailure::Other:
        break;
    }
    return "the database cannot be read or written";
}

} // namespace

int RunKeptList(const QString &db, QTextStream &out, QTextStream &err) {
    if (!storeThere(db, err))
        return 4;
    SetStoreFile(db);
    bool read = false;
    const QList<KeptCopy> copies = ListKeptCopies(&read);
    // `read` tells a failure from an empty list: a database without kept copies prints nothing and
    // returns 0.
    if (!read) {
        err << "bankdb: " << whyFailed() << '\n';
        return 4;
    }
    for (const KeptCopy &copy : copies) {
        out << copy.id << '\t' << copy.time << '\t' << KeptTableName(copy.table) << '\t'
            << KeptStepWord(copy.step) << '\t' << copy.rows << '\n';
    }
    return 0;
}

int RunRestore(const QString &db, const QString &id, QTextStream &out, QTextStream &err) {
    bool number = false;
    const qint64 copy = id.toLongLong(&number);
    // Text such as "12x" or a number too large for qint64 clears `number`; "0" and "-3" do convert
    // and are refused by the second test. The database has not been touched yet.
    if (!number || copy <= 0) {
        err << "bankdb: " << id << ": no copy ID (see bankdb kept)\n";
        return 2;
    }
    if (!storeThere(db, err))
        return 4;
    SetStoreFile(db);
    KeptTable table = KeptTable::PayAccountMaintain;
    // The start value of `table` is not printed after a failure, since both failing outcomes
    // return before the output line.
    switch (RestoreKeptCopy(copy, &table)) {
    case RestoreOutcome::Restored:
        break;
    case RestoreOutcome::UnknownCopy:
        err << "bankdb: no kept copy " << copy << " (see bankdb kept)\n";
        return 1;
    case RestoreOutcome::Failed:
        err << "bankdb: nothing restored: " << whyFailed() << '\n';
        return 4;
    }
    out << "restored=" << copy << " table=" << KeptTableName(table) << '\n';
    return 0;
}
