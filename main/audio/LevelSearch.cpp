#include "main/audio/LevelSearch.h"

#include <algorithm>
#include <cmath>

namespace brasslark {

namespace {

// The gain tried above the peak's at every silence step, the silence steps
// kept from there and the gains they are tried at next, and the widest and
// finest step of the refinement, in dB.
constexpr double FirstGain = 3.0;
constexpr std::size_t SilencesKept = 2;
constexpr double OtherGains[] = {0.0, 6.0};
constexpr double WidestRefinement = 1.5;
constexpr double FinestRefinement = 0.75;
// No gain beyond this above the peak's: by then nearly everything clips.
constexpr double MostAbovePeak = 24.0;

struct Trial {
  LevelSetting Setting;
  PlayedFigures Figures;
};

bool LosesNothing(const PlayedFigures& figures, const PlayedFigures& peak) {
  return figures.Band3k >= peak.Band3k && figures.Band5k >= peak.Band5k && figures.AWeighted >= peak.AWeighted;
}

class Trials {
 public:
  Trials(std::span<const float> samples, Dither dither, LevelMeasure& measure)
      : samples_(samples), noise_(DitherNoise(dither, samples.size())), bytes_(samples.size()), measure_(measure) {}

  Trial Try(const LevelSetting& setting) {
    // As PreparedRecording writes the bytes: the gain in single precision,
    // the step in double.
    const auto factor = static_cast<float>(std::pow(10.0, setting.GainDb / 20.0));
    for (std::size_t i = 0; i < samples_.size(); ++i) {
      const float levelled = samples_[i] * factor;
      const double step = std::isnan(levelled) ? setting.Silence
                                               : setting.Silence + 128.0 * static_cast<double>(levelled) + noise_[i];
      bytes_[i] = static_cast<uint8_t>(std::clamp(std::nearbyint(step), 0.0, 255.0));
    }
    return {setting, measure_.Measure(bytes_)};
  }

 private:
  std::span<const float> samples_;
  std::vector<float> noise_;
  std::vector<uint8_t> bytes_;
  LevelMeasure& measure_;
};

}  // namespace

Excerpt ExcerptOf(std::span<const float> samples) {
  const std::size_t wanted = ExcerptBlocks * ExcerptBlockSamples;
  if (samples.size() <= wanted) return {std::vector<float>(samples.begin(), samples.end()), std::max<std::size_t>(samples.size(), 1)};
  Excerpt excerpt{{}, ExcerptBlockSamples};
  excerpt.Samples.reserve(wanted);
  // Block b starts b / (blocks - 1) of the way from the first sample to the
  // last block's start.
  const std::size_t lastStart = samples.size() - ExcerptBlockSamples;
  for (std::size_t block = 0; block < ExcerptBlocks; ++block) {
    const std::size_t start = lastStart * block / (ExcerptBlocks - 1);
    excerpt.Samples.insert(excerpt.Samples.end(), samples.begin() + static_cast<std::ptrdiff_t>(start),
                           samples.begin() + static_cast<std::ptrdiff_t>(start + ExcerptBlockSamples));
  }
  return excerpt;
}

ChosenLevel ChooseLevel(std::span<const float> samples, const LevelSearchRequest& request, LevelMeasure& measure) {
  Trials trials(samples, request.DitherKind, measure);
  const Trial peak = trials.Try({request.PeakGainDb, Unsigned8Quantizer::DefaultSilence});
  Trial best = peak;
  // Tries a setting and keeps it when it is the best so far (improved).
  bool improved = false;
  const auto consider = [&](const LevelSetting& setting) {
    const Trial trial = trials.Try(setting);
    improved = LosesNothing(trial.Figures, peak.Figures) && MeanOf(trial.Figures) > MeanOf(best.Figures);
    if (improved) best = trial;
    return trial;
  };
  // Every silence step at one gain above the peak's, then the two best at
  // gains either side of it.
  std::vector<Trial> atFirstGain;
  for (const double silence : request.Silences) atFirstGain.push_back(consider({request.PeakGainDb + FirstGain, silence}));
  std::sort(atFirstGain.begin(), atFirstGain.end(),
            [](const Trial& a, const Trial& b) { return MeanOf(a.Figures) > MeanOf(b.Figures); });
  for (std::size_t rank = 0; rank < std::min<std::size_t>(atFirstGain.size(), SilencesKept); ++rank) {
    for (const double extra : OtherGains) {
      const LevelSetting setting{request.PeakGainDb + extra, atFirstGain[rank].Setting.Silence};
      if (extra == 0.0 && setting.Silence == Unsigned8Quantizer::DefaultSilence) continue;
      consider(setting);
    }
  }
  // Then the best gain at the best silence step, in ever finer steps either way.
  for (double step = WidestRefinement; step >= FinestRefinement; step /= 2) {
    const LevelSetting centre = best.Setting;
    const double higher = std::min(centre.GainDb + step, request.PeakGainDb + MostAbovePeak);
    consider({higher, centre.Silence});
    if (!improved && centre.GainDb - step >= request.PeakGainDb) {
      consider({centre.GainDb - step, centre.Silence});
    }
  }
  return {best.Setting, best.Figures, peak.Figures};
}

}  // namespace brasslark
