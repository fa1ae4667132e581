#include "main/audio/Resampler.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <soxr.h>

#include "main/audio/AudioError.h"

namespace brasslark {

namespace {

// Room for the output of one call: what the input gives, and the filter's
// tail on top.
constexpr std::size_t OutputHeadroom = 1024;

}  // namespace

std::vector<float> Resample(std::span<const float> samples, double fromRate, double toRate) {
  if (fromRate == toRate) return {samples.begin(), samples.end()};
  StreamResampler resampler(fromRate, toRate);
  std::vector<float> out;
  out.reserve(static_cast<std::size_t>(std::llround(static_cast<double>(samples.size()) * toRate / fromRate)));
  resampler.Process(samples, out);
  resampler.Finish(out);
  return out;
}

StreamResampler::StreamResampler(double fromRate, double toRate) : ratio_(toRate / fromRate) {
  const soxr_io_spec_t io = soxr_io_spec(SOXR_FLOAT32_I, SOXR_FLOAT32_I);
  const soxr_quality_spec_t quality = soxr_quality_spec(SOXR_HQ, 0);
  soxr_error_t error = nullptr;
  resampler_ = soxr_create(fromRate, toRate, 1, &error, &io, &quality, nullptr);
  if (error) {
    soxr_delete(resampler_);
    throw AudioError(std::string("Cannot resample: ") + error);
  }
}

StreamResampler::~StreamResampler() { soxr_delete(resampler_); }

void StreamResampler::Run(const float* input, std::size_t length, std::vector<float>& output) {
  std::size_t offered = 0;
  for (;;) {
    const std::size_t before = output.size();
    const auto room = static_cast<std::size_t>(static_cast<double>(length - offered) * ratio_) + OutputHeadroom;
    output.resize(before + room);
    std::size_t used = 0;
    std::size_t made = 0;
    const soxr_error_t error = soxr_process(resampler_, input ? input + offered : nullptr, length - offered, &used,
                                            output.data() + before, room, &made);
    output.resize(before + made);
    if (error) throw AudioError(std::string("Cannot resample: ") + error);
    offered += used;
    produced_ += made;
    if (used == 0 && made == 0 && input) return;  // nothing taken and nothing given: no progress to wait for
    // Input is done when all of it is taken and the output did not fill the
    // room given; at the end, when nothing more comes out.
    if (made < room && (input ? offered == length : made == 0)) return;
  }
}

void StreamResampler::Process(std::span<const float> input, std::vector<float>& output) {
  if (input.empty()) return;
  taken_ += input.size();
  Run(input.data(), input.size(), output);
}

void StreamResampler::Finish(std::vector<float>& output) {
  const auto wanted = static_cast<std::size_t>(std::llround(static_cast<double>(taken_) * ratio_));
  if (taken_ > 0) Run(nullptr, 0, output);
  // The filter's delay is taken care of by libsoxr; it may give a sample
  // more or less than the length asked for at the very end. The output lags
  // the input, so what lies beyond the length came out just now.
  if (produced_ > wanted) {
    output.resize(output.size() - std::min(output.size(), produced_ - wanted));
  } else {
    output.resize(output.size() + (wanted - produced_), 0.0f);
  }
  produced_ = wanted;
}

}  // namespace brasslark
