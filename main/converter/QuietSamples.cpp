#include "main/converter/QuietSamples.h"

#include <algorithm>
#include <array>

namespace brasslark {

namespace {

// Samples looked at before the levels they span are counted: a recording of
// ordinary loudness spans enough of them within its first block, and the
// rest of it is never looked at.
constexpr std::size_t SamplesPerLook = 1024;

std::string_view RemedyText(QuietRemedy remedy) {
  switch (remedy) {
    case QuietRemedy::ConvertTheRecording: return ConvertTheRecordingRemedy;
    case QuietRemedy::LeaveTheLevel: return LeaveTheLevelRemedy;
    case QuietRemedy::None: return NoRemedy;
  }
  return NoRemedy;  // not reached: the switch names every remedy
}

}  // namespace

std::optional<std::string> QuietSamplesWarning(std::span<const uint8_t> samples, const SampleValueTable& values,
                                               int32_t valueCount, QuietRemedy remedy) {
  std::array<bool, 256> present{};
  int distinct = 0;
  int lowest = 255;
  int highest = 0;
  // The span of levels only grows as more samples are seen: once it is wide
  // enough, so is that of the whole recording.
  for (std::size_t start = 0; start < samples.size(); start += SamplesPerLook) {
    for (const uint8_t sample : samples.subspan(start, std::min(SamplesPerLook, samples.size() - start))) {
      present[sample] = true;
    }
    distinct = 0;
    for (int sample = 0; sample < 256; ++sample) {
      if (!present[sample]) continue;
      ++distinct;
      lowest = std::min<int>(lowest, values[sample]);
      highest = std::max<int>(highest, values[sample]);
    }
    if (distinct >= 2 && 4 * int64_t{highest - lowest + 1} >= valueCount) return std::nullopt;
  }
  if (distinct < 2) return std::nullopt;
  const int used = highest - lowest + 1;
  return "the samples use " + std::to_string(used) + " of the conversion's " + std::to_string(valueCount) +
         " levels, so the sound plays faint and coarse; " + std::string(RemedyText(remedy)) + ".";
}

}  // namespace brasslark
