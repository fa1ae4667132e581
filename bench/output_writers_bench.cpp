// Writing one file's output from its packed data, for each output kind: the
// source text at each width (its line layout follows the width), the program
// and the data at 8 bits. Bytes per second count packed bytes.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "bench/BenchNoise.h"
#include "main/conversions/Conversion.h"
#include "main/converter/InputFormat.h"
#include "main/converter/OutputKinds.h"
#include "main/converter/Packing.h"
#include "main/core/LogSink.h"

namespace {

using benchinputs::Noise;

void WriteOutput(benchmark::State& state, brasslark::OutputKind kind) {
  const auto width = static_cast<brasslark::StorageWidth>(state.range(0));
  const brasslark::TConversion conversion{
      .Name = "13 levels",
      .ValueCount = 13,
      .Ranges = "8;16;16;16;16;16;16;16;24;32;32;32;16",
      .PlayerTable = "$90,$91,$92,$93,$94,$95,$96,$97,$98,$B5,$B6,$B7,$B8",
  };
  const brasslark::OutputFacts facts{
      .Player = {.BitsPerSample = width, .Conversion = &conversion, .EofByte = 0xFE}, .Source = {}};
  // The packed data of the largest sample one file may give.
  const std::vector<uint8_t> packed = Noise(brasslark::PackedLength(brasslark::MaxDataLength, width));
  const brasslark::OutputWriter write = brasslark::TraitsOf(kind).Write;
  brasslark::DiscardingLogSink sink;
  std::vector<uint8_t> output;
  for (auto _ : state) {
    output.clear();
    write(packed, facts, sink, output);
    benchmark::DoNotOptimize(output.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(packed.size()));
}

void BM_WriteSourceText(benchmark::State& state) { WriteOutput(state, brasslark::OutputKind::Source); }
void BM_WriteProgram(benchmark::State& state) { WriteOutput(state, brasslark::OutputKind::Program); }
void BM_WriteData(benchmark::State& state) { WriteOutput(state, brasslark::OutputKind::Data); }
BENCHMARK(BM_WriteSourceText)->Arg(8)->Arg(4)->Arg(2)->Arg(1);
BENCHMARK(BM_WriteProgram)->Arg(8);
BENCHMARK(BM_WriteData)->Arg(8);

}  // namespace
