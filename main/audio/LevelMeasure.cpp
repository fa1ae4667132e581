#include "main/audio/LevelMeasure.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <limits>
#include <numbers>
#include <numeric>

namespace brasslark {

namespace {

// The top of what is heard, and of the previews that the figures are taken
// from (44,100 Hz).
constexpr double TopHz = 22050.0;

// The power response of the output at f: the hold of one value period
// (a sinc) times the first-order low-pass.
double HeldPower(double hz, double valueRate, double lowPassHz) {
  const double x = std::numbers::pi * hz / valueRate;
  const double sinc = x == 0.0 ? 1.0 : std::sin(x) / x;
  return sinc * sinc / (1.0 + (hz / lowPassHz) * (hz / lowPassHz));
}

// Samples less their mean, so that a block that does not centre on zero does
// not step at the ends of the transform; the offset is fitted anyway.
void Centre(std::span<const float> samples, std::vector<float>& centred) {
  centred.assign(samples.begin(), samples.end());
  if (centred.empty()) return;
  const double mean = std::accumulate(centred.begin(), centred.end(), 0.0) / static_cast<double>(centred.size());
  for (float& sample : centred) sample -= static_cast<float>(mean);
}

}  // namespace

HeldOutputComparison::HeldOutputComparison(std::span<const float> source, std::size_t blockSamples, double valueRate,
                                           double lowPassHz)
    : transform_(TransformSizeFor(std::min(std::max<std::size_t>(blockSamples, 1), std::max<std::size_t>(source.size(), 1)))),
      count_(source.size()),
      blockSamples_(std::max<std::size_t>(blockSamples, 1)) {
  const std::size_t size = transform_.Size();
  const std::size_t binCount = transform_.Bins();
  // Per bin: the three weights of the band and those of its images above it.
  std::vector<double> held(binCount), base[3], images[3];
  for (auto* list : {&base[0], &base[1], &base[2], &images[0], &images[1], &images[2]}) list->assign(binCount, 0.0);
  // Bin 0 is the offset, which the fit takes out.
  for (std::size_t k = 1; k < binCount; ++k) {
    const double hz = static_cast<double>(k) * valueRate / static_cast<double>(size);
    held[k] = HeldPower(hz, valueRate, lowPassHz);
    const double a = AWeighting(hz);
    base[0][k] = hz < 3000.0 ? 1.0 : 0.0;
    base[1][k] = hz < 5000.0 ? 1.0 : 0.0;
    base[2][k] = a * a;
    // The images of this bin above the band: m * rate - f and m * rate + f.
    for (int m = 1; m * valueRate - hz <= TopHz; ++m) {
      for (const double image : {m * valueRate - hz, m * valueRate + hz}) {
        if (image > TopHz) continue;
        const double power = HeldPower(image, valueRate, lowPassHz);
        if (image < 5000.0) images[1][k] += power;
        const double weight = AWeighting(image);
        images[2][k] += weight * weight * power;
      }
    }
  }
  std::vector<Weights>* all[3] = {&band3k_, &band5k_, &aWeighted_};
  for (std::size_t from = 0; from < source.size(); from += blockSamples_) {
    Centre(source.subspan(from, std::min(blockSamples_, source.size() - from)), centred_);
    const std::span<const std::complex<float>> bins = transform_.Forward(centred_);
    for (int figure = 0; figure < 3; ++figure) {
      Weights& weights = all[figure]->emplace_back();
      weights.Cross.assign(binCount, {});
      weights.Power.assign(binCount, 0.0f);
      for (std::size_t k = 1; k < binCount; ++k) {
        weights.Cross[k] = static_cast<float>(base[figure][k] * std::sqrt(held[k])) * bins[k];
        weights.Power[k] = static_cast<float>(base[figure][k] * held[k] + images[figure][k]);
        sourcePower_[figure] += base[figure][k] * std::norm(std::complex<double>(bins[k]));
      }
    }
  }
}

void HeldOutputComparison::Add(const Weights& weights, std::span<const std::complex<float>> bins, Sums& sums) const {
  for (std::size_t k = 1; k < bins.size(); ++k) {
    sums.Cross += (bins[k] * std::conj(weights.Cross[k])).real();
    sums.Power += weights.Power[k] * std::norm(bins[k]);
  }
}

double HeldOutputComparison::Snr(double sourcePower, const Sums& sums) {
  // With the level fitted by least squares, the noise is what the output's
  // weighted power holds beyond its part that follows the source.
  const double signal = sourcePower > 0.0 ? sums.Cross * sums.Cross / sourcePower : 0.0;
  if (signal <= 0.0) return -std::numeric_limits<double>::infinity();
  return 10.0 * std::log10(signal / std::max(sums.Power - signal, signal * 1e-12));
}

PlayedFigures HeldOutputComparison::Compare(std::span<const float> levels) {
  levels = levels.first(std::min(levels.size(), count_));
  Sums sums[3];
  std::vector<Weights>* all[3] = {&band3k_, &band5k_, &aWeighted_};
  std::size_t block = 0;
  for (std::size_t from = 0; from < levels.size(); from += blockSamples_, ++block) {
    Centre(levels.subspan(from, std::min(blockSamples_, levels.size() - from)), centred_);
    const std::span<const std::complex<float>> bins = transform_.Forward(centred_);
    for (int figure = 0; figure < 3; ++figure) Add((*all[figure])[block], bins, sums[figure]);
  }
  return {Snr(sourcePower_[0], sums[0]), Snr(sourcePower_[1], sums[1]), Snr(sourcePower_[2], sums[2])};
}

TableLevelMeasure::TableLevelMeasure(std::span<const float> source, std::size_t blockSamples, double valueRate,
                                     double lowPassHz, const std::array<float, 256>& levelOfSample)
    : comparison_(source, blockSamples, valueRate, lowPassHz), levelOfSample_(levelOfSample) {}

PlayedFigures TableLevelMeasure::Measure(std::span<const uint8_t> samples) {
  levels_.resize(samples.size());
  std::transform(samples.begin(), samples.end(), levels_.begin(), [&](uint8_t sample) { return levelOfSample_[sample]; });
  return comparison_.Compare(levels_);
}

}  // namespace brasslark
