#pragma once

#include <cstdint>
#include <random>
#include <span>

namespace brasslark {

enum class Dither { None, Tpdf };

// Turns samples into unsigned 8-bit bytes, silence at 128, block after block:
// a sample x becomes 128 + 128 x, rounded to the nearest step and kept within
// 0..255. With Dither::Tpdf triangular noise of one step either way is added
// first (the difference of two uniform numbers), which turns the rounding
// error of quiet passages into a steady hiss instead of a distortion that
// follows the signal. The noise goes on from one block to the next and
// starts alike in every run, so the same samples give the same bytes however
// they are cut into blocks.
class Unsigned8Quantizer {
 public:
  explicit Unsigned8Quantizer(Dither dither);

  // Writes bytes[i] for samples[i]; bytes holds at least samples.size().
  void Quantize(std::span<const float> samples, std::span<uint8_t> bytes);
  // Samples so far beyond full scale, set to 0 or 255.
  int64_t Clipped() const { return clipped_; }

 private:
  Dither dither_;
  std::mt19937 generator_;
  std::uniform_real_distribution<double> uniform_{0.0, 1.0};
  int64_t clipped_ = 0;
};

}  // namespace brasslark
