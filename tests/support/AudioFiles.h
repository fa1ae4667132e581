#pragma once

// Recordings for tests, written with libsndfile itself: any container and
// encoding it writes, any number of channels, samples from a function.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace testsupport {

struct RecordingShape {
  int Format = 0;        // SF_FORMAT_* container | encoding
  int Channels = 1;
  int Rate = 44100;
  int64_t Frames = 4410;
  // Puts a LIST INFO chunk ahead of the data chunk (WAVE), as many editors do.
  bool ListChunk = false;
};

// Sample value of a frame and channel, full scale at -1 and +1.
using SampleFunction = std::function<double(int64_t frame, int channel)>;

// Writes the file; fails the running test when libsndfile refuses. Returns
// false when this libsndfile cannot write the format at all.
bool WriteAudioFile(const std::string& path, const RecordingShape& shape, const SampleFunction& sample);

// A sine of the given frequency and peak on every channel.
SampleFunction Sine(double frequency, double rate, double peak);

// The frequency of a sine in samples at rate, from the times of its rising
// zero crossings (interpolated) between the first and last tenth.
double MeasuredFrequency(const std::vector<float>& samples, double rate);
// The root mean square level.
double RmsOf(const std::vector<float>& samples, std::size_t from, std::size_t to);

}  // namespace testsupport
