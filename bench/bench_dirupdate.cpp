// The bank directory update on a directory of the real size: 150,000 lines, half of them banks
// that the database already holds (updates), half new ones (inserts), in mixed order, CP936.
//
// Side by side in one run:
//   DirectoryUpdate            the update as the program runs it (file read, decoded, split,
//                              written through the store in batches)
//   OneTransaction/Prepared... the same upserts (existence query, then update or insert) in one
//                              plain SQLite transaction on one connection, from fields already
//                              split and in UTF-8: statements prepared per line as UpsertBank does,
//                              and prepared once and reused (the least plain SQLite can do)
// Each iteration starts from a fresh copy of the same database. bench_dirupdate_process takes the
// update and a plain C loop each in a fresh process, with their peak memory.
#include "DirectoryBenchFiles.h"
#include "DirectoryUpdate.h"
#include "LocalStore.h"
#include "Statements.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdexcept>

namespace {

constexpr int kLines = kDirectoryBenchLines;

class Fixture {
public:
    Fixture() {
        if (!dir_.isValid())
            throw std::runtime_error("no temporary folder");
        QDir::setCurrent(dir_.path());
        template_ = dir_.filePath(QStringLiteral("template.db"));
        file_ = dir_.filePath(QStringLiteral("directory.txt"));
        fields_ = MakeDirectoryBenchFiles(template_, file_);
    }

    // A fresh BankDB.db in the working folder, without kept copies (so every update keeps the
    // directory, as a first update does, instead of finding it kept already).
    void freshStore() const {
        QFile::remove(QStringLiteral("BankDB.kept"));
        QFile::remove(QStringLiteral("BankDB.db"));
        if (!QFile::copy(template_, QStringLiteral("BankDB.db")))
            throw std::runtime_error("cannot copy the database");
    }

    const QString &file() const { return file_; }
    const std::vector<DirectoryBenchLine> &fields() const { return fields_; }

private:
    QTemporaryDir dir_;
    QString template_;
    QString file_;
    std::vector<DirectoryBenchLine> fields_;
};

Fixture &fixture() {
    static Fixture f;
    return f;
}

void bindAll(sqlite3_stmt *stmt, std::initializer_list<const QByteArray *> values) {
    int parameter = 1;
    for (const QByteArray *value : values)
        sqlite3_bind_text(stmt, parameter++, value->constData(), static_cast<int>(value->size()),
                          SQLITE_TRANSIENT);
}

// The same upserts as UpsertBank, in one transaction on one connection. With `reuse` the three
// statements are prepared once; without, each line prepares its own, as UpsertBank does.
void plainOneTransaction(bool reuse) {
    sqlite3 *db = nullptr;
    sqlite3_open(kStoreFileName, &db);
    sqlite3_exec(db, "begin;", nullptr, nullptr, nullptr);
    sqlite3_stmt *kept[3] = {nullptr, nullptr, nullptr};
    const char *texts[3] = {Sql::UnionPayBankInf::SelectByBankNo, Sql::UnionPayBankInf::Update,
                            Sql::UnionPayBankInf::Insert};
    auto statement = [&](int which) {
        if (!kept[which])
            sqlite3_prepare_v2(db, texts[which], -1, &kept[which], nullptr);
        return kept[which];
    };
    auto done = [&](int which) {
        if (reuse) {
            sqlite3_reset(kept[which]);
        } else {
            sqlite3_finalize(kept[which]);
            kept[which] = nullptr;
        }
    };
    for (const DirectoryBenchLine &f : fixture().fields()) {
        sqlite3_stmt *exists = statement(0);
        bindAll(exists, {&f.bankNo});
        const bool found = sqlite3_step(exists) == SQLITE_ROW;
        done(0);
        if (found) {
            sqlite3_stmt *update = statement(1);
            bindAll(update, {&f.bankType, &f.cityCode, &f.bankName, &f.sit, &f.bankNo});
            sqlite3_step(update);
            done(1);
        } else {
            sqlite3_stmt *insert = statement(2);
            bindAll(insert, {&f.bankNo, &f.bankType, &f.cityCode, &f.bankName, &f.sit});
            sqlite3_step(insert);
            done(2);
        }
    }
    for (sqlite3_stmt *stmt : kept)
        sqlite3_finalize(stmt);
    sqlite3_exec(db, "commit;", nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

void DirectoryUpdate(benchmark::State &state) {
    for (auto _ : state) {
        state.PauseTiming();
        fixture().freshStore();
        state.ResumeTiming();
        const DirectoryUpdateOutcome outcome = UpdateDirectoryFile(fixture().file());
        if (outcome.stopped() || outcome.added != kLines / 2 || outcome.updated != kLines / 2)
            state.SkipWithError("the update did not store every line");
    }
    state.SetItemsProcessed(state.iterations() * kLines);
}

void OneTransactionPreparedPerLine(benchmark::State &state) {
    for (auto _ : state) {
        state.PauseTiming();
        fixture().freshStore();
        state.ResumeTiming();
        plainOneTransaction(false);
    }
    state.SetItemsProcessed(state.iterations() * kLines);
}

void OneTransactionPreparedOnce(benchmark::State &state) {
    for (auto _ : state) {
        state.PauseTiming();
        fixture().freshStore();
        state.ResumeTiming();
        plainOneTransaction(true);
    }
    state.SetItemsProcessed(state.iterations() * kLines);
}

// One run per repetition, the three interleaved at random (the default below), so that the
// machine's load falls on all three alike; compare the medians (or the fastest runs).
double fastest(const std::vector<double> &times) {
    return *std::min_element(times.begin(), times.end());
}
#define SIDE_BY_SIDE(name)                                                                         \
    BENCHMARK(name)                                                                                \
        ->Unit(benchmark::kMillisecond)                                                            \
        ->Iterations(1)                                                                            \
        ->Repetitions(7)                                                                           \
        ->ComputeStatistics("min", fastest)                                                        \
        ->ReportAggregatesOnly(true)
SIDE_BY_SIDE(DirectoryUpdate);
SIDE_BY_SIDE(OneTransactionPreparedPerLine);
SIDE_BY_SIDE(OneTransactionPreparedOnce);

} // namespace

int main(int argc, char **argv) {
    std::vector<char *> args(argv, argv + argc);
    char interleave[] = "--benchmark_enable_random_interleaving=true";
    args.insert(args.begin() + 1, interleave);
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
