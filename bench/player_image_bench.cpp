// Building the Plus/4 player program that goes ahead of every program
// output, at each storage width, for a conversion of 13 values.

#include <benchmark/benchmark.h>

#include <vector>

#include "main/conversions/Conversion.h"
#include "main/core/LogSink.h"
#include "main/player/PlayerImage.h"

namespace {

void BM_BuildPlayerImage(benchmark::State& state) {
  const brasslark::TConversion conversion{
      .Name = "13 levels",
      .ValueCount = 13,
      .Ranges = "8;16;16;16;16;16;16;16;24;32;32;32;16",
      .PlayerTable = "$90,$91,$92,$93,$94,$95,$96,$97,$98,$B5,$B6,$B7,$B8",
  };
  const brasslark::PlayerSettings settings{
      .BitsPerSample = static_cast<brasslark::StorageWidth>(state.range(0)),
      .Conversion = &conversion,
      .EofByte = 0xFE,
      .SpeedByte = brasslark::DefaultSpeed,
      .FlashColor = 5,
  };
  brasslark::DiscardingLogSink sink;
  for (auto _ : state) {
    std::vector<uint8_t> image = brasslark::BuildPlayerImage(settings, sink);
    benchmark::DoNotOptimize(image.data());
  }
}
BENCHMARK(BM_BuildPlayerImage)->Arg(8)->Arg(4)->Arg(2)->Arg(1);

}  // namespace
