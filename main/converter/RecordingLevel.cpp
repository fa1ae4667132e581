#include "main/converter/RecordingLevel.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "main/audio/LevelMeasure.h"
#include "main/converter/EndMarkerFreeing.h"
#include "main/player/TedLevel.h"
#include "stringz/Stringz.h"

namespace brasslark {

namespace {

// A recording whose loudest peak lies within this many steps of 16 bits of
// its noise floor holds nothing but noise (dither, an empty take).
constexpr double NearSilentSteps = 4.0;
constexpr double StepOf16Bits = 1.0 / 32768.0;

// The TED's output level for each 8-bit sample of a recording (no sign
// flip): through the value map to a value, at the width, through the volume
// table to a level.
std::array<float, 256> LevelOfSample(const TConversion& conversion, const ValueMapTable& valueMap,
                                     StorageWidth width) {
  const std::vector<double> levels = ValueLevels(conversion, width);
  const int mask = BitsOf(width) == 8 ? 0xFF : (1 << BitsOf(width)) - 1;
  std::array<float, 256> table{};
  for (std::size_t sample = 0; sample < table.size(); ++sample) {
    const auto value = static_cast<std::size_t>(valueMap[sample] & mask);
    table[sample] = value < levels.size() ? static_cast<float>(levels[value]) : 0.0f;
  }
  return table;
}

// The steps silence may land on: the middle of each run of samples that
// give one level, for the levels in the middle half of the range, where a
// sound has room either way.
std::vector<double> SilenceSteps(const std::array<float, 256>& levelOfSample) {
  std::vector<double> silences;
  for (std::size_t first = 0; first < levelOfSample.size();) {
    std::size_t last = first;
    while (last + 1 < levelOfSample.size() && levelOfSample[last + 1] == levelOfSample[first]) ++last;
    const float level = levelOfSample[first];
    if (level >= MaxTedLevel / 4 && level <= MaxTedLevel * 3 / 4) {
      silences.push_back((static_cast<double>(first) + static_cast<double>(last)) / 2.0);
    }
    first = last + 1;
  }
  return silences;
}

std::string NearSilentWarning(double peakGainDb) {
  return "the recording is near silent: its loudest peak lies within " + stringz::FixedText(NearSilentSteps, 0) +
         " steps of 16 bits of its own noise floor, so it holds little but noise; it is raised " +
         stringz::FixedText(MaxNearSilentGainDb, 1) + " dB, not the " +
         stringz::FixedText(peakGainDb, 1) + " dB that would bring that noise to full scale (--normalize or --gain DB "
         "raise it further).";
}

}  // namespace

RecordingLevel ChooseRecordingLevel(PreparedRecording& prepared, const TConversion& conversion,
                                    const ValueMapTable& valueMap, StorageWidth width, double valueRate) {
  const double peakGainDb = prepared.PeakGainDb();
  // Only a recording that full scale would raise further than the cap can
  // be noise brought up to full scale.
  if (peakGainDb > MaxNearSilentGainDb && prepared.Peak() - prepared.NoiseFloor() <= NearSilentSteps * StepOf16Bits) {
    return {{MaxNearSilentGainDb, Unsigned8Quantizer::DefaultSilence}, NearSilentWarning(peakGainDb)};
  }
  const std::array<float, 256> levels = LevelOfSample(conversion, valueMap, width);
  const Excerpt excerpt = ExcerptOf(prepared.UnitySamples());
  TableLevelMeasure measure(excerpt.Samples, excerpt.BlockSamples, valueRate, OutputLowPassHz, levels);
  LevelSearchRequest request;
  request.PeakGainDb = peakGainDb;
  request.Silences = SilenceSteps(levels);
  const ChosenLevel chosen = ChooseLevel(excerpt.Samples, request, measure);
  return {chosen.Setting, std::nullopt};
}

}  // namespace brasslark
