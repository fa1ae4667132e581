// Recognising an input from its first bytes and size, with the log line that
// names its format: done once per file of a batch.

#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>

#include "main/converter/InputFormat.h"

namespace {

using Header = std::array<uint8_t, brasslark::RecognitionHeaderSize>;

constexpr int64_t FileSize = 102400;

void PutLe32(Header& header, std::size_t offset, uint32_t value) {
  for (int i = 0; i < 4; ++i) header[offset + i] = static_cast<uint8_t>(value >> (8 * i));
}

// A canonical 8-bit mono WAVE header at 22,050 Hz.
Header WaveHeader() {
  Header header{};
  std::memcpy(header.data() + 0, "RIFF", 4);   // chunk identifier
  PutLe32(header, 4, FileSize - 8);            // size of what follows
  std::memcpy(header.data() + 8, "WAVEfmt ", 8);  // form type, format chunk
  PutLe32(header, 16, 16);                     // format chunk size
  header[20] = 1;                              // PCM
  header[22] = 1;                              // one channel
  PutLe32(header, 24, 22050);                  // sample rate
  PutLe32(header, 28, 22050);                  // bytes per second
  header[32] = 1;                              // block align
  header[34] = 8;                              // bits per sample
  std::memcpy(header.data() + 36, "data", 4);  // data chunk
  PutLe32(header, 40, FileSize - 44);          // data length
  return header;
}

// An Impulse Tracker sample: "IMPS" at the start, nothing else read.
Header ImpulseHeader() {
  Header header{};
  std::memcpy(header.data(), "IMPS", 4);
  return header;
}

// Bytes that carry no signature: a raw sample.
Header RawHeader() {
  Header header{};
  header.fill(0x80);
  return header;
}

void Recognize(benchmark::State& state, const Header& header) {
  for (auto _ : state) {
    const brasslark::Recognition recognition = brasslark::RecognizeInput(header, FileSize);
    std::optional<std::string> line = brasslark::FormatLine(recognition);
    benchmark::DoNotOptimize(line);
  }
}

void BM_RecognizeWave(benchmark::State& state) { Recognize(state, WaveHeader()); }
void BM_RecognizeImpulseTracker(benchmark::State& state) { Recognize(state, ImpulseHeader()); }
void BM_RecognizeRaw(benchmark::State& state) { Recognize(state, RawHeader()); }
BENCHMARK(BM_RecognizeWave);
BENCHMARK(BM_RecognizeImpulseTracker);
BENCHMARK(BM_RecognizeRaw);

}  // namespace
