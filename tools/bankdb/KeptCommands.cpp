#include "KeptCommands.h"

#include "CommandFiles.h"
#include "KeptCopies.h"
#include "LocalStore.h"

#include <QTextStream>

int RunKeptList(const QString &db, QTextStream &out, QTextStream &err) {
    if (const int status = UseStore(db, err); status != kExitDone)
        return status;
    bool read = false;
    const QList<KeptCopy> copies = ListKeptCopies(&read);
    if (!read) {
        err << "bankdb: " << StoreFailureSentence() << '\n';
        return kExitStore;
    }
    for (const KeptCopy &copy : copies) {
        out << copy.id << '\t' << copy.time << '\t' << KeptTableName(copy.table) << '\t'
            << KeptStepWord(copy.step) << '\t' << copy.rows << '\n';
    }
    return kExitDone;
}

int RunRestore(const QString &db, const QString &id, QTextStream &out, QTextStream &err) {
    bool number = false;
    const qint64 copy = id.toLongLong(&number);
    if (!number || copy <= 0) {
        err << "bankdb: " << id << ": no copy ID (see bankdb kept)\n";
        return kExitUsage;
    }
    if (const int status = UseStore(db, err); status != kExitDone)
        return status;
    KeptTable table = KeptTable::PayAccountMaintain;
    switch (RestoreKeptCopy(copy, &table)) {
    case RestoreOutcome::Restored:
        break;
    case RestoreOutcome::UnknownCopy:
        err << "bankdb: no kept copy " << copy << " (see bankdb kept)\n";
        return kExitPartly;
    case RestoreOutcome::Failed:
        err << "bankdb: nothing restored: " << StoreFailureSentence() << '\n';
        return kExitStore;
    }
    out << "restored=" << copy << " table=" << KeptTableName(table) << '\n';
    return kExitDone;
}
