// Packing speed at each storage width, over the largest sample block one file
// may give. Bytes per second count sample bytes read.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "bench/BenchNoise.h"
#include "main/converter/InputFormat.h"
#include "main/converter/Packing.h"

namespace {

using benchinputs::Noise;

// A value map that fits every width: values 0 and 1.
brasslark::ValueMapTable OneBitMap() {
  brasslark::ValueMapTable map{};
  for (int sample = 0; sample < 256; ++sample) map[sample] = static_cast<uint8_t>(sample >> 7);
  return map;
}

void BM_PackSamples(benchmark::State& state) {
  const auto width = static_cast<brasslark::StorageWidth>(state.range(0));
  const std::vector<uint8_t> samples = Noise(brasslark::MaxDataLength);
  const brasslark::SampleValueTable table = brasslark::MakeSampleValueTable(OneBitMap(), 128);
  std::vector<uint8_t> packed(brasslark::PackedLength(samples.size(), width));
  for (auto _ : state) {
    brasslark::PackSamples(samples, table, width, packed);
    benchmark::DoNotOptimize(packed.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(samples.size()));
}
BENCHMARK(BM_PackSamples)->Arg(8)->Arg(4)->Arg(2)->Arg(1);

void BM_FreeEndMarker(benchmark::State& state) {
  const std::vector<uint8_t> packed = Noise(brasslark::MaxDataLength);
  for (auto _ : state) benchmark::DoNotOptimize(brasslark::FreeEndMarker(packed));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(packed.size()));
}
BENCHMARK(BM_FreeEndMarker);

}  // namespace
