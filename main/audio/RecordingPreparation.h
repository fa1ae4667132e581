#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "main/audio/Quantizer.h"
#include "main/audio/RecordingReader.h"

namespace brasslark {

// How loud a prepared recording is.
enum class LevelChoice {
  Normalize,  // the loudest peak of the part kept to full scale
  Gain,       // the recording's level changed by GainDb (0 keeps it)
  // The gain and the place of silence that measure best on the machine
  // (ChooseLevel); prepared as Normalize until SetLevel says otherwise.
  Measured,
};

struct LevelOption {
  LevelChoice Choice = LevelChoice::Normalize;
  double GainDb = 0.0;
};

// What a recording is prepared into: its part, the rate and level of the
// samples and how they become 8 bits.
struct PreparationRequest {
  int32_t Rate = 0;  // Hz: the rate the player plays at
  LevelOption Level;
  Dither DitherKind = Dither::Tpdf;
  // The part of the recording to take, in seconds; a negative length takes
  // the rest.
  double StartSeconds = 0.0;
  double LengthSeconds = -1.0;
  // The most samples kept; the recording beyond them is not read (but for
  // what the resampler's filter needs). Negative: no limit.
  int64_t MaxSamples = -1;
};

// A recording made into the 8-bit unsigned mono samples the converter
// takes, from the reader's position on: mixed to mono, resampled to the
// rate, its level set and dithered to 8 bits, in blocks, so that a recording
// of any length costs the same memory. Making it reads the part once,
// resampled, and finds its peak; writing it turns the samples into bytes.
// The resampled samples stay in memory up to StoredSamplesLimit; a longer
// part is read a second time to write it.
class PreparedRecording {
 public:
  // 6 MB of samples: 3.8 minutes at speed $80, 2.4 at $50.
  static constexpr int64_t StoredSamplesLimit = 1572864;

  // Throws AudioError or FileError when the recording cannot be read.
  PreparedRecording(RecordingReader& reader, const PreparationRequest& request);

  // The samples that WriteUnsigned8 writes: the part's, at most MaxSamples.
  int64_t Samples() const { return samples_; }
  // True when the part goes on beyond MaxSamples samples.
  bool Cut() const { return cut_; }
  // The samples the whole part gives: Samples() when nothing is cut, else at
  // least one more, as many as the header's count of frames promises.
  int64_t PartSamples() const { return partSamples_; }
  // The level change in dB applied to the samples.
  double GainDb() const { return gainDb_; }
  // The step silence lands on (Unsigned8Quantizer).
  double Silence() const { return silence_; }
  // The gain that brings the loudest peak to full scale, less one step for
  // the dither.
  double PeakGainDb() const { return peakGainDb_; }
  // The loudest sample, and the noise floor: the RMS of the quietest tenth of
  // the part's 10 ms windows; both before any gain, full scale at 1.
  float Peak() const { return peak_; }
  float NoiseFloor() const { return noiseFloor_; }
  // Sets the gain and the step silence lands on for the samples written from
  // now on.
  void SetLevel(double gainDb, double silence);
  // The samples that WriteUnsigned8 writes, before any gain: what a level
  // is chosen on.
  std::vector<float> UnitySamples();

  // Hands the samples over as bytes, block by block, in order. Returns how
  // many were beyond full scale and clipped.
  int64_t WriteUnsigned8(const std::function<void(std::span<const uint8_t>)>& write);
  // Hands the samples over at their level, before they become bytes, block by
  // block, in order: what the bytes stand for, to measure them against.
  void WriteLevelled(const std::function<void(std::span<const float>)>& write);
  // The same at a gain of its own.
  void WriteAtGain(double gainDb, const std::function<void(std::span<const float>)>& write);

 private:
  // Reads the part from its start, resampled, and hands each block to
  // consume, until limit samples are out or the part ends. Returns the
  // samples given.
  int64_t Stream(int64_t limit, const std::function<void(std::span<const float>)>& consume);

  RecordingReader& reader_;
  PreparationRequest request_;
  int64_t startFrame_ = 0;
  bool streamed_ = false;  // the reader has been read from
  int64_t partFrames_ = -1;  // negative: to the end
  int64_t samples_ = 0;
  bool cut_ = false;
  int64_t partSamples_ = 0;
  double gainDb_ = 0.0;
  double silence_ = Unsigned8Quantizer::DefaultSilence;
  double peakGainDb_ = 0.0;
  float peak_ = 0.0f;
  float noiseFloor_ = 0.0f;
  // The resampled samples, in blocks, while storedAll_; the part is read
  // again to write it when it is longer than StoredSamplesLimit.
  std::vector<std::vector<float>> stored_;
  bool storedAll_ = true;
};

}  // namespace brasslark
