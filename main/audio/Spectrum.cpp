#include "main/audio/Spectrum.h"

#include <fftw3.h>

#include <algorithm>
#include <cmath>
#include <mutex>
#include <new>

namespace brasslark {

namespace {

// FFTW's planner is not safe to call from two threads at once; executing
// plans is.
std::mutex& PlannerMutex() {
  static std::mutex mutex;
  return mutex;
}

}  // namespace

RealTransform::RealTransform(std::size_t size) : size_(std::max<std::size_t>(size, 2)) {
  const std::lock_guard<std::mutex> lock(PlannerMutex());
  real_ = fftwf_alloc_real(size_);
  complex_ = reinterpret_cast<std::complex<float>*>(fftwf_alloc_complex(Bins()));
  if (real_ == nullptr || complex_ == nullptr) {
    fftwf_free(real_);
    fftwf_free(complex_);
    throw std::bad_alloc();
  }
  auto* bins = reinterpret_cast<fftwf_complex*>(complex_);
  const int length = static_cast<int>(size_);
  // Estimated plans: measuring would cost more time than it saves on the few
  // transforms one conversion makes.
  forward_ = fftwf_plan_dft_r2c_1d(length, real_, bins, FFTW_ESTIMATE);
}

RealTransform::~RealTransform() {
  const std::lock_guard<std::mutex> lock(PlannerMutex());
  fftwf_destroy_plan(static_cast<fftwf_plan>(forward_));
  if (inverse_ != nullptr) fftwf_destroy_plan(static_cast<fftwf_plan>(inverse_));
  fftwf_free(real_);
  fftwf_free(complex_);
}

std::span<const std::complex<float>> RealTransform::Forward(std::span<const float> samples) {
  const std::size_t count = std::min(samples.size(), size_);
  std::copy_n(samples.begin(), count, real_);
  std::fill(real_ + count, real_ + size_, 0.0f);
  fftwf_execute(static_cast<fftwf_plan>(forward_));
  return {complex_, Bins()};
}

std::span<const float> RealTransform::Inverse(std::span<const std::complex<float>> bins) {
  if (inverse_ == nullptr) {
    // Planned only when asked for: most users go one way.
    const std::lock_guard<std::mutex> lock(PlannerMutex());
    inverse_ = fftwf_plan_dft_c2r_1d(static_cast<int>(size_), reinterpret_cast<fftwf_complex*>(complex_), real_,
                                     FFTW_ESTIMATE);
  }
  const std::size_t count = std::min(bins.size(), Bins());
  std::copy_n(bins.begin(), count, complex_);
  std::fill(complex_ + count, complex_ + Bins(), std::complex<float>());
  // The inverse transform overwrites its input, which is the transform's own copy.
  fftwf_execute(static_cast<fftwf_plan>(inverse_));
  return {real_, size_};
}

std::size_t TransformSizeFor(std::size_t count) {
  for (std::size_t size = std::max<std::size_t>(count, 2);; ++size) {
    std::size_t rest = size;
    for (const std::size_t factor : {2, 3, 5}) {
      while (rest % factor == 0) rest /= factor;
    }
    if (rest == 1) return size;
  }
}

double AWeighting(double hz) {
  const auto response = [](double f) {
    const double f2 = f * f;
    return 12194.0 * 12194.0 * f2 * f2 /
           ((f2 + 20.6 * 20.6) * std::sqrt((f2 + 107.7 * 107.7) * (f2 + 737.9 * 737.9)) * (f2 + 12194.0 * 12194.0));
  };
  return response(hz) / response(1000.0);
}

}  // namespace brasslark
