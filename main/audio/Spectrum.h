#pragma once

#include <complex>
#include <cstddef>
#include <span>
#include <vector>

namespace brasslark {

// The discrete Fourier transform of real samples and back, with FFTW in
// single precision, for measuring how a sound is played: a transform of one
// size, planned once and used for any number of signals. Safe to use from
// several threads, each with its own transform.
class RealTransform {
 public:
  // size: the transform's length; any length works, TransformSizeFor gives a
  // fast one.
  explicit RealTransform(std::size_t size);
  ~RealTransform();
  RealTransform(const RealTransform&) = delete;
  RealTransform& operator=(const RealTransform&) = delete;

  std::size_t Size() const { return size_; }
  // Bins 0 to Size() / 2, bin k at k / Size() of the rate.
  std::size_t Bins() const { return size_ / 2 + 1; }

  // The bins of samples, which are cut or filled with silence to Size().
  // Unscaled: a sine of amplitude a over the whole length gives a * Size() / 2.
  // The result lives until the next call.
  std::span<const std::complex<float>> Forward(std::span<const float> samples);
  // The samples of Bins() bins, unscaled: Forward then Inverse gives the
  // samples times Size(). The result lives until the next call.
  std::span<const float> Inverse(std::span<const std::complex<float>> bins);

 private:
  std::size_t size_;
  float* real_ = nullptr;
  std::complex<float>* complex_ = nullptr;
  void* forward_ = nullptr;
  void* inverse_ = nullptr;
};

// The smallest length of at least count whose only prime factors are 2, 3
// and 5, which FFTW transforms fastest.
std::size_t TransformSizeFor(std::size_t count);

// The IEC 61672 A-weighting at a frequency, as an amplitude factor: 1 at
// 1 kHz, small at the bottom and the top of the band, as the ear weighs noise.
double AWeighting(double hz);

}  // namespace brasslark
