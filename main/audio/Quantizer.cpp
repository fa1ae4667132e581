#include "main/audio/Quantizer.h"

#include <cmath>

namespace brasslark {

namespace {

constexpr std::mt19937::result_type DitherSeed = 0x5EED;

}  // namespace

Unsigned8Quantizer::Unsigned8Quantizer(Dither dither, double silence)
    : dither_(dither), silence_(silence), generator_(DitherSeed) {}

void Unsigned8Quantizer::Quantize(std::span<const float> samples, std::span<uint8_t> bytes) {
  for (std::size_t i = 0; i < samples.size(); ++i) {
    const float sample = samples[i];
    // A float file may hold samples that are no number: they play as silence.
    double step = std::isnan(sample) ? silence_ : silence_ + 128.0 * static_cast<double>(sample);
    if (dither_ == Dither::Tpdf) step += Triangular();
    const double rounded = std::nearbyint(step);
    if (rounded < 0.0 || rounded > 255.0) ++clipped_;
    bytes[i] = static_cast<uint8_t>(rounded < 0.0 ? 0.0 : rounded > 255.0 ? 255.0 : rounded);
  }
}

std::vector<float> DitherNoise(Dither dither, std::size_t count) {
  std::vector<float> noise(count, 0.0f);
  if (dither == Dither::None) return noise;
  std::mt19937 generator(DitherSeed);
  std::uniform_real_distribution<double> uniform(0.0, 1.0);
  // Drawn as the quantizer draws them, in the same expression.
  for (float& step : noise) step = static_cast<float>(uniform(generator) - uniform(generator));
  return noise;
}

}  // namespace brasslark
