// The five workbook imports end to end, as the clerk runs them: the file is chosen, the question
// answered, and the time runs until the summary shows (reading the workbook, the row checks, the
// store and the list). Each form imports a workbook of 10,000 and of 65,000 rows that it could
// have written itself, every row valid, over a fresh BankDB.db that already holds 1,000 rows of
// its table (they are replaced).
//
// The forms are real widgets, shown on the offscreen platform; a toolkit of the benchmark answers
// the file dialog with the workbook and every question with Yes.
//
// InProgram/...: the work as the clerk meets it, each run in a fresh process (a child of the
// benchmark) holding the main window over an empty store: the 65,000-row import from the answer
// "是" to the summary, beside the time `sheet read FILE N` takes for the same file (a fresh
// process too), and the resident size of the process before the work, at its peak and after it;
// for the instruction lists then "生成上传文件" and "全部删除" likewise. The counters are the
// median of the repetitions; `*_after` over `before` is what the work left behind.
#include "AnsweringToolkit.h"
#include "CDFGZBXWJ.h"
#include "CFKZHWH.h"
#include "CGZBXWH.h"
#include "CPLZZWJ.h"
#include "CSKZHWH.h"
#include "DeliveredDatabase.h"
#include "LocalStore.h"
#include "MainFrame.h"
#include "SpreadsheetBridge.h"
#include "Toolkit.h"
#include "WorkArea.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstring>
#include <memory>
#include <sqlite3.h>
#include <stdexcept>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

constexpr int kOldRows = 1000;

QString digits(qint64 base, int i) {
    return QString::number(base + i);
}

enum class Kind { Payer, Payee, PayrollPayee, Payroll, Batch };

// The rows of a workbook of the kind, as the form's export or upload file writes them.
void writeWorkbook(Kind kind, int rows, const QString &path) {
    std::map<int, RowList> sheet;
    for (int i = 0; i < rows; ++i) {
        const QString account = digits(622200000000000000LL, i);
        switch (kind) {
        case Kind::Payer:
        case Kind::PayrollPayee:
            sheet.emplace(i, RowList{account, u"云杉商贸有限公司%1"_s.arg(i)});
            break;
        case Kind::Payee:
            sheet.emplace(i, RowList{account, u"收款单位%1"_s.arg(i), i % 2 ? u"0"_s : u"1"_s,
                                     digits(102100000000LL, i % 5000),
                                     u"云杉银行第%1支行"_s.arg(i % 5000)});
            break;
        case Kind::Payroll:
            sheet.emplace(i, RowList{QString::number(i + 1), u"张三%1"_s.arg(i), account,
                                     u"%1.25"_s.arg(1000 + i % 9000), u"工资"_s});
            break;
        case Kind::Batch:
            sheet.emplace(i, RowList{u"622200009999888877"_s, u"云杉商贸有限公司"_s, account,
                                     u"收款单位%1"_s.arg(i), u"云杉银行第%1支行"_s.arg(i % 5000),
                                     digits(102100000000LL, i % 5000), u"0"_s, u"CNY"_s,
                                     u"%1.50"_s.arg(100 + i % 9000), u"0"_s, u"0"_s, u"1"_s,
                                     u"货款"_s, u"备注%1"_s.arg(i)});
            break;
        }
    }
    const bool upload = kind == Kind::Payroll || kind == Kind::Batch;
    WriteWorkbook(upload, path, u"sheet"_s, 0, QString::number(rows), u"0.00"_s, sheet);
}

const char *oldRowsStatement(Kind kind) {
    switch (kind) {
    case Kind::Payer:
        return "insert into PayAccountMaintain values(?1,'old',?1);";
    case Kind::Payee:
        return "insert into ReceiptAccountMaintain values(?1,'old',1,'','',?1);";
    case Kind::PayrollPayee:
        return "insert into SalaryExpenseMaintenance values(?1,'old',?1);";
    case Kind::Payroll:
        return "insert into SalaryExpenseFile values(?1,'old','1.00','old',?1);";
    case Kind::Batch:
        return "insert into BatchTransferFile values(?1,?1,'old',?1,'old','b','102100000000',"
               "'0','CNY','1.00','0','0','1','p','r');";
    }
    return "";
}

