#include "main/prepare/Quantizer.h"

#include <cmath>
#include <random>

namespace brasslark {

QuantizedSamples QuantizeToUnsigned8(std::span<const float> samples, Dither dither) {
  QuantizedSamples result;
  result.Bytes.reserve(samples.size());
  std::mt19937 generator(0x5EED);
  std::uniform_real_distribution<double> uniform(0.0, 1.0);
  for (const float sample : samples) {
    // A float file may hold samples that are no number: they play as silence.
    double step = std::isnan(sample) ? 128.0 : 128.0 + 128.0 * static_cast<double>(sample);
    if (dither == Dither::Tpdf) step += uniform(generator) - uniform(generator);
    const double rounded = std::nearbyint(step);
    if (rounded < 0.0 || rounded > 255.0) ++result.Clipped;
    result.Bytes.push_back(static_cast<uint8_t>(rounded < 0.0 ? 0.0 : rounded > 255.0 ? 255.0 : rounded));
  }
  return result;
}

}  // namespace brasslark
