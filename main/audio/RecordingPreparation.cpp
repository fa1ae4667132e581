/*
 * Turns a part of a recording into 8-bit samples at a requested rate and level. Construction
 * streams the part through the resampler once, which settles the sample count, peak, noise floor
 * and gain, and keeps the resampled samples while they are few enough. Writing takes those
 * samples, or streams the part again, scales them and, for bytes, quantizes them. Gain is applied
 * only on the way out, so SetLevel may be called between writes. The reader is held by reference
 * and must outlive the object.
 */
#include "main/audio/RecordingPreparation.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "main/audio/Resampler.h"

namespace brasslark {

namespace {

// Frames read at a time, and samples turned into bytes at a time.
constexpr std::size_t FramesPerRead = 8192;
constexpr std::size_t SamplesPerWrite = 8192;
// The resampled samples are kept in blocks of this many, so that keeping more
// never copies what is kept already.
constexpr std::size_t StoredBlockSamples = 65536;

// The gain in dB that takes the loudest sample to the top step (255, or 1 at
// the other end), less the one step that dither may add, so that nothing
// clips.
double NormalizingGain(float peak, Dither dither) {
  // Silence has no peak to scale by, and dividing by 0 would give an infinite gain.
  if (!(peak > 0.0f)) return 0.0;
  // With dither, a peak of 0.5 gets the factor 1.96875 (5.88 dB): it lands on 128 + 126 = 254, and
  // the noise can lift it to 255 at most.
  const double top = dither == Dither::Tpdf ? 126.0 / 128.0 : 127.0 / 128.0;
  return 20.0 * std::log10(top / static_cast<double>(peak));
}

}  // namespace

PreparedRecording::PreparedRecording(RecordingReader& reader, const PreparationRequest& request)
    : reader_(reader), request_(request) {
  const RecordingFacts& facts = reader.Facts();
  // Seconds become frames only within what the header counts, so no length
  // overflows.
  const auto framesAt = [&](double seconds) {
    return static_cast<int64_t>(
        std::llround(std::clamp(seconds * facts.Rate, 0.0, static_cast<double>(facts.Frames))));
  };
  startFrame_ = framesAt(request.StartSeconds);
  if (request.LengthSeconds >= 0.0) partFrames_ = framesAt(request.LengthSeconds);
  // What the header promises for the part, for the count of a cut.
  int64_t promisedFrames = std::max<int64_t>(0, facts.Frames - startFrame_);
  if (partFrames_ >= 0) promisedFrames = std::min(promisedFrames, partFrames_);

  // One sample more than may be kept is asked for, as proof that the part goes on: with MaxSamples
  // 1000, a count of 1001 means a cut.
  const int64_t limit = request.MaxSamples < 0 ? std::numeric_limits<int64_t>::max() : request.MaxSamples + 1;
  const int64_t keptLimit = request.MaxSamples < 0 ? limit : request.MaxSamples;
  float peak = 0.0f;
  int64_t seen = 0;
  // The noise floor from 10 ms windows of the samples kept.
  const int64_t window = std::max<int64_t>(1, request.Rate / 100);
  double windowPower = 0.0;
  std::vector<float> windowRms;
  const int64_t produced = Stream(limit, [&](std::span<const float> block) {
    for (const float sample : block) {
      // The extra sample is counted but must not affect the peak or the noise floor, as it is
      // never written.
      if (seen++ >= keptLimit) continue;
      peak = std::max(peak, std::fabs(sample));
      windowPower += static_cast<double>(sample) * sample;
      // An unfinished window at the end is dropped; a part shorter than one window leaves the
      // noise floor at 0.
      if (seen % window == 0) {
        windowRms.push_back(static_cast<float>(std::sqrt(windowPower / static_cast<double>(window))));
        windowPower = 0.0;
      }
    }
    if (!storedAll_) return;
    if (std::min(seen, keptLimit) > StoredSamplesLimit) {
      // Too long to keep: the part is read again to write it.
      std::vector<std::vector<float>>().swap(stored_);
      storedAll_ = false;
      return;
    }
    for (std::size_t taken = 0; taken < block.size();) {
      if (stored_.empty() || stored_.back().size() == StoredBlockSamples) {
        stored_.emplace_back().reserve(StoredBlockSamples);
      }
      std::vector<float>& last = stored_.back();
      const std::size_t count = std::min(block.size() - taken, StoredBlockSamples - last.size());
      last.insert(last.end(), block.begin() + static_cast<std::ptrdiff_t>(taken),
                  block.begin() + static_cast<std::ptrdiff_t>(taken + count));
      taken += count;
    }
  });
  cut_ = request.MaxSamples >= 0 && produced > request.MaxSamples;
  samples_ = cut_ ? request.MaxSamples : produced;
  const auto promisedSamples = static_cast<int64_t>(
      std::llround(static_cast<double>(promisedFrames) * request.Rate / facts.Rate));
  // The header may promise too little, yet one sample beyond the cut was really produced, hence
  // the lower bound.
  partSamples_ = cut_ ? std::max(samples_ + 1, promisedSamples) : samples_;
  peak_ = peak;
  peakGainDb_ = NormalizingGain(peak, request.DitherKind);
  gainDb_ = request.Level.Choice == LevelChoice::Gain ? request.Level.GainDb : peakGainDb_;
  if (!windowRms.empty()) {
    // Of 100 windows this picks the eleventh quietest, of fewer than ten the quietest. Only that
    // position needs to be in order, so no full sort is done.
    const auto tenth = windowRms.begin() + static_cast<std::ptrdiff_t>(windowRms.size() / 10);
    std::nth_element(windowRms.begin(), tenth, windowRms.end());
    noiseFloor_ = *tenth;
  }
}

void PreparedRecording::SetLevel(double gainDb, double silence) {
  gainDb_ = gainDb;
  silence_ = silence;
}

std::vector<float> PreparedRecording::UnitySamples() {
  std::vector<float> samples;
  samples.reserve(static_cast<std::size_t>(samples_));
  // 0 dB is a factor of exactly 1, so the samples come through unchanged.
  WriteAtGain(0.0, [&](std::span<const float> block) { samples.insert(samples.end(), block.begin(), block.end()); });
  return samples;
}

int64_t PreparedRecording::Stream(int64_t limit, const std::function<void(std::span<const float>)>& consume) {
  const RecordingFacts& facts = reader_.Facts();
  if (startFrame_ > 0 && startFrame_ >= facts.Frames) return 0;
  // A fresh reader stands at the start already; a second reading goes back.
  if (startFrame_ > 0 || streamed_) reader_.Seek(startFrame_);
  streamed_ = true;
  // Each pass starts with an empty filter, so a second reading gives the samples that the first
  // one measured.
  StreamResampler resampler(facts.Rate, request_.Rate);
  std::vector<float> input(FramesPerRead);
  std::vector<float> output;
  int64_t read = 0;
  int64_t given = 0;
  bool ended = false;
  while (!ended && given < limit) {
    std::size_t asked = FramesPerRead;
    if (partFrames_ >= 0) asked = static_cast<std::size_t>(std::min<int64_t>(FramesPerRead, partFrames_ - read));
    const std::size_t got = asked == 0 ? 0 : reader_.ReadMono(std::span<float>(input).first(asked));
    read += static_cast<int64_t>(got);
    output.clear();
    resampler.Process(std::span<const float>(input).first(got), output);
    // A part of 10000 frames is asked for as 8192, 1808 and then 0. The last round gets 0 of 0,
    // which is not fewer than asked, so it needs its own test to end the loop.
    ended = got < asked || asked == 0;
    if (ended) resampler.Finish(output);
    const auto count = static_cast<std::size_t>(std::min<int64_t>(static_cast<int64_t>(output.size()), limit - given));
    if (count > 0) consume(std::span<const float>(output).first(count));
    given += static_cast<int64_t>(count);
  }
  return given;
}

void PreparedRecording::WriteLevelled(const std::function<void(std::span<const float>)>& write) {
  WriteAtGain(gainDb_, write);
}

void PreparedRecording::WriteAtGain(double gainDb, const std::function<void(std::span<const float>)>& write) {
  const auto factor = static_cast<float>(std::pow(10.0, gainDb / 20.0));
  std::vector<float> levelled(SamplesPerWrite);
  // Stored blocks may hold the one sample beyond the cut; counting down from samples_ keeps it
  // out.
  int64_t left = samples_;
  const auto emit = [&](std::span<const float> block) {
    block = block.first(static_cast<std::size_t>(std::min<int64_t>(left, static_cast<int64_t>(block.size()))));
    for (std::size_t done = 0; done < block.size(); done += SamplesPerWrite) {
      const std::size_t count = std::min(SamplesPerWrite, block.size() - done);
      for (std::size_t i = 0; i < count; ++i) levelled[i] = block[done + i] * factor;
      // The buffer is reused for the next block, so write must use or copy the samples before it
      // returns.
      write(std::span<const float>(levelled).first(count));
    }
    left -= static_cast<int64_t>(block.size());
  };
  if (storedAll_) {
    for (const std::vector<float>& block : stored_) emit(block);
  } else {
    Stream(samples_, emit);
  }
}

int64_t PreparedRecording::WriteUnsigned8(const std::function<void(std::span<const uint8_t>)>& write) {
  // A new quantizer for each call restarts the dither and the clip count, so writing twice at one
  // level gives the same bytes.
  Unsigned8Quantizer quantizer(request_.DitherKind, silence_);
  std::vector<uint8_t> bytes(SamplesPerWrite);
  WriteLevelled([&](std::span<const float> levelled) {
    quantizer.Quantize(levelled, bytes);
    write(std::span<const uint8_t>(bytes).first(levelled.size()));
  });
  return quantizer.Clipped();
}

}  // namespace brasslark