class Fixture {
public:
    Fixture() {
        if (!dir_.isValid())
            throw std::runtime_error("no temporary folder");
        QDir::setCurrent(dir_.path());
        template_ = dir_.filePath(u"template.db"_s);
        if (!CreateDeliveredDatabase(template_, true).ok)
            throw std::runtime_error("cannot create the database");
        sqlite3 *db = nullptr;
        sqlite3_open(template_.toUtf8().constData(), &db);
        sqlite3_exec(db, "begin;", nullptr, nullptr, nullptr);
        for (Kind kind :
             {Kind::Payer, Kind::Payee, Kind::PayrollPayee, Kind::Payroll, Kind::Batch}) {
            sqlite3_stmt *insert = nullptr;
            sqlite3_prepare_v2(db, oldRowsStatement(kind), -1, &insert, nullptr);
            for (int i = 0; i < kOldRows; ++i) {
                const QByteArray key = QByteArray::number(900000000000LL + i);
                sqlite3_bind_text(insert, 1, key.constData(), -1, SQLITE_TRANSIENT);
                sqlite3_step(insert);
                sqlite3_reset(insert);
            }
            sqlite3_finalize(insert);
        }
        sqlite3_exec(db, "commit;", nullptr, nullptr, nullptr);
        sqlite3_close(db);
    }

    // The workbook of the kind and size, written once.
    QString workbook(Kind kind, int rows) {
        const QString path = dir_.filePath(u"book-%1-%2.xls"_s.arg(int(kind)).arg(rows));
        if (!QFile::exists(path))
            writeWorkbook(kind, rows, path);
        return path;
    }

    void freshStore() const {
        QFile::remove(QString::fromLatin1(kStoreFileName));
        if (!QFile::copy(template_, QString::fromLatin1(kStoreFileName)))
            throw std::runtime_error("cannot copy the database");
    }

private:
    QTemporaryDir dir_;
    QString template_;
};

Fixture &fixture() {
    static Fixture f;
    return f;
}

std::unique_ptr<QWidget> makeForm(Kind kind) {
    switch (kind) {
    case Kind::Payer:
        return std::make_unique<CFKZHWH>();
    case Kind::Payee:
        return std::make_unique<CSKZHWH>();
    case Kind::PayrollPayee:
        return std::make_unique<CGZBXWH>();
    case Kind::Payroll:
        return std::make_unique<CDFGZBXWJ>();
    case Kind::Batch:
        return std::make_unique<CPLZZWJ>();
    }
    return nullptr;
}

QString expectedSummary(Kind kind, int rows) {
    switch (kind) {
    case Kind::Payer:
    case Kind::Payee:
    case Kind::PayrollPayee:
        return u"表格为%1行,添加成功%1行"_s.arg(rows);
    case Kind::Payroll:
        return u"添加成功%1行"_s.arg(rows);
    case Kind::Batch:
        return u"添加成功%1行,失败0行"_s.arg(rows);
    }
    return {};
}

void Import(benchmark::State &state, Kind kind) {
    const int rows = static_cast<int>(state.range(0));
    AnsweringToolkit toolkit;
    Toolkit::install(&toolkit);
    toolkit.path = fixture().workbook(kind, rows);
    for (auto _ : state) {
        state.PauseTiming();
        fixture().freshStore();
        std::unique_ptr<QWidget> form = makeForm(kind);
        form->resize(900, 600);
        form->show();
        QApplication::processEvents();
        auto *button = form->findChild<QAbstractButton *>(u"importButton"_s);
        toolkit.lastMessage.clear();
        state.ResumeTiming();

        button->click();
        QApplication::processEvents(); // the list is painted once

        state.PauseTiming();
        if (toolkit.lastMessage.section(u'\n', 0, 0) != expectedSummary(kind, rows))
            state.SkipWithError(
                ("unexpected summary: " + toolkit.lastMessage.toStdString()).c_str());
        form.reset();
        state.ResumeTiming();
    }
    Toolkit::install(nullptr);
    state.SetItemsProcessed(state.iterations() * rows);
}

#define IMPORT(name, kind)                                                                         \
    BENCHMARK_CAPTURE(Import, name, kind)                                                          \
        ->Arg(10000)                                                                               \
        ->Arg(65000)                                                                               \
        ->Unit(benchmark::kMillisecond)                                                            \
        ->Iterations(1)                                                                            \
        ->Repetitions(3)                                                                           \
        ->ReportAggregatesOnly(true)

IMPORT(PayerAccounts, Kind::Payer);
IMPORT(PayeeAccounts, Kind::Payee);
IMPORT(PayrollPayees, Kind::PayrollPayee);
IMPORT(PayrollInstructions, Kind::Payroll);
IMPORT(BatchInstructions, Kind::Batch);

// ---- In the program, in a fresh process ----------------------------------------------------

constexpr int kProgramRows = 65000;

