/*
 * Writes generated recordings through libsndfile and measures the pitch and level of samples.
 * WriteAudioFile asks a SampleFunction, such as the one Sine returns, for the value of each frame
 * and channel. A format the library cannot write gives false without a failure, so that a caller
 * can pass over it, while a file that cannot be opened also fails the running test.
 */
#include "support/AudioFiles.h"

#include <cmath>
#include <numbers>

#include <gtest/gtest.h>
#include <sndfile.h>

namespace testsupport {

bool WriteAudioFile(const std::string& path, const RecordingShape& shape, const SampleFunction& sample) {
  SF_INFO info{};
  info.samplerate = shape.Rate;
  info.channels = shape.Channels;
  info.format = shape.Format;
  if (!sf_format_check(&info)) return false;
  SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
  if (!file) {
    ADD_FAILURE() << "libsndfile cannot write " << path << ": " << sf_strerror(nullptr);
    return false;
  }
  if (shape.ListChunk) {
    sf_set_string(file, SF_STR_TITLE, "Generated tone");
    sf_set_string(file, SF_STR_SOFTWARE, "test");
  }
  std::vector<double> frames(static_cast<std::size_t>(shape.Frames * shape.Channels));
  for (int64_t frame = 0; frame < shape.Frames; ++frame) {
    for (int channel = 0; channel < shape.Channels; ++channel) {
      // Channels are interleaved: in stereo, frame 3 of channel 1 is at index 3 * 2 + 1 = 7.
      frames[static_cast<std::size_t>(frame * shape.Channels + channel)] = sample(frame, channel);
    }
  }
  const sf_count_t written = sf_writef_double(file, frames.data(), shape.Frames);
  EXPECT_EQ(written, shape.Frames) << sf_strerror(file);
  EXPECT_EQ(sf_close(file), 0);
  return true;
}

SampleFunction Sine(double frequency, double rate, double peak) {
  return [=](int64_t frame, int) {
    return peak * std::sin(2.0 * std::numbers::pi * frequency * static_cast<double>(frame) / rate);
  };
}

double MeasuredFrequency(const std::vector<float>& samples, double rate) {
  const std::size_t from = samples.size() / 10;
  const std::size_t to = samples.size() - samples.size() / 10;
  double first = -1.0;
  double last = -1.0;
  int crossings = 0;
  for (std::size_t i = from; i + 1 < to; ++i) {
    if (samples[i] < 0.0f && samples[i + 1] >= 0.0f) {
      // The crossing lies on the straight line between the two samples: -0.25 followed by 0.75
      // crosses at i + 0.25.
      const double at = static_cast<double>(i) + samples[i] / (samples[i] - samples[i + 1]);
      if (first < 0.0) first = at;
      last = at;
      ++crossings;
    }
  }
  // One period needs two crossings; with fewer, last - first would be 0.
  if (crossings < 2) return 0.0;
  return (crossings - 1) * rate / (last - first);
}

double RmsOf(const std::vector<float>& samples, std::size_t from, std::size_t to) {
  // The range leaves out to and must not be empty, as its length is the divisor.
  double sum = 0.0;
  for (std::size_t i = from; i < to; ++i) sum += static_cast<double>(samples[i]) * samples[i];
  return std::sqrt(sum / static_cast<double>(to - from));
}

}  // namespace testsupport
