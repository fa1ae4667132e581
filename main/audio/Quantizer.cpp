#include "main/audio/Quantizer.h"

#include <cmath>

namespace brasslark {

Unsigned8Quantizer::Unsigned8Quantizer(Dither dither) : dither_(dither), generator_(0x5EED) {}

void Unsigned8Quantizer::Quantize(std::span<const float> samples, std::span<uint8_t> bytes) {
  for (std::size_t i = 0; i < samples.size(); ++i) {
    const float sample = samples[i];
    // A float file may hold samples that are no number: they play as silence.
    double step = std::isnan(sample) ? 128.0 : 128.0 + 128.0 * static_cast<double>(sample);
    if (dither_ == Dither::Tpdf) step += uniform_(generator_) - uniform_(generator_);
    const double rounded = std::nearbyint(step);
    if (rounded < 0.0 || rounded > 255.0) ++clipped_;
    bytes[i] = static_cast<uint8_t>(rounded < 0.0 ? 0.0 : rounded > 255.0 ? 255.0 : rounded);
  }
}

}  // namespace brasslark