// The resident size of this process now, and its peak since the last ResetPeak(), in KiB.
long ResidentKb() {
    long pages = 0, resident = 0;
    if (FILE *statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(statm);
    }
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

long PeakKb() {
    long peak = 0;
    if (FILE *status = std::fopen("/proc/self/status", "r")) {
        char line[256];
        while (std::fgets(line, sizeof line, status))
            if (std::sscanf(line, "VmHWM: %ld kB", &peak) == 1)
                break;
        std::fclose(status);
    }
    return peak;
}

// The peak starts again from the resident size of now (Linux: "5" into clear_refs).
void ResetPeak() {
    if (FILE *refs = std::fopen("/proc/self/clear_refs", "w")) {
        std::fputs("5", refs);
        std::fclose(refs);
    }
}

// Answers as AnsweringToolkit does, and notes when the last question was answered and when the
// last message was shown.
class TimingToolkit : public Toolkit {
public:
    QString openPath;
    QString savePath;
    QString lastMessage;
    QElapsedTimer clock;
    qint64 answeredNs = 0;
    qint64 shownNs = 0;

    MessageResult message(QWidget *, const QString &text, const Caption &,
                          MessageButtons buttons) override {
        if (buttons == MessageButtons::YesNo) {
            answeredNs = clock.nsecsElapsed();
            return MessageResult::Yes;
        }
        shownNs = clock.nsecsElapsed();
        lastMessage = text;
        return MessageResult::Ok;
    }
    QString openFile(QWidget *, const QString &, const QString &, const QString &) override {
        return openPath;
    }
    QString saveFile(QWidget *, const QString &, const QString &, const QString &) override {
        return savePath;
    }
    int runModal(QDialog &) override { return 0; }
};

// The form's place among the navigation buttons (and its key, Ctrl+1 to Ctrl+6).
int FormIndex(Kind kind) {
    switch (kind) {
    case Kind::Batch:
        return 0;
    case Kind::Payroll:
        return 1;
    case Kind::Payer:
        return 2;
    case Kind::Payee:
        return 3;
    case Kind::PayrollPayee:
        return 4;
    }
    return 0;
}

// The child: the main window over the store in `folder`, the form of the kind shown; then the
// import of the workbook, and for the instruction lists the upload file and "全部删除". Prints one
// line of key=value pairs: seconds and KiB.
int ProgramChild(Kind kind, const QString &workbook, const QString &folder) {
    QDir::setCurrent(folder);
    TimingToolkit toolkit;
    Toolkit::install(&toolkit);
    toolkit.openPath = workbook;
    toolkit.savePath = folder + u"/upload.xls"_s;
    toolkit.clock.start();
    CMainFrame frame;
    frame.show();
    frame.formAction(FormIndex(kind))->trigger();
    const auto settle = [] {
        for (int i = 0; i < 3; ++i)
            QApplication::processEvents();
    };
    settle();
    QWidget *form = frame.workArea()->form(FormIndex(kind));
    std::printf("before=%ld", ResidentKb());
    const auto step = [&](const char *name, const char *button, const QString &expected) {
        ResetPeak();
        toolkit.answeredNs = toolkit.shownNs = 0;
        toolkit.lastMessage.clear();
        const qint64 start = toolkit.clock.nsecsElapsed();
        form->findChild<QAbstractButton *>(QString::fromLatin1(button))->click();
        const qint64 told = toolkit.shownNs;
        settle(); // the list is painted
        const qint64 painted = toolkit.clock.nsecsElapsed();
        if (!toolkit.lastMessage.startsWith(expected)) {
            std::fprintf(stderr, "\n%s: unexpected message: %s\n", name,
                         toolkit.lastMessage.toStdString().c_str());
            std::exit(1);
        }
        // From the answer to the question (or the click, when none was asked) to the message.
        const qint64 from = toolkit.answeredNs ? toolkit.answeredNs : start;
        std::printf(" %s_s=%.3f %s_painted_s=%.3f %s_peak=%ld %s_after=%ld", name,
                    double(told - from) / 1e9, name, double(painted - from) / 1e9, name, PeakKb(),
                    name, ResidentKb());
    };
    step("import", "importButton", expectedSummary(kind, kProgramRows));
    if (kind == Kind::Batch || kind == Kind::Payroll) {
        step("upload", "uploadButton", u"导出数据成功,共导出数据%1条"_s.arg(kProgramRows));
        // "全部删除" tells nothing: the totals below the list say that it is empty.
        ResetPeak();
        form->findChild<QAbstractButton *>(u"deleteAllButton"_s)->click();
        settle();
        if (!form->findChild<QLabel *>(u"totalsLabel"_s)->text().startsWith(u"共0笔"_s)) {
            std::fprintf(stderr, "\ndelete all: the list is not empty\n");
            std::exit(1);
        }
        std::printf(" delete_all_peak=%ld delete_all_after=%ld", PeakKb(), ResidentKb());
    }
    std::printf("\n");
    Toolkit::install(nullptr);
    return 0;
}

QString ProgramPath;
QString SheetTool;

// Runs a program and returns what it printed; the wall time it took into `seconds`.
QByteArray RunChild(const QString &program, const QStringList &arguments, double *seconds,
                    bool keepOutput) {
    QProcess child;
    if (!keepOutput)
        child.setStandardOutputFile(QProcess::nullDevice());
    QElapsedTimer clock;
    clock.start();
    child.start(program, arguments);
    if (!child.waitForFinished(600 * 1000) || child.exitStatus() != QProcess::NormalExit ||
        child.exitCode() != 0)
        throw std::runtime_error(program.toStdString() +
                                 " failed: " + child.readAllStandardError().toStdString());
    *seconds = double(clock.nsecsElapsed()) / 1e9;
    return child.readAllStandardOutput();
}

void InProgram(benchmark::State &state, Kind kind) {
    try {
        const QString workbook = fixture().workbook(kind, kProgramRows);
        const int columns = kind == Kind::Batch     ? 14
                            : kind == Kind::Payroll ? 5
                            : kind == Kind::Payee   ? 5
                                                    : 2;
        for (auto _ : state) {
            QTemporaryDir folder;
            if (!CreateDeliveredDatabase(folder.filePath(u"BankDB.db"_s), true).ok)
                throw std::runtime_error("cannot create the database");
            double importWall = 0, readSeconds = 0;
            // TOLVA_BENCH_PROFILER runs the child under a profiler, e.g. "heaptrack -o FILE" or
            // "perf record -g -o FILE --".
            QStringList child =
                qEnvironmentVariable("TOLVA_BENCH_PROFILER").split(u' ', Qt::SkipEmptyParts);
            child << ProgramPath << u"--in-program"_s << QString::number(int(kind)) << workbook
                  << folder.path();
            const QString program = child.takeFirst();
            const QByteArray line = RunChild(program, child, &importWall, true);
            RunChild(SheetTool, {u"read"_s, workbook, QString::number(columns)}, &readSeconds,
                     false);
            std::map<QString, double> figures;
            for (const QByteArray &pair : line.trimmed().split(' ')) {
                const qsizetype eq = pair.indexOf('=');
                if (eq > 0)
                    figures[QString::fromLatin1(pair.left(eq))] = pair.mid(eq + 1).toDouble();
            }
            const double importSeconds = figures[u"import_s"_s];
            state.SetIterationTime(importSeconds);
            state.counters["read_s"] = readSeconds;
            state.counters["import_over_read"] = importSeconds / readSeconds;
            for (const auto &[key, value] : figures) {
                const bool kib = !key.endsWith(u"_s"_s);
                state.counters[key.toStdString() + (kib ? "_MiB" : "")] =
                    kib ? value / 1024 : value;
                if (kib && key != u"before"_s)
                    state.counters[key.toStdString() + "_over_before"] =
                        value / std::max(1.0, figures[u"before"_s]);
            }
            // What each step left behind, over the size just before it: the upload file is
            // written from where the import left the process, "全部删除" from where the upload
            // file left it.
            const QStringList steps{u"before"_s, u"import_after"_s, u"upload_after"_s,
                                    u"delete_all_after"_s};
            for (qsizetype i = 1; i < steps.size(); ++i) {
                if (figures.count(steps[i]) && figures.count(steps[i - 1]))
                    state.counters[steps[i].toStdString() + "_over_step_before"] =
                        figures[steps[i]] / std::max(1.0, figures[steps[i - 1]]);
            }
        }
    } catch (const std::exception &e) {
        state.SkipWithError(e.what());
    }
}

#define IN_PROGRAM(name, kind)                                                                     \
    BENCHMARK_CAPTURE(InProgram, name, kind)                                                       \
        ->UseManualTime()                                                                          \
        ->Unit(benchmark::kMillisecond)                                                            \
        ->Iterations(1)                                                                            \
        ->Repetitions(5)                                                                           \
        ->ReportAggregatesOnly(true)

IN_PROGRAM(BatchInstructions, Kind::Batch);
IN_PROGRAM(PayrollInstructions, Kind::Payroll);
IN_PROGRAM(PayerAccounts, Kind::Payer);
IN_PROGRAM(PayeeAccounts, Kind::Payee);
IN_PROGRAM(PayrollPayees, Kind::PayrollPayee);

} // namespace

int main(int argc, char **argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (argc == 5 && std::strcmp(argv[1], "--in-program") == 0) {
        QApplication app(argc, argv);
        QTemporaryDir settings;
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings.path());
        return ProgramChild(Kind(std::atoi(argv[2])), QString::fromLocal8Bit(argv[3]),
                            QString::fromLocal8Bit(argv[4]));
    }
    QApplication app(argc, argv);
    ProgramPath = QCoreApplication::applicationFilePath();
    SheetTool = QStringLiteral(TOLVA_SHEET_TOOL);
    // The file dialog's folder that each import keeps goes to a folder of the run.
    QTemporaryDir settings;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings.path());
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
