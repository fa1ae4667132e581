#pragma once

#include <span>
#include <vector>

namespace brasslark {

// Band-limited resampling with libsoxr at its high quality: a linear-phase
// filter that keeps the band up to about 91 % of the lower Nyquist frequency
// flat and removes what lies above it, so nothing folds back. Returns
// round(samples.size() * toRate / fromRate) samples. Throws AudioError
// when libsoxr refuses.
std::vector<float> Resample(std::span<const float> samples, double fromRate, double toRate);

}  // namespace brasslark
