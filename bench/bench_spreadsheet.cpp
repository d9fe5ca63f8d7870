// The spreadsheet bridge on upload files and on hostile files.
//
// In-process: writing the 14-column batch transfer layout of 10,000 rows, reading it back,
// and reading a 10,000-row .xlsx.
// In a child process each (the processor time and the peak memory of one read alone): the largest
// upload file an .xls holds (65,536 rows x 14 columns), and the small files that once froze
// the reader or took gigabytes (tests/spreadsheet/GeneratedWorkbooks.h). A child that has
// used TOLVA_BENCH_READ_LIMIT seconds of processor time (default 120) is stopped and reported
// as such.
//
// The files stay in $TMPDIR/tolva-bench-spreadsheet so that bench/xlrd_side_by_side.py can
// time python3-xlrd on the same upload files.
#include "GeneratedWorkbooks.h"
#include "SpreadsheetBridge.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstring>
#include <sys/resource.h>

namespace {

constexpr int kRows = 10000;
// The first row and 65,535 instructions: as many rows as an .xls sheet holds.
constexpr int kLargeRows = 65535;

QString BenchDir() {
    const QString dir = QDir::tempPath() + "/tolva-bench-spreadsheet";
    QDir().mkpath(dir);
    return dir;
}
QString XlsPath() {
    return BenchDir() + "/upload-10000.xls";
}
QString XlsxPath() {
    return BenchDir() + "/upload-10000.xlsx";
}
QString LargeXlsPath() {
    return BenchDir() + "/upload-65536.xls";
}

void PeakMemory(benchmark::State &state) {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["peak_rss_MB"] = double(usage.ru_maxrss) / 1024;
}

QByteArray XmlEscape(const QString &text) {
    QString t = text;
    return t.replace('&', "&amp;").replace('<', "&lt;").replace('>', "&gt;").toUtf8();
}

// A plain .xlsx of the same rows: shared strings, one worksheet, no styles.
void WriteXlsx(const QString &path, const std::map<int, RowList> &rows) {
    QByteArray strings, sheet;
    int index = 0;
    for (const auto &[key, texts] : rows) {
        const QByteArray r = QByteArray::number(key + 1);
        sheet += "<row r=\"" + r + "\">";
        for (int c = 0; c < texts.size(); ++c) {
            strings += "<si><t>" + XmlEscape(texts[c]) + "</t></si>";
            sheet += "<c r=\"" + QByteArray(1, char('A' + c)) + r + "\" t=\"s\"><v>" +
                     QByteArray::number(index++) + "</v></c>";
        }
        sheet += "</row>";
    }
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(generated::Xlsx(
        {.sheet = generated::SheetXml(sheet),
         .sharedStrings = "<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/"
                          "main\">" +
                          strings + "</sst>"}));
}

void WriteUploadFile(benchmark::State &state) {
    const auto rows = generated::UploadRows(kRows);
    for (auto _ : state)
        WriteWorkbook(true, XlsPath(), "批量转账文件", 0, "10000", "123456789.00", rows);
    state.SetItemsProcessed(state.iterations() * kRows);
    PeakMemory(state);
}
BENCHMARK(WriteUploadFile)->Unit(benchmark::kMillisecond);

void ReadUploadFileXls(benchmark::State &state) {
    WriteWorkbook(true, XlsPath(), "批量转账文件", 0, "10000", "123456789.00",
                  generated::UploadRows(kRows));
    for (auto _ : state) {
        SheetRows rows;
        int used = 0;
        if (ReadWorkbook(XlsPath(), 14, rows, used) != 0 || rows.size() != kRows + 1)
            state.SkipWithError("read failed");
        benchmark::DoNotOptimize(rows);
    }
    state.SetItemsProcessed(state.iterations() * kRows);
    PeakMemory(state);
}
BENCHMARK(ReadUploadFileXls)->Unit(benchmark::kMillisecond);

void ReadXlsx(benchmark::State &state) {
    WriteXlsx(XlsxPath(), generated::UploadRows(kRows));
    for (auto _ : state) {
        SheetRows rows;
        int used = 0;
        if (ReadWorkbook(XlsxPath(), 14, rows, used) != 0 || rows.size() != kRows)
            state.SkipWithError("read failed");
        benchmark::DoNotOptimize(rows);
    }
    state.SetItemsProcessed(state.iterations() * kRows);
    PeakMemory(state);
}
BENCHMARK(ReadXlsx)->Unit(benchmark::kMillisecond);

// ---- Reads in a child process ----

double CpuMs() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
           (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
}

// The child: reads the file and prints what it found, the processor time of the read (on a
// busy machine steadier than the time on the clock, which follows it) and the peak resident
// memory of the process (VmHWM, which an exec starts afresh).
int ReadChild(const char *path, int columns, int limitSeconds) {
    const rlimit cpu{rlim_t(limitSeconds), rlim_t(limitSeconds)};
    setrlimit(RLIMIT_CPU, &cpu);
    const double start = CpuMs();
    SheetRows rows;
    int used = 0;
    const int code = ReadWorkbook(QString::fromLocal8Bit(path), columns, rows, used);
    const double ms = CpuMs() - start;
    long peakKb = 0;
    if (FILE *status = std::fopen("/proc/self/status", "r")) {
        char line[256];
        while (std::fgets(line, sizeof line, status))
            if (std::sscanf(line, "VmHWM: %ld kB", &peakKb) == 1)
                break;
        std::fclose(status);
    }
    std::printf("%d %d %zu %.3f %ld\n", code, used, size_t(rows.size()), ms, peakKb);
    return 0;
}

QString ProgramPath;

int ReadLimitSeconds() {
    const int limit = qEnvironmentVariableIntValue("TOLVA_BENCH_READ_LIMIT");
    return limit > 0 ? limit : 120;
}

// Reads the file in a child and reports its figures; a child that does not end in time is
// stopped.
void ReadInChild(benchmark::State &state, const QString &path, int columns) {
    for (auto _ : state) {
        QProcess child;
        child.start(ProgramPath, {"--read", path, QString::number(columns),
                                  QString::number(ReadLimitSeconds())});
        // The processor time limit ends the child; the clock only guards against a child that
        // waits for something forever.
        const bool ended = child.waitForFinished(ReadLimitSeconds() * 20 * 1000);
        if (!ended || child.exitStatus() != QProcess::NormalExit) {
            child.kill();
            child.waitForFinished();
            state.SkipWithError(QStringLiteral("did not end in %1 s of processor time")
                                    .arg(ReadLimitSeconds())
                                    .toStdString()
                                    .c_str());
            return;
        }
        int code = 0, used = 0;
        size_t rows = 0;
        double ms = 0;
        long peakKb = 0;
        const QByteArray out = child.readAllStandardOutput();
        if (std::sscanf(out.constData(), "%d %d %zu %lf %ld", &code, &used, &rows, &ms, &peakKb) !=
            5) {
            state.SkipWithError(
                ("the child failed: " + child.readAllStandardError().toStdString()).c_str());
            return;
        }
        state.SetIterationTime(ms / 1000);
        state.counters["code"] = code;
        state.counters["rows"] = double(rows);
        state.counters["peak_MB"] = double(peakKb) / 1024;
    }
}

void ReadLargeUploadXls(benchmark::State &state) {
    WriteWorkbook(true, LargeXlsPath(), "批量转账文件", 0, QString::number(kLargeRows),
                  "123456789.00", generated::UploadRows(kLargeRows));
    ReadInChild(state, LargeXlsPath(), 14);
}

void RegisterHostileReads() {
    auto files = generated::ReportedFiles();
    for (auto &file : generated::FurtherFiles())
        files.push_back(std::move(file));
    for (const auto &file : files) {
        benchmark::RegisterBenchmark((std::string("ReadHostile/") + file.name).c_str(),
                                     [file](benchmark::State &state) {
                                         const QString path = BenchDir() + "/" + file.name;
                                         QFile out(path);
                                         if (!out.open(QIODevice::WriteOnly) ||
                                             out.write(file.make()) < 0) {
                                             state.SkipWithError("cannot write the file");
                                             return;
                                         }
                                         out.close();
                                         ReadInChild(state, path, file.columns);
                                     })
            ->Iterations(1)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
    }
}

} // namespace

int main(int argc, char **argv) {
    if (argc == 5 && std::strcmp(argv[1], "--read") == 0)
        return ReadChild(argv[2], std::atoi(argv[3]), std::atoi(argv[4]));
    QCoreApplication app(argc, argv);
    ProgramPath = QCoreApplication::applicationFilePath();
    benchmark::RegisterBenchmark("ReadLargeUploadXls", ReadLargeUploadXls)
        ->Iterations(3)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    RegisterHostileReads();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
