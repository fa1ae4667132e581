#pragma once

#include <cstddef>
#include <span>
#include <vector>

struct soxr;

namespace brasslark {

// Band-limited resampling with libsoxr at its high quality: a linear-phase
// filter that keeps the band up to about 91 % of the lower Nyquist frequency
// flat and removes what lies above it, so nothing folds back. Returns
// round(samples.size() * toRate / fromRate) samples. Throws AudioError
// when libsoxr refuses.
std::vector<float> Resample(std::span<const float> samples, double fromRate, double toRate);

// The same filter over a stream that comes in blocks, so that a long
// recording never lies in memory whole. The output lags the input by the
// filter's delay and comes out as the input goes in; Finish gives the rest.
// Block by block or at once, the same input gives the same samples.
class StreamResampler {
 public:
  StreamResampler(double fromRate, double toRate);
  ~StreamResampler();
  StreamResampler(const StreamResampler&) = delete;
  StreamResampler& operator=(const StreamResampler&) = delete;

  // Takes the next input samples and appends what they complete to output.
  void Process(std::span<const float> input, std::vector<float>& output);
  // After the last input: appends the samples still held back, so that the
  // whole output has round(inputs * toRate / fromRate) samples (a short end
  // is filled with silence).
  void Finish(std::vector<float>& output);

 private:
  void Run(const float* input, std::size_t length, std::vector<float>& output);

  double ratio_;
  soxr* resampler_ = nullptr;
  std::size_t taken_ = 0;     // input samples so far
  std::size_t produced_ = 0;  // output samples so far
};

}  // namespace brasslark
