#include "main/preview/PreviewFigures.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <limits>
#include <numbers>
#include <numeric>
#include <vector>

#include "main/audio/Resampler.h"
#include "main/audio/Spectrum.h"
#include "main/player/ReplaySpeed.h"
#include "main/preview/PreviewRenderer.h"

namespace brasslark {

namespace {

constexpr double Rate = PreviewRate;
// 10 ms windows, and the level above which a window holds sound.
constexpr std::size_t WindowSamples = PreviewRate / 100;
constexpr double SoundRms = 0.01;  // -40 dBFS
// The alignment is searched within this many samples either way, in eighths.
constexpr int LagSearch = 2000;
constexpr int LagSteps = 8;

using Bins = std::vector<std::complex<float>>;

// The spectrum of samples less their mean: the offset is fitted, and a
// sound that does not centre on zero must not step at the ends of the
// transform's length.
Bins Spectrum(RealTransform& transform, std::span<const float> samples) {
  std::vector<float> centred(samples.begin(), samples.end());
  if (!centred.empty()) {
    const double mean = std::accumulate(centred.begin(), centred.end(), 0.0) / static_cast<double>(centred.size());
    for (float& sample : centred) sample -= static_cast<float>(mean);
  }
  const std::span<const std::complex<float>> bins = transform.Forward(centred);
  return Bins(bins.begin(), bins.end());
}

// The SNR in dB of measured against reference, weighted bin by bin, after the
// reference is moved by lag samples and fitted in level; bin 0 (the offset)
// does not count.
double WeightedSnr(const Bins& reference, const Bins& measured, const std::vector<double>& weight, double lag,
                   std::size_t size) {
  double cross = 0.0, power = 0.0, measuredPower = 0.0;
  for (std::size_t k = 1; k < reference.size(); ++k) {
    if (weight[k] == 0.0) continue;
    const double angle = -2.0 * std::numbers::pi * static_cast<double>(k) * lag / static_cast<double>(size);
    const std::complex<double> moved = std::complex<double>(reference[k]) * std::polar(1.0, angle);
    const std::complex<double> heard(measured[k]);
    cross += weight[k] * (heard * std::conj(moved)).real();
    power += weight[k] * std::norm(moved);
    measuredPower += weight[k] * std::norm(heard);
  }
  if (power <= 0.0) return -std::numeric_limits<double>::infinity();
  const double signal = cross * cross / power;
  const double noise = measuredPower - signal;
  if (signal <= 0.0) return -std::numeric_limits<double>::infinity();
  return 10.0 * std::log10(signal / std::max(noise, signal * 1e-12));
}

std::vector<double> Weights(std::size_t bins, std::size_t size, double (*weight)(double)) {
  std::vector<double> weights(bins);
  for (std::size_t k = 0; k < bins; ++k) weights[k] = weight(static_cast<double>(k) * Rate / static_cast<double>(size));
  return weights;
}

// The integer lag, in samples, at which measured best matches reference
// below 3 kHz: the peak of their cross-correlation.
int CoarseLag(RealTransform& transform, const Bins& reference, const Bins& measured, const std::vector<double>& weight) {
  Bins product(reference.size());
  for (std::size_t k = 0; k < reference.size(); ++k) {
    product[k] = measured[k] * std::conj(reference[k]) * static_cast<float>(weight[k]);
  }
  const std::span<const float> correlation = transform.Inverse(product);
  const auto size = static_cast<long>(correlation.size());
  long best = 0;
  for (long lag = -LagSearch; lag <= LagSearch; ++lag) {
    const auto at = [&](long l) { return correlation[static_cast<std::size_t>((l + size) % size)]; };
    if (at(lag) > at(best)) best = lag;
  }
  return static_cast<int>(best);
}

std::vector<float> Floats(std::span<const int16_t> samples) {
  std::vector<float> floats(samples.size());
  std::transform(samples.begin(), samples.end(), floats.begin(), [](int16_t s) { return static_cast<float>(s) / 32768.0f; });
  return floats;
}

double DeadShare(std::span<const float> source, std::span<const int16_t> preview, double lag, double previewPerSource) {
  std::size_t sounding = 0, dead = 0;
  for (std::size_t from = 0; from + WindowSamples <= source.size(); from += WindowSamples) {
    double power = 0.0;
    for (std::size_t i = from; i < from + WindowSamples; ++i) power += static_cast<double>(source[i]) * source[i];
    if (std::sqrt(power / WindowSamples) <= SoundRms) continue;
    const auto first = static_cast<long>(std::ceil((static_cast<double>(from) + lag) * previewPerSource));
    const auto last = static_cast<long>(std::floor((static_cast<double>(from + WindowSamples) + lag) * previewPerSource));
    if (first < 0 || last >= static_cast<long>(preview.size())) continue;
    ++sounding;
    const int16_t held = preview[static_cast<std::size_t>(first)];
    bool constant = true;
    for (long i = first; i < last && constant; ++i) constant = preview[static_cast<std::size_t>(i)] == held;
    if (constant) ++dead;
  }
  return sounding == 0 ? 0.0 : static_cast<double>(dead) / static_cast<double>(sounding);
}

}  // namespace

double TrueValueRate(uint8_t speedByte, StorageWidth width) {
  return TrueValueRate(speedByte, PlayerCode{PlayerKind::Packed, width});
}

double TrueValueRate(uint8_t speedByte, const PlayerCode& code) {
  LoopPace pace(speedByte, code);
  const int settling = 16 * ValuesPerDataByte(code);
  const int measured = 4096 * ValuesPerDataByte(code);
  for (int value = 0; value < settling; ++value) pace.Play(value);
  const int64_t from = pace.Cycle();
  for (int value = 0; value < measured; ++value) pace.Play(value);
  return PalCpuClock * measured / static_cast<double>(pace.Cycle() - from);
}

PreviewFigures MeasurePreview(std::span<const float> source, double sourceRate, std::span<const int16_t> preview,
                              double preparedRate, double trueRate) {
  std::vector<float> original =
      sourceRate == Rate ? std::vector<float>(source.begin(), source.end()) : Resample(source, sourceRate, Rate);
  // The preview in the source's time: the machine plays the prepared samples
  // a little slower or faster than the rate they were made for.
  const double previewPerSource = preparedRate / trueRate;
  std::vector<float> heard = Resample(Floats(preview), Rate * previewPerSource, Rate);
  original.resize(std::min(original.size(), heard.size()));
  std::vector<float> carried = Resample(Resample(original, Rate, preparedRate), preparedRate, Rate);
  carried.resize(original.size());

  RealTransform transform(TransformSizeFor(original.size() + 2 * LagSearch));
  const std::size_t size = transform.Size();
  const Bins originalBins = Spectrum(transform, original);
  const Bins carriedBins = Spectrum(transform, carried);
  const Bins heardBins = Spectrum(transform, heard);
  const std::vector<double> band3k = Weights(originalBins.size(), size, [](double f) { return f < 3000.0 ? 1.0 : 0.0; });
  const std::vector<double> band5k = Weights(originalBins.size(), size, [](double f) { return f < 5000.0 ? 1.0 : 0.0; });
  const std::vector<double> aWeighted = Weights(originalBins.size(), size, [](double f) {
    const double a = AWeighting(f);
    return a * a;
  });

  // The lag that fits best below 3 kHz holds for all three comparisons.
  const int coarse = CoarseLag(transform, originalBins, heardBins, band3k);
  double lag = coarse;
  double best = -std::numeric_limits<double>::infinity();
  for (int step = -LagSteps; step <= LagSteps; ++step) {
    const double candidate = coarse + static_cast<double>(step) / LagSteps;
    const double figure = WeightedSnr(originalBins, heardBins, band3k, candidate, size);
    if (figure > best) {
      best = figure;
      lag = candidate;
    }
  }
  PreviewFigures figures;
  figures.Band3k = best;
  figures.Band5k = WeightedSnr(carriedBins, heardBins, band5k, lag, size);
  figures.AWeighted = WeightedSnr(carriedBins, heardBins, aWeighted, lag, size);
  figures.DeadShare = DeadShare(original, preview, lag, previewPerSource);
  return figures;
}

}  // namespace brasslark
