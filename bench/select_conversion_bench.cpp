// Making a conversion current from a ranges line of a million items: items
// that read as run lengths, and items that do not (each of which costs a
// message or a count, never an exception).

#include <benchmark/benchmark.h>

#include <string>

#include "main/conversions/ConversionState.h"

namespace {

constexpr int Items = 1000000;

std::string RangesOf(const std::string& item) {
  std::string line;
  line.reserve(item.size() * Items);
  for (int i = 0; i < Items; ++i) line += item;
  return line;
}

void SelectRanges(benchmark::State& state, const std::string& item) {
  brasslark::ConversionState conversions;
  conversions.Conversions = {brasslark::TConversion{"Many", Items, RangesOf(item), ""}};
  brasslark::DiscardingLogSink sink;
  for (auto _ : state) benchmark::DoNotOptimize(conversions.SelectConversion(1, sink));
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * Items);
}

void BM_SelectUnreadableRuns(benchmark::State& state) { SelectRanges(state, "?;"); }
BENCHMARK(BM_SelectUnreadableRuns)->Unit(benchmark::kMillisecond);

void BM_SelectEmptyRuns(benchmark::State& state) { SelectRanges(state, ";"); }
BENCHMARK(BM_SelectEmptyRuns)->Unit(benchmark::kMillisecond);

void BM_SelectZeroRuns(benchmark::State& state) { SelectRanges(state, "0;"); }
BENCHMARK(BM_SelectZeroRuns)->Unit(benchmark::kMillisecond);

}  // namespace
