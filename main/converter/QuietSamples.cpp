#include "main/converter/QuietSamples.h"

#include <algorithm>
#include <array>

namespace brasslark {

std::optional<std::string> QuietSamplesWarning(std::span<const uint8_t> samples, const SampleValueTable& values,
                                               int32_t valueCount, QuietRemedy remedy) {
  std::array<bool, 256> present{};
  for (const uint8_t sample : samples) present[sample] = true;
  int distinct = 0;
  int lowest = 255;
  int highest = 0;
  for (int sample = 0; sample < 256; ++sample) {
    if (!present[sample]) continue;
    ++distinct;
    lowest = std::min<int>(lowest, values[sample]);
    highest = std::max<int>(highest, values[sample]);
  }
  if (distinct < 2) return std::nullopt;
  const int used = highest - lowest + 1;
  if (4 * int64_t{used} >= valueCount) return std::nullopt;
  const std::string_view mend =
      remedy == QuietRemedy::ConvertTheRecording ? ConvertTheRecordingRemedy : LeaveTheLevelRemedy;
  return "the samples use " + std::to_string(used) + " of the conversion's " + std::to_string(valueCount) +
         " levels, so the sound plays faint and coarse; " + std::string(mend) + ".";
}

}  // namespace brasslark
