// Throughput of the rules that run once per row of an upload file.
#include "AmountRules.h"
#include "FieldRules.h"

#include <benchmark/benchmark.h>

namespace {

void SumColumnOfUploadFile(benchmark::State &state) {
    // Filled before the timed loop, so only the summing counts; column 1 holds the amounts, made
    // from 137.01 at i = 100.
    RowSet rows;
    for (int i = 0; i < state.range(0); ++i)
        rows.append({QString::number(i), FormatStoredAmount(i * 1.37 + 0.01)});
    for (auto _ : state)
        benchmark::DoNotOptimize(SumColumn(rows, 1));
    // Counts rows rather than passes, so the report gives rows per second.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(SumColumnOfUploadFile)->Arg(10000);

void AmountInWordsOfTypedAmount(benchmark::State &state) {
    // Made outside the loop, so building the string is not timed.
    const QString amount = QStringLiteral("12345678.90");
    for (auto _ : state)
        benchmark::DoNotOptimize(AmountInWords(amount));
}
BENCHMARK(AmountInWordsOfTypedAmount);

} // namespace

BENCHMARK_MAIN();
