#pragma once

#include <cstdint>
#include <random>
#include <span>
#include <vector>

namespace brasslark {

enum class Dither { None, Tpdf };

// Turns samples into unsigned 8-bit bytes, block after block: a sample x
// becomes silence + 128 x, rounded to the nearest step and kept within
// 0..255. Silence lies at 128 unless a level choice moves it (a step between
// 0 and 255, whole or not). With Dither::Tpdf triangular noise of one step either way is added
// first (the difference of two uniform numbers), which turns the rounding
// error of quiet passages into a steady hiss instead of a distortion that
// follows the signal. The noise goes on from one block to the next and
// starts alike in every run, so the same samples give the same bytes however
// they are cut into blocks.
class Unsigned8Quantizer {
 public:
  explicit Unsigned8Quantizer(Dither dither, double silence = DefaultSilence);

  static constexpr double DefaultSilence = 128.0;

  // Writes bytes[i] for samples[i]; bytes holds at least samples.size().
  void Quantize(std::span<const float> samples, std::span<uint8_t> bytes);
  // Samples so far beyond full scale, set to 0 or 255.
  int64_t Clipped() const { return clipped_; }

 private:
  // One step of triangular noise: the difference of two uniform numbers.
  double Triangular() { return uniform_(generator_) - uniform_(generator_); }

  Dither dither_;
  double silence_;
  std::mt19937 generator_;
  std::uniform_real_distribution<double> uniform_{0.0, 1.0};
  int64_t clipped_ = 0;
};

// The noise that Unsigned8Quantizer adds to each of count samples in turn
// (none without dither), in steps: to try out levels on the same dither that
// the bytes will get.
std::vector<float> DitherNoise(Dither dither, std::size_t count);

}  // namespace brasslark
