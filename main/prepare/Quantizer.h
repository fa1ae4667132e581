#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace brasslark {

enum class Dither { None, Tpdf };

// What turning samples into bytes did.
struct QuantizedSamples {
  std::vector<uint8_t> Bytes;
  int64_t Clipped = 0;  // samples beyond full scale, set to 0 or 255
};

// Unsigned 8-bit samples, silence at 128: a sample x becomes 128 + 128 x,
// rounded to the nearest step and kept within 0..255. With Dither::Tpdf
// triangular noise of one step either way is added first (the difference of
// two uniform numbers), which turns the rounding error of quiet passages into
// a steady hiss instead of a distortion that follows the signal. The noise
// repeats from one run to the next, so the same input gives the same bytes.
QuantizedSamples QuantizeToUnsigned8(std::span<const float> samples, Dither dither);

}  // namespace brasslark
