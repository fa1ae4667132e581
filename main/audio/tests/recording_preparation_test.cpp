/*
 * Sends written recordings through the reader and the preparation, then checks the 8-bit samples
 * and the counts that come out. A shared helper does the whole chain and returns the bytes; tests
 * that look at the counts build the chain themselves. The first test covers the block-wise
 * resampler alone.
 */
#include "main/audio/RecordingPreparation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <sndfile.h>
#include <string>
#include <vector>

#include "main/audio/Resampler.h"
#include "main/core/Files.h"
#include "support/AudioFiles.h"
#include "support/SampleFiles.h"

namespace brasslark {
namespace {

using testsupport::RecordingShape;
using testsupport::TempDir;

// File and reader must outlive the writing, because a long part is read a second time then. As
// locals they are destroyed only after the prepared recording.
std::vector<uint8_t> PreparedBytes(const std::string& path, const PreparationRequest& request) {
  InputFile file(path);
  RecordingReader reader(file, path);
  PreparedRecording prepared(reader, request);
  std::vector<uint8_t> bytes;
  prepared.WriteUnsigned8(
      [&](std::span<const uint8_t> block) { bytes.insert(bytes.end(), block.begin(), block.end()); });
  // The sample count is known apart from the writing; one byte must arrive for each sample, and
  // every use of this helper checks it.
  EXPECT_EQ(static_cast<int64_t>(bytes.size()), prepared.Samples());
  return bytes;
}

// The frame count is cut to a whole number. A failed write fails the test here instead of skipping
// it, though the test runs on with the path.
std::string Sine(const TempDir& folder, const std::string& name, int format, int rate, double seconds) {
  RecordingShape shape;
  shape.Format = format;
  shape.Rate = rate;
  shape.Frames = static_cast<int64_t>(rate * seconds);
  const std::string path = folder / name;
  EXPECT_TRUE(testsupport::WriteAudioFile(path, shape, testsupport::Sine(440, rate, 0.5)));
  return path;
}

TEST(StreamResampler, GivesInBlocksWhatItGivesAtOnce) {
  std::vector<float> input(10007);
  for (std::size_t i = 0; i < input.size(); ++i) {
    input[i] = static_cast<float>(std::sin(0.01 * static_cast<double>(i)) * std::cos(0.0007 * static_cast<double>(i)));
  }
  const std::vector<float> atOnce = Resample(input, 44100, 6928);
  StreamResampler resampler(44100, 6928);
  std::vector<float> inBlocks;
  // The blocks grow as 1, 4, 13, 40 and so on up to 3280, and the ninth takes the 5091 samples
  // left. The position moves on by the old size before the size grows.
  for (std::size_t from = 0, size = 1; from < input.size(); from += size, size = size * 3 + 1) {
    resampler.Process(std::span<const float>(input).subspan(from, std::min(size, input.size() - from)), inBlocks);
  }
  resampler.Finish(inBlocks);
  // The comparison is exact: a filter state lost between blocks would show in the samples.
  EXPECT_EQ(inBlocks, atOnce);
  EXPECT_EQ(inBlocks.size(), static_cast<std::size_t>(std::llround(10007.0 * 6928 / 44100)));
}

// A part longer than what stays in memory is read a second time to write it,
// and gives the bytes it would give kept whole.
TEST(PreparedRecording, ReadsALongPartAgainAndWritesTheSameBytes) {
  TempDir folder;
  // 80 seconds at 22,050 Hz, prepared for 22,168 Hz: more samples than are kept.
  const std::string path = Sine(folder, "long.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 22050, 80.0);
  PreparationRequest request;
  request.Rate = 22168;
  // With a fixed gain the scale does not depend on how much of the part is taken, so the shorter
  // run must be the beginning of the longer one.
  request.Level = {LevelChoice::Gain, 0.0};
  const std::vector<uint8_t> whole = PreparedBytes(path, request);
  // Makes sure the first run is really over the limit: 80 * 22168 = 1,773,440 samples. Should the
  // limit grow past that, the recording must grow too.
  ASSERT_GT(static_cast<int64_t>(whole.size()), PreparedRecording::StoredSamplesLimit);

  request.MaxSamples = PreparedRecording::StoredSamplesLimit;
  const std::vector<uint8_t> kept = PreparedBytes(path, request);
  ASSERT_EQ(static_cast<int64_t>(kept.size()), PreparedRecording::StoredSamplesLimit);
  EXPECT_TRUE(std::equal(kept.begin(), kept.end(), whole.begin()));
}

TEST(PreparedRecording, KeepsAtMostTheSamplesAskedForAndCountsThePart) {
  TempDir folder;
  const std::string path = Sine(folder, "tone.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 44100, 1.0);
  PreparationRequest request;
  request.Rate = 6928;
  request.MaxSamples = 1000;
  InputFile file(path);
  RecordingReader reader(file, path);
  const PreparedRecording prepared(reader, request);
  EXPECT_EQ(prepared.Samples(), 1000);
  EXPECT_TRUE(prepared.Cut());
  // The part is counted before the cut: one second at 6,928 Hz.
  EXPECT_EQ(prepared.PartSamples(), 6928);

  // A limit equal to the length drops nothing.
  request.MaxSamples = 6928;
  EXPECT_EQ(PreparedBytes(path, request).size(), 6928u);
}

// A FLAC header may promise any number of samples; what the file holds is
// what is prepared, and nothing is set aside for the rest.
TEST(PreparedRecording, TakesWhatTheFileHoldsWhateverTheHeaderPromises) {
  TempDir folder;
  const std::string path = Sine(folder, "tone.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 44100, 1.0);
  std::string bytes = testsupport::ReadFileBytes(path);
  // STREAMINFO's sample count: the low 4 bits of byte 21 and bytes 22 to 25.
  const uint64_t promised = uint64_t{1} << 32;
  // The count is 36 bits wide with the high bits first, so 2^32 puts 1 in these low 4 bits and
  // zeros in the next four bytes. The high 4 bits belong to another field and are kept.
  bytes[21] = static_cast<char>((static_cast<uint8_t>(bytes[21]) & 0xF0) | ((promised >> 32) & 0x0F));
  for (int i = 0; i < 4; ++i) bytes[22 + i] = static_cast<char>((promised >> (24 - 8 * i)) & 0xFF);
  testsupport::WriteFileBytes(path, bytes);

  InputFile file(path);
  RecordingReader reader(file, path);
  // Shows that the reader took in the changed header; otherwise the checks below would prove
  // nothing.
  EXPECT_EQ(reader.Facts().Frames, static_cast<int64_t>(promised));
  PreparationRequest request;
  request.Rate = 6928;
  const PreparedRecording prepared(reader, request);
  EXPECT_EQ(prepared.Samples(), 6928);
  // Falling short of the promised count is not a cut; only the request's limit makes one.
  EXPECT_FALSE(prepared.Cut());
}

TEST(PreparedRecording, BringsTheLoudestPeakToFullScaleLessTheDithersStep) {
  TempDir folder;
  // The recording already has the target rate, so a change of rate plays no part in where the
  // peaks land.
  const std::string path = Sine(folder, "tone.wav", SF_FORMAT_WAV | SF_FORMAT_FLOAT, 6928, 1.0);
  PreparationRequest request;
  request.Rate = 6928;
  request.DitherKind = Dither::None;
  const std::vector<uint8_t> bytes = PreparedBytes(path, request);
  const auto [low, high] = std::minmax_element(bytes.begin(), bytes.end());
  // Silence is 128, so a peak of 127 steps reaches 255 and 1, and 0 stays unused.
  EXPECT_EQ(*high, 255);
  EXPECT_EQ(*low, 1);

  request.DitherKind = Dither::Tpdf;
  const std::vector<uint8_t> dithered = PreparedBytes(path, request);
  const auto [lowDithered, highDithered] = std::minmax_element(dithered.begin(), dithered.end());
  // One step of room is left for the dither: nothing clips, and the peaks
  // still reach the top steps.
  EXPECT_GE(*highDithered, 253);
  // With one step kept free the peaks stand 126 steps from 128, at 254 and 2; a step of dither
  // either way gives 253 to 255 and 1 to 3.
  EXPECT_LE(*lowDithered, 3);
  EXPECT_GE(*lowDithered, 1);
}

}  // namespace
}  // namespace brasslark
