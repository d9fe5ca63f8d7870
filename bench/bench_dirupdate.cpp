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
// Each iteration starts from a fresh copy of the same database.
#include "DeliveredDatabase.h"
#include "DirectoryUpdate.h"
#include "LocalStore.h"
#include "Statements.h"
#include "TextConversion.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdexcept>

namespace {

constexpr int kLines = 150000;

struct Fields {
    QByteArray bankNo, bankType, cityCode, bankName, sit;
};

class Fixture {
public:
    Fixture() {
        if (!dir_.isValid())
            throw std::runtime_error("no temporary folder");
        QDir::setCurrent(dir_.path());
        template_ = dir_.filePath(QStringLiteral("template.db"));
        file_ = dir_.filePath(QStringLiteral("directory.txt"));
        if (!CreateDeliveredDatabase(template_, true).ok)
            throw std::runtime_error("cannot create the database");

        // Line i names bank 9xxxxxxxxxx(i); the even ones are already in the database.
        QByteArray text;
        text.reserve(kLines * 80);
        for (int i = 0; i < kLines; ++i) {
            // A fixed scramble of the order, so updates and inserts alternate unevenly.
            const int n = static_cast<int>((static_cast<qint64>(i) * 7919) % kLines);
            Fields f{QByteArray::number(900000000000LL + n), QByteArray::number(102 + n % 90),
                     QByteArray::number(1000 + n % 2000),
                     WideToUtf8(QStringLiteral("云杉银行股份有限公司第%1号支行").arg(n)),
                     QByteArray()};
            fields_.push_back(f);
            text += f.bankNo + ',' + f.bankType + ',' + f.cityCode + ',' +
                    WideToAnsi(QString::fromUtf8(f.bankName)) + ",\r\n";
        }
        QFile out(file_);
        if (!out.open(QIODevice::WriteOnly) || out.write(text) != text.size())
            throw std::runtime_error("cannot write the directory file");
        out.close();

        sqlite3 *db = nullptr;
        sqlite3_open(template_.toUtf8().constData(), &db);
        sqlite3_exec(db, "begin;", nullptr, nullptr, nullptr);
        sqlite3_stmt *insert = nullptr;
        sqlite3_prepare_v2(db, Sql::UnionPayBankInf::Insert, -1, &insert, nullptr);
        for (int n = 0; n < kLines; n += 2) {
            const QByteArray no = QByteArray::number(900000000000LL + n);
            sqlite3_bind_text(insert, 1, no.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(insert, 2, "999", -1, SQLITE_STATIC);
            sqlite3_bind_text(insert, 3, "0000", -1, SQLITE_STATIC);
            sqlite3_bind_text(insert, 4, "old", -1, SQLITE_STATIC);
            sqlite3_bind_text(insert, 5, "", -1, SQLITE_STATIC);
            sqlite3_step(insert);
            sqlite3_reset(insert);
        }
        sqlite3_finalize(insert);
        sqlite3_exec(db, "commit;", nullptr, nullptr, nullptr);
        sqlite3_close(db);
    }

    // A fresh BankDB.db in the working folder.
    void freshStore() const {
        QFile::remove(QStringLiteral("BankDB.db"));
        if (!QFile::copy(template_, QStringLiteral("BankDB.db")))
            throw std::runtime_error("cannot copy the database");
    }

    const QString &file() const { return file_; }
    const std::vector<Fields> &fields() const { return fields_; }

private:
    QTemporaryDir dir_;
    QString template_;
    QString file_;
    std::vector<Fields> fields_;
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
    for (const Fields &f : fixture().fields()) {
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
