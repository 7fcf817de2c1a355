/*
 * Times SearchFold on single tokens in several scripts, on a long mixed line and on removing an
 * article; inputs are made before the timed loops.
 */
#include "core/SearchFold.h"

#include <benchmark/benchmark.h>
#include <string>

namespace {

// Tokens of the kinds the full-text index folds, one at a time.
void foldToken(benchmark::State& state, const std::string& token) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(rz::SearchFold::fold(token));
    }
    // Counts bytes, not letters: in UTF-8 "Écoles" is 7 bytes and the seven fullwidth letters are
    // 21.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * token.size()));
}

BENCHMARK_CAPTURE(foldToken, ascii, std::string("Invoice"));
BENCHMARK_CAPTURE(foldToken, french, std::string("Écoles"));
BENCHMARK_CAPTURE(foldToken, arabic, std::string("المدرسةُ"));
BENCHMARK_CAPTURE(foldToken, fullwidth, std::string("Ｆａｃｔｕｒｅ"));

void foldLine(benchmark::State& state) {
    std::string line;
    // Adds whole phrases, so the line ends a little past 4096 bytes and no character is cut.
    while (line.size() < 4096) {
        line += "Facture n° ٢٠٢٤-17 — L'Oréal, Straße 5, مستشفى الأمل ";
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(rz::SearchFold::fold(line));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * line.size()));
}
BENCHMARK(foldLine);

void withoutArticle(benchmark::State& state) {
    // Folded outside the loop, so only withoutArticle is timed.
    const std::string token = rz::SearchFold::fold("القاهرة");
    for (auto _ : state) {
        benchmark::DoNotOptimize(rz::SearchFold::withoutArticle(token));
    }
}
BENCHMARK(withoutArticle);

} // namespace

BENCHMARK_MAIN();
