// Large workbooks in the memory they need, each figure taken in a fresh process:
//
// - Import/KIND: `bankdb import KIND DB FILE` of 65,000 rows beside `sheet read FILE N` of the
//   same file (the read alone), each a child process whose peak resident memory comes from
//   wait4 (ru_maxrss). Goal: the import at most 1.5 times the read.
// - UploadFile/KIND: `bankdb upload-file KIND DB OUT` of 65,535 instructions (with A1 and B1,
//   65,536 rows: as many as a sheet holds) beside `sheet read OUT N` of the file it wrote. Goal:
//   the write at most the read of the file written.
// - FirstAndRepeated/KIND: the import run twice in one child process (the core function that
//   bankdb and the forms call, each time over a fresh copy of the store): the time of the first
//   and of the second. Goal: the first at most 1.3 times the second.
// - GiveBack: one child process imports 65,000 batch instructions, writes their upload file and
//   deletes them all, and tells its resident memory before and after each (after a small import
//   and upload file that load what a process loads once). Goal: each after within 1.3 times the
//   before.
//
// The times are the children's own (wall clock, user and system processor time); run the
// benchmark with --benchmark_repetitions to take medians on a busy machine. The files stay in
// $TMPDIR/tolva-bench-large, made once.
#include "CardNumbers.h"
#include "KeptCopies.h"
#include "LocalStore.h"
#include "MasterDataFiles.h"
#include "NumberChecks.h"
#include "SpreadsheetBridge.h"
#include "Statements.h"
#include "UploadFiles.h"
#include "WorkbookImport.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <stdexcept>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

constexpr int kImportRows = 65000;
// With A1 and B1 the upload file has as many rows as a sheet holds.
constexpr int kUploadRows = 65535;

QString benchDir() {
    const QString dir = QDir::tempPath() + u"/tolva-bench-large"_s;
    QDir().mkpath(dir);
    return dir;
}

QString path(const QString &name) {
    return benchDir() + u'/' + name;
}

// --- Children ---------------------------------------------------------------------------------

struct ChildRun {
    int status = -1;
    double peakMiB = 0;
    double wallS = 0, userS = 0, sysS = 0;
    QByteArray out;
};

double seconds(const timeval &tv) {
    return double(tv.tv_sec) + double(tv.tv_usec) / 1e6;
}

QString programPath;

// The launcher (this program with --spawn, a small process that has done nothing yet): starts the
// program with its arguments, standard output into `outFile` and standard error to /dev/null,
// waits for it and prints its exit status, peak resident memory (KiB) and processor times. The
// peak of a child counts what its parent held when it forked, so children are forked by the
// launcher, never by the benchmark, whose files and rows would count for them.
int spawn(char **argv) {
    const char *outFile = argv[0];
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int out = ::open(outFile, O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int null = ::open("/dev/null", O_WRONLY);
        if (out < 0 || null < 0)
            ::_exit(127);
        ::dup2(out, 1);
        ::dup2(null, 2);
        ::execv(argv[1], argv + 1);
        ::_exit(127);
    }
    if (pid < 0)
        return 1;
    int status = 0;
    rusage usage{};
    if (::wait4(pid, &status, 0, &usage) != pid)
        return 1;
    std::printf("%d %ld %.6f %.6f\n", WIFEXITED(status) ? WEXITSTATUS(status) : -1, usage.ru_maxrss,
                seconds(usage.ru_utime), seconds(usage.ru_stime));
    return 0;
}

