// What keeping a copy costs, on 65,000 batch instructions:
// - the batch import of 65,000 rows as the clerk runs it (file chosen to summary) over an empty
//   table and over 65,000 old rows, which are kept (the goal: at most 1.5 times the first);
// - a single delete and a single change of one instruction in a table of 65,000, with its copy,
//   beside the same write without one (the goal: below 50 ms);
// - putting back a copy of 65,000 instructions (the goal: about the import's time).
// Each run starts from a fresh copy of its store, with no kept copies unless the case makes one.
#include "AnsweringToolkit.h"
#include "CPLZZWJ.h"
#include "DeliveredDatabase.h"
#include "KeptCopies.h"
#include "LocalStore.h"
#include "SpreadsheetBridge.h"
#include "Statements.h"
#include "Toolkit.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>
#include <sqlite3.h>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

constexpr int kRows = 65000;

void exec(const QString &file, const char *sql) {
    sqlite3 *db = nullptr;
    sqlite3_open(file.toUtf8().constData(), &db);
    if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
        throw std::runtime_error(sqlite3_errmsg(db));
    sqlite3_close(db);
}

class Fixture {
public:
    Fixture() {
        if (!dir_.isValid())
            throw std::runtime_error("no temporary folder");
        empty_ = dir_.filePath(u"empty.db"_s);
        full_ = dir_.filePath(u"full.db"_s);
        if (!CreateDeliveredDatabase(empty_, true).ok)
            throw std::runtime_error("cannot create the database");
        QFile::copy(empty_, full_);
        // 65,000 instructions as an earlier import left them.
        exec(full_, "with recursive n(i) as (select 0 union all select i+1 from n where i<64999) "
                    "insert into BatchTransferFile select 'k'||i, '622200009999888877', "
                    "'云杉商贸有限公司', '6222'||substr('00000000000000'||i,-14), '收款单位'||i, "
                    "'云杉银行第'||(i%5000)||'支行', '102100000000', '0', 'CNY', "
                    "(100+i%9000)||'.50', '0', '0', '1', '货款', '备注'||i from n;");
        workbook_ = dir_.filePath(u"batch.xls"_s);
        std::map<int, RowList> sheet;
        for (int i = 0; i < kRows; ++i)
            sheet.emplace(i, RowList{u"622200009999888877"_s, u"云杉商贸有限公司"_s,
                                     QString::number(622200000000000000LL + i),
                                     u"收款单位%1"_s.arg(i), u"云杉银行第%1支行"_s.arg(i % 5000),
                                     QString::number(102100000000LL + i % 5000), u"0"_s, u"CNY"_s,
                                     u"%1.50"_s.arg(100 + i % 9000), u"0"_s, u"0"_s, u"1"_s,
                                     u"货款"_s, u"备注%1"_s.arg(i)});
        WriteWorkbook(true, workbook_, u"批量转账文件"_s, 0, QString::number(kRows), u"0.00"_s,
                      sheet);
        work_ = dir_.filePath(u"work"_s);
        QDir().mkpath(work_);
        QDir::setCurrent(work_);
    }

    // BankDB.db in the working folder as a copy of the empty or the full store, no kept copies.
    void fresh(bool full) const {
        for (const QString &name : {u"BankDB.db"_s, u"BankDB.kept"_s, u"BankDB.db-journal"_s})
            QFile::remove(name);
        if (!QFile::copy(full ? full_ : empty_, u"BankDB.db"_s))
            throw std::runtime_error("cannot copy the database");
    }
    QString workbook() const { return workbook_; }

private:
    QTemporaryDir dir_;
    QString empty_, full_, workbook_, work_;
};

Fixture &fixture() {
    static Fixture f;
    return f;
}

void Import(benchmark::State &state, bool overOldRows) {
    AnsweringToolkit toolkit;
    Toolkit::install(&toolkit);
    toolkit.path = fixture().workbook();
    for (auto _ : state) {
        state.PauseTiming();
        fixture().fresh(overOldRows);
        auto form = std::make_unique<CPLZZWJ>();
        form->resize(900, 600);
        form->show();
        QApplication::processEvents();
        auto *button = form->findChild<QAbstractButton *>(u"importButton"_s);
        toolkit.lastMessage.clear();
        state.ResumeTiming();

        button->click();
        QApplication::processEvents();

        state.PauseTiming();
        if (!toolkit.lastMessage.startsWith(u"添加成功65000行"_s))
            state.SkipWithError(
                ("unexpected summary: " + toolkit.lastMessage.toStdString()).c_str());
        if (overOldRows && ListKeptCopies().value(0).rows != kRows)
            state.SkipWithError("the old rows were not kept");
        form.reset();
        state.ResumeTiming();
    }
    Toolkit::install(nullptr);
}
BENCHMARK_CAPTURE(Import, OverAnEmptyTable, false)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);
BENCHMARK_CAPTURE(Import, Over65000RowsKept, true)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

enum class Step { Delete, Modify };

// One delete or change of an instruction in the middle of 65,000, with its copy or without.
void OneInstruction(benchmark::State &state, Step step, bool keep) {
    int i = 0;
    for (auto _ : state) {
        state.PauseTiming();
        if (i % 20 == 0)
            fixture().fresh(true); // the copies stay within their bound of 20 anyway
        const QString key = u"k%1"_s.arg(30000 + i++);
        state.ResumeTiming();
        const char *statement =
            step == Step::Delete ? Sql::BatchTransferFile::DeleteByKey
                                 : "update BatchTransferFile set AMOUNT='9.99' where SERSEQ_NO=?;";
        const ValueMap values{{0, key}};
        const int result =
            keep ? ExecKeptWrite({KeptTable::BatchTransferFile,
                                  step == Step::Delete ? KeptStep::Delete : KeptStep::Modify, key},
                                 statement, WriteOp::Delete, TableKind::BatchTransferFile, values)
                 : ExecWrite(statement, WriteOp::Delete, TableKind::BatchTransferFile, values);
        if (result != 0)
            state.SkipWithError("the write failed");
    }
}
BENCHMARK_CAPTURE(OneInstruction, DeleteKept, Step::Delete, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(OneInstruction, DeleteAlone, Step::Delete, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(OneInstruction, ModifyKept, Step::Modify, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(OneInstruction, ModifyAlone, Step::Modify, false)->Unit(benchmark::kMillisecond);

// "数据恢复" of the copy that a delete all of 65,000 instructions kept.
void Restore(benchmark::State &state) {
    for (auto _ : state) {
        state.PauseTiming();
        fixture().fresh(true);
        ExecKeptWrite({KeptTable::BatchTransferFile, KeptStep::DeleteAll},
                      Sql::BatchTransferFile::DeleteAll, WriteOp::Delete,
                      TableKind::BatchTransferFile, {});
        const qint64 id = ListKeptCopies().value(0).id;
        state.ResumeTiming();
        if (RestoreKeptCopy(id) != RestoreOutcome::Restored)
            state.SkipWithError("the restore failed");
    }
}
BENCHMARK(Restore)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char **argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir settings;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings.path());
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
