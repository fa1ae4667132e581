#include "main/audio/Resampler.h"

#include <cmath>
#include <string>

#include <soxr.h>

#include "main/audio/AudioError.h"

namespace brasslark {

std::vector<float> Resample(std::span<const float> samples, double fromRate, double toRate) {
  if (fromRate == toRate) return {samples.begin(), samples.end()};
  const auto wanted = static_cast<std::size_t>(
      std::llround(static_cast<double>(samples.size()) * toRate / fromRate));
  std::vector<float> out(wanted);
  if (samples.empty() || wanted == 0) return out;

  const soxr_io_spec_t io = soxr_io_spec(SOXR_FLOAT32_I, SOXR_FLOAT32_I);
  const soxr_quality_spec_t quality = soxr_quality_spec(SOXR_HQ, 0);
  std::size_t produced = 0;
  const soxr_error_t error = soxr_oneshot(fromRate, toRate, 1, samples.data(), samples.size(),
                                          nullptr, out.data(), out.size(), &produced, &io,
                                          &quality, nullptr);
  if (error) throw AudioError(std::string("Cannot resample: ") + error);
  out.resize(produced);
  // The filter's delay is taken care of by libsoxr; it may give a sample
  // less than asked for at the very end, which stays silent.
  out.resize(wanted, 0.0f);
  return out;
}

}  // namespace brasslark