// Runs the program with its arguments through the launcher; standard output is read back.
ChildRun runChild(const QString &program, const QStringList &args) {
    const QString outFile = path(u"child.out"_s);
    QStringList launch{u"--spawn"_s, outFile, program};
    launch += args;
    std::vector<QByteArray> storage{QFile::encodeName(programPath)};
    for (const QString &arg : std::as_const(launch))
        storage.push_back(QFile::encodeName(arg));
    std::vector<char *> argv;
    for (QByteArray &arg : storage)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    int pipeFds[2];
    ChildRun run;
    if (::pipe(pipeFds) != 0)
        return run;
    QElapsedTimer timer;
    timer.start();
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(pipeFds[1], 1);
        ::close(pipeFds[0]);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(pipeFds[1]);
    QByteArray told;
    char buffer[256];
    ssize_t n;
    while ((n = ::read(pipeFds[0], buffer, sizeof buffer)) > 0)
        told.append(buffer, n);
    ::close(pipeFds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    run.wallS = double(timer.nsecsElapsed()) / 1e9;
    long peakKiB = 0;
    if (std::sscanf(told.constData(), "%d %ld %lf %lf", &run.status, &peakKiB, &run.userS,
                    &run.sysS) != 4)
        run.status = -1;
    run.peakMiB = double(peakKiB) / 1024;
    QFile out(outFile);
    if (out.open(QIODevice::ReadOnly))
        run.out = out.readAll();
    return run;
}

ChildRun bankdb(const QStringList &args) {
    return runChild(QStringLiteral(TOLVA_BANKDB), args);
}

ChildRun readAlone(const QString &file, int columns) {
    return runChild(QStringLiteral(TOLVA_SHEET), {u"read"_s, file, QString::number(columns)});
}

// --- Files ------------------------------------------------------------------------------------

enum class Kind { Payers, Payees, PayrollPayees, Payroll, Batch };

QString kindWord(Kind kind) {
    switch (kind) {
    case Kind::Payers:
        return u"payers"_s;
    case Kind::Payees:
        return u"payees"_s;
    case Kind::PayrollPayees:
        return u"payroll-payees"_s;
    case Kind::Payroll:
        return u"payroll"_s;
    case Kind::Batch:
        return u"batch"_s;
    }
    return {};
}

int columnsOf(Kind kind) {
    switch (kind) {
    case Kind::Payers:
    case Kind::PayrollPayees:
        return 2;
    case Kind::Payees:
    case Kind::Payroll:
        return 5;
    case Kind::Batch:
        return 14;
    }
    return 0;
}

bool isUpload(Kind kind) {
    return kind == Kind::Payroll || kind == Kind::Batch;
}

// Numbers that pass their checks: the review before an upload file finds nothing to ask about.
QString clearingNumber(int i) {
    const QString first = QString::number(10210000000LL + i);
    return first + QString::number(ClearingCheckDigit(first));
}

// The rows of a workbook of the kind, as the form's export or upload file holds them.
std::map<int, RowList> rowsOf(Kind kind, int rows) {
    std::map<int, RowList> sheet;
    for (int i = 0; i < rows; ++i) {
        const QString account = CardNumber(i);
        switch (kind) {
        case Kind::Payers:
        case Kind::PayrollPayees:
            sheet.emplace(i, RowList{account, u"云杉商贸有限公司%1"_s.arg(i)});
            break;
        case Kind::Payees:
            sheet.emplace(i,
                          RowList{account, u"收款单位%1"_s.arg(i), i % 2 ? u"0"_s : u"1"_s,
                                  clearingNumber(i % 5000), u"云杉银行第%1支行"_s.arg(i % 5000)});
            break;
        case Kind::Payroll:
            sheet.emplace(i, RowList{QString::number(i + 1), u"张三%1"_s.arg(i), account,
                                     u"%1.25"_s.arg(1000 + i % 9000), u"工资"_s});
            break;
        case Kind::Batch:
            sheet.emplace(i, RowList{u"622200009999888877"_s, u"云杉商贸有限公司"_s, account,
                                     u"收款单位%1"_s.arg(i), u"云杉银行第%1支行"_s.arg(i % 5000),
                                     clearingNumber(i % 5000), u"0"_s, u"CNY"_s,
                                     u"%1.50"_s.arg(100 + i % 9000), u"0"_s, u"0"_s, u"1"_s,
                                     u"货款"_s, u"备注%1"_s.arg(i)});
            break;
        }
    }
    return sheet;
}

// The workbook of the kind and size, made once.
QString workbook(Kind kind, int rows) {
    const QString file = path(u"%1-%2.xls"_s.arg(kindWord(kind)).arg(rows));
    if (!QFile::exists(file))
        WriteWorkbook(isUpload(kind), file, u"sheet"_s, 0, QString::number(rows), u"0.00"_s,
                      rowsOf(kind, rows));
    return file;
}

// A fresh delivered store at `file`, without kept copies.
void freshStore(const QString &file) {
    const QString empty = path(u"empty.db"_s);
    if (!QFile::exists(empty) && bankdb({u"create"_s, empty}).status != 0)
        throw std::runtime_error("bankdb create failed");
    for (const QString &name : {file, file.chopped(3) + u".kept"_s, file + u"-journal"_s})
        QFile::remove(name);
    if (!QFile::copy(empty, file))
        throw std::runtime_error("cannot copy the store");
}

// A store that holds the instructions of the kind's upload file of kUploadRows rows, made once.
QString storeWithInstructions(Kind kind) {
    const QString file = path(u"store-%1.db"_s.arg(kindWord(kind)));
    if (!QFile::exists(file)) {
        freshStore(file);
        if (bankdb({u"import"_s, kindWord(kind), file, workbook(kind, kUploadRows)}).status != 0)
            throw std::runtime_error("the import of the instructions failed");
    }
    return file;
}

void report(benchmark::State &state, const ChildRun &work, const ChildRun &read) {
    state.SetIterationTime(work.wallS);
    state.counters["peak_MiB"] = work.peakMiB;
    state.counters["read_peak_MiB"] = read.peakMiB;
    state.counters["ratio_to_read"] = read.peakMiB > 0 ? work.peakMiB / read.peakMiB : 0;
    state.counters["user_s"] = work.userS;
    state.counters["sys_s"] = work.sysS;
    state.counters["read_s"] = read.wallS;
}

void Import(benchmark::State &state, Kind kind) {
    const QString file = workbook(kind, kImportRows);
    const QString db = path(u"import.db"_s);
    for (auto _ : state) {
        const ChildRun read = readAlone(file, columnsOf(kind));
        freshStore(db);
        const ChildRun work = bankdb({u"import"_s, kindWord(kind), db, file});
        if (read.status != 0 || work.status != 0 ||
            !work.out.startsWith("added=" + QByteArray::number(kImportRows) + " refused=0")) {
            state.SkipWithError(("import failed: " + work.out.toStdString()).c_str());
            return;
        }
        report(state, work, read);
    }
}

void UploadFile(benchmark::State &state, Kind kind) {
    const QString db = storeWithInstructions(kind);
    const QString out = path(u"upload-%1.xls"_s.arg(kindWord(kind)));
    for (auto _ : state) {
        QFile::remove(out);
        const ChildRun work = bankdb({u"upload-file"_s, kindWord(kind), db, out});
        const ChildRun read = readAlone(out, kind == Kind::Batch ? 14 : 5);
        if (work.status != 0 || read.status != 0 ||
            !work.out.startsWith("count=" + QByteArray::number(kUploadRows) + ' ')) {
            state.SkipWithError(("upload file failed: " + work.out.toStdString()).c_str());
            return;
        }
        report(state, work, read);
    }
}

void FirstAndRepeated(benchmark::State &state, Kind kind) {
    const QString file = workbook(kind, kImportRows);
    freshStore(path(u"template.db"_s));
    for (auto _ : state) {
        const ChildRun run =
            runChild(programPath, {u"--import-twice"_s, kindWord(kind), path(u"template.db"_s),
                                   path(u"twice.db"_s), file});
        double first[3] = {}, second[3] = {};
        if (run.status != 0 ||
            std::sscanf(run.out.constData(), "%lf %lf %lf %lf %lf %lf", &first[0], &first[1],
                        &first[2], &second[0], &second[1], &second[2]) != 6) {
            state.SkipWithError("the child failed");
            return;
        }
        state.SetIterationTime(first[0]);
        state.counters["first_s"] = first[0];
        state.counters["first_user_s"] = first[1];
        state.counters["first_sys_s"] = first[2];
        state.counters["repeated_s"] = second[0];
        state.counters["repeated_user_s"] = second[1];
        state.counters["repeated_sys_s"] = second[2];
        state.counters["ratio"] = second[0] > 0 ? first[0] / second[0] : 0;
    }
}

void GiveBack(benchmark::State &state) {
    const QString small = workbook(Kind::Batch, 10);
    const QString large = workbook(Kind::Batch, kImportRows);
    freshStore(path(u"template.db"_s));
    for (auto _ : state) {
        const ChildRun run =
            runChild(programPath, {u"--give-back"_s, path(u"template.db"_s), path(u"give.db"_s),
                                   small, large, path(u"give.xls"_s)});
        double mib[7] = {};
        if (run.status != 0 ||
            std::sscanf(run.out.constData(), "%lf %lf %lf %lf %lf %lf %lf", &mib[0], &mib[1],
                        &mib[2], &mib[3], &mib[4], &mib[5], &mib[6]) != 7) {
            state.SkipWithError(("the child failed: " + run.out.toStdString()).c_str());
            return;
        }
        state.SetIterationTime(run.wallS);
        state.counters["before_import_MiB"] = mib[0];
        state.counters["after_import_MiB"] = mib[1];
        state.counters["before_upload_MiB"] = mib[2];
        state.counters["after_upload_MiB"] = mib[3];
        state.counters["before_delete_MiB"] = mib[4];
        state.counters["after_delete_MiB"] = mib[5];
        state.counters["worst_ratio"] = mib[6];
    }
}

// --- The child modes --------------------------------------------------------------------------

WorkbookImport importOf(const QString &word) {
    if (word == u"batch"_s)
        return UploadFileImport(UploadFileKind::Batch);
    if (word == u"payroll"_s)
        return UploadFileImport(UploadFileKind::Payroll);
    if (word == u"payees"_s)
        return MasterDataImport(MasterDataFile::PayeeAccounts);
    if (word == u"payroll-payees"_s)
        return MasterDataImport(MasterDataFile::PayrollPayees);
    return MasterDataImport(MasterDataFile::PayerAccounts);
}

void copyStore(const QString &from, const QString &to) {
    for (const QString &name : {to, to.chopped(3) + u".kept"_s, to + u"-journal"_s})
        QFile::remove(name);
    QFile::copy(from, to);
}

bool imported(const WorkbookImport &import, const QString &file) {
    const ImportOutcome outcome = ImportWorkbookFile(import, file);
    return outcome.status == ImportStatus::Imported && outcome.counts.refused.isEmpty();
}

// Imports the file twice, each time over a fresh copy of the store, and prints the wall, user and
// system seconds of each.
int importTwice(const QString &word, const QString &templ, const QString &db, const QString &file) {
    SetStoreFile(db);
    const WorkbookImport import = importOf(word);
    for (int run = 0; run < 2; ++run) {
        copyStore(templ, db);
        rusage before{}, after{};
        getrusage(RUSAGE_SELF, &before);
        QElapsedTimer timer;
        timer.start();
        if (!imported(import, file))
            return 1;
        const double wall = double(timer.nsecsElapsed()) / 1e9;
        getrusage(RUSAGE_SELF, &after);
        std::printf("%.3f %.3f %.3f ", wall, seconds(after.ru_utime) - seconds(before.ru_utime),
                    seconds(after.ru_stime) - seconds(before.ru_stime));
    }
    std::printf("\n");
    return 0;
}

double residentMiB() {
    long kb = 0;
    if (FILE *status = std::fopen("/proc/self/status", "r")) {
        char line[256];
        while (std::fgets(line, sizeof line, status))
            if (std::sscanf(line, "VmRSS: %ld kB", &kb) == 1)
                break;
        std::fclose(status);
    }
    return double(kb) / 1024;
}

bool writeUploadFile(const QString &out) {
    UploadSheet sheet;
    if (MakeUploadSheet(UploadFileKind::Batch, {}, sheet) != UploadSheetMade::Made)
        return false;
    return WriteUploadSheet(out, sheet) == 0;
}

bool deleteAll() {
    return ExecKeptWrite({KeptTable::BatchTransferFile, KeptStep::DeleteAll},
                         Sql::BatchTransferFile::DeleteAll, WriteOp::Delete,
                         TableKind::BatchTransferFile, {}) == 0;
}

// The resident memory before and after a large import, upload file and delete-all, after a
// small import and upload file have loaded what a process loads once.
int giveBack(const QString &templ, const QString &db, const QString &small, const QString &large,
             const QString &out) {
    copyStore(templ, db);
    SetStoreFile(db);
    const WorkbookImport import = UploadFileImport(UploadFileKind::Batch);
    if (!imported(import, small) || !writeUploadFile(out) || !deleteAll())
        return 1;
    if (!imported(import, small))
        return 1;
    double mib[6];
    mib[0] = residentMiB();
    if (!imported(import, large))
        return 1;
    mib[1] = residentMiB();
    mib[2] = residentMiB();
    if (!writeUploadFile(out))
        return 1;
    mib[3] = residentMiB();
    mib[4] = residentMiB();
    if (!deleteAll())
        return 1;
    mib[5] = residentMiB();
    const double worst = std::max({mib[1] / mib[0], mib[3] / mib[2], mib[5] / mib[4]});
    std::printf("%.1f %.1f %.1f %.1f %.1f %.1f %.3f\n", mib[0], mib[1], mib[2], mib[3], mib[4],
                mib[5], worst);
    return 0;
}

// One run a repetition: each is a child process's own figure.
void once(benchmark::internal::Benchmark *benchmark) {
    benchmark->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
}

void registerAll() {
    const std::pair<const char *, Kind> kinds[] = {{"payers", Kind::Payers},
                                                   {"payees", Kind::Payees},
                                                   {"payroll-payees", Kind::PayrollPayees},
                                                   {"payroll", Kind::Payroll},
                                                   {"batch", Kind::Batch}};
    const std::pair<const char *, void (*)(benchmark::State &, Kind)> measures[] = {
        {"Import/", Import}, {"UploadFile/", UploadFile}, {"FirstAndRepeated/", FirstAndRepeated}};
    for (const auto &[prefix, measure] : measures) {
        for (const auto &[name, kind] : kinds) {
            if (measure != UploadFile || isUpload(kind))
                once(benchmark::RegisterBenchmark((std::string(prefix) + name).c_str(), measure,
                                                  kind));
        }
    }
    once(benchmark::RegisterBenchmark("GiveBack", GiveBack));
}

} // namespace

int main(int argc, char **argv) {
    if (argc >= 4 && std::strcmp(argv[1], "--spawn") == 0)
        return spawn(argv + 2);
    if (argc == 6 && std::strcmp(argv[1], "--import-twice") == 0) {
        QCoreApplication app(argc, argv);
        return importTwice(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]),
                           QString::fromLocal8Bit(argv[4]), QString::fromLocal8Bit(argv[5]));
    }
    if (argc == 7 && std::strcmp(argv[1], "--give-back") == 0) {
        QCoreApplication app(argc, argv);
        return giveBack(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]),
                        QString::fromLocal8Bit(argv[4]), QString::fromLocal8Bit(argv[5]),
                        QString::fromLocal8Bit(argv[6]));
    }
    QCoreApplication app(argc, argv);
    programPath = QCoreApplication::applicationFilePath();
    registerAll();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
