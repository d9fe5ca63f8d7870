// The directory update of 150,000 lines (half updates, CP936) in a fresh process, beside the
// plain C loop that does the same upserts (dirupdate_plain_loop.cpp):
//
//   bench_dirupdate_process [RUNS [BANKDB]]  (default 5 runs, the bankdb built beside it)
//   bench_dirupdate_process --make-files DIR  (only writes DIR/template.db and DIR/directory.txt)
//
// Each run takes both programs once, in alternating order, each over a fresh copy of the same
// database with no kept copies yet (so the update keeps the directory, as a clerk's first update
// does): `bankdb directory-update DB FILE` and `dirupdate_plain_loop DB FILE`. For each it takes
// the wall-clock time, the processor time and the peak resident size (wait4's rusage), checks the
// output and that both leave the same directory, row for row. It prints every run, the medians,
// and the ratios of the update to the loop (the medians of the runs' own ratios), beside the peak
// of `bankdb --version`, the size of the program before it does any work. BANKDB names another
// build of the program, to take the figures of an earlier version on the same machine.
//
// A benchmark, not a test: it says what it measured and fails only when a program failed or the
// two disagree. Run it on a quiet machine; the time ratio is the median of several runs because
// both programs wait for the disk at their commits.
#include "DirectoryBenchFiles.h"
#include "ProcessRun.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <cstring>
#include <sqlite3.h>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

// The directory's rows in stored order, as one digest.
QByteArray directoryDigest(const QString &store) {
    sqlite3 *db = nullptr;
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (sqlite3_open_v2(QFile::encodeName(store).constData(), &db, SQLITE_OPEN_READONLY, nullptr) !=
        SQLITE_OK) {
        sqlite3_close(db);
        return {};
    }
    sqlite3_stmt *stmt = nullptr;
    sqlite3_prepare_v2(db,
                       "select BANKNO,BANKTYPE,CITYCODE,BANKNAME,SIT from UnionPayBankInf "
                       "order by rowid;",
                       -1, &stmt, nullptr);
    int stepped;
    while ((stepped = sqlite3_step(stmt)) == SQLITE_ROW) {
        for (int c = 0; c < 5; ++c) {
            hash.addData(QByteArrayView(static_cast<const char *>(sqlite3_column_blob(stmt, c)),
                                        sqlite3_column_bytes(stmt, c)));
            hash.addData("\x1f");
        }
        hash.addData("\n");
    }
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return stepped == SQLITE_DONE ? hash.result().toHex() : QByteArray();
}

struct Program {
    const char *name;
    QString path;
    QList<double> seconds, cpu, peak;
};

} // namespace

int main(int argc, char **argv) {
    if (argc == 3 && strcmp(argv[1], "--make-files") == 0) {
        // The files alone, for a profile of either program: DIR/template.db, DIR/directory.txt.
        const QDir folder(QFile::decodeName(argv[2]));
        MakeDirectoryBenchFiles(folder.filePath(u"template.db"_s),
                                folder.filePath(u"directory.txt"_s));
        return 0;
    }
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 5;
    QTemporaryDir dir;
    if (!dir.isValid()) {
        fprintf(stderr, "no temporary folder\n");
        return 1;
    }
    const QString templateDb = dir.filePath(u"template.db"_s);
    const QString file = dir.filePath(u"directory.txt"_s);
    const QString store = dir.filePath(u"BankDB.db"_s);
    const QString kept = dir.filePath(u"BankDB.kept"_s);
    MakeDirectoryBenchFiles(templateDb, file);
    const QByteArray expectedOut = "added=" + QByteArray::number(kDirectoryBenchLines / 2) +
                                   " updated=" + QByteArray::number(kDirectoryBenchLines / 2);

    const QString bankdb = argc > 2 ? QFile::decodeName(argv[2]) : QStringLiteral(TOLVA_BANKDB);
    const ProcessCost idle = RunMeasured(bankdb, {u"--version"_s});
    Program update{"bankdb directory-update", bankdb, {}, {}, {}};
    Program loop{"plain C loop", QStringLiteral(TOLVA_PLAIN_LOOP), {}, {}, {}};
    QList<double> timeRatios, cpuRatios;
    QByteArray digest;
    printf("%d lines, half updates; %d runs, each program over a fresh copy of the database\n",
           kDirectoryBenchLines, runs);
    printf("%-24s %4s %9s %9s %10s\n", "program", "run", "time s", "cpu s", "peak MiB");
    for (int run = 1; run <= runs; ++run) {
        Program *order[2] = {&update, &loop};
        if (run % 2 == 0)
            std::swap(order[0], order[1]);
        for (Program *program : order) {
            QFile::remove(store);
            QFile::remove(kept);
            if (!QFile::copy(templateDb, store)) {
                fprintf(stderr, "cannot copy the database\n");
                return 1;
            }
            const QStringList arguments = program == &update
                                              ? QStringList{u"directory-update"_s, store, file}
                                              : QStringList{store, file};
            const ProcessCost cost = RunMeasured(program->path, arguments);
            if (!cost.ran || cost.exitStatus != 0 || !cost.out.contains(expectedOut)) {
                fprintf(stderr, "%s failed (exit status %d): %s\n", program->name, cost.exitStatus,
                        cost.out.constData());
                return 1;
            }
            const QByteArray rows = directoryDigest(store);
            if (rows.isEmpty() || (!digest.isEmpty() && rows != digest)) {
                fprintf(stderr, "%s left another directory than the other program\n",
                        program->name);
                return 1;
            }
            digest = rows;
            program->seconds.append(cost.seconds);
            program->cpu.append(cost.cpuSeconds);
            program->peak.append(cost.peakMiB);
            printf("%-24s %4d %9.3f %9.3f %10.1f\n", program->name, run, cost.seconds,
                   cost.cpuSeconds, cost.peakMiB);
            fflush(stdout);
        }
        timeRatios.append(update.seconds.last() / loop.seconds.last());
        cpuRatios.append(update.cpu.last() / loop.cpu.last());
    }
    printf("\nmedians of %d runs\n", runs);
    for (const Program *program : {&update, &loop})
        printf("%-24s %4s %9.3f %9.3f %10.1f\n", program->name, "", Median(program->seconds),
               Median(program->cpu), Median(program->peak));
    printf("%-24s %4s %9s %9s %10.1f\n", "bankdb --version", "", "", "", idle.peakMiB);
    printf("\nupdate / loop: time %.2fx, cpu %.2fx (medians of the runs' ratios); "
           "peak %.1f MiB\n",
           Median(timeRatios), Median(cpuRatios), Median(update.peak));
    return 0;
}
