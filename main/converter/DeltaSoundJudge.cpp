/*
 * Picks the candidate playback that comes closest to the source samples, comparing each at the
 * player's value rate and returning its index.
 */
#include "main/converter/DeltaSoundJudge.h"

#include "main/audio/LevelMeasure.h"
#include "main/delta/DeltaLevels.h"
#include "main/player/TedLevel.h"

namespace brasslark {

DeltaSoundJudge::DeltaSoundJudge(uint8_t signFlip, double valueRate) : signFlip_(signFlip), valueRate_(valueRate) {}

std::size_t DeltaSoundJudge::Best(std::span<const uint8_t> samples, std::size_t blockSamples,
                                  const std::vector<std::vector<int32_t>>& played) {
  std::vector<float> source;
  source.reserve(samples.size());
  // Undoes the flip and centres on zero: with a flip of 0x80, byte 0x00 becomes 128 - 128 = 0.
  for (const uint8_t byte : samples) source.push_back(static_cast<float>((byte ^ signFlip_) - 128));
  HeldOutputComparison comparison(source, blockSamples, valueRate_, OutputLowPassHz);
  std::size_t best = 0;
  double bestMean = 0.0;
  std::vector<float> levels;
  for (std::size_t k = 0; k < played.size(); ++k) {
    levels.assign(played[k].begin(), played[k].end());
    // Brings the scaled integer positions to the same units as source.
    for (float& level : levels) level /= static_cast<float>(DeltaPositionScale);
    const double mean = MeanOf(comparison.Compare(levels));
    // The first candidate is taken whatever its mean, even below zero; on a tie the earlier one
    // stays.
    if (k == 0 || mean > bestMean) {
      best = k;
      bestMean = mean;
    }
  }
  return best;
}

}  // namespace brasslark
