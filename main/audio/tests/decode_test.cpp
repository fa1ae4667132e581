/*
 * Writes recordings into temporary folders, decodes them again and compares the samples with
 * values worked out from the same formula. One parameterised test runs over a table of formats,
 * each with its own tolerance. The others cover a chunk ahead of the data, reading a part given in
 * seconds, and the error text for a file that holds no audio. A format that the installed
 * libsndfile cannot write is skipped rather than failed.
 */
#include "main/audio/AudioDecoder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <sndfile.h>
#include <string>

#include "support/AudioFiles.h"
#include "support/SampleFiles.h"

namespace brasslark {
namespace {

using testsupport::RecordingShape;
using testsupport::TempDir;

// Each channel carries its own level on top of a common sine, so the mix-down
// shows whether every channel counts once and with equal weight.
double ChannelSample(int64_t frame, int channel) {
  // The levels are -0.1, 0.0, 0.1 and so on. The sixth channel peaks at 0.5 + 0.4 = 0.9, so it
  // does not clip; an eighth would go past 1.0.
  return 0.5 * std::sin(2.0 * std::numbers::pi * static_cast<double>(frame) / 100.0) +
         0.1 * (channel + 1) - 0.2;
}

// The mean level is -0.05 for two channels and 0.15 for six. A decoder that took the first channel
// alone would give -0.1 and miss the PCM tolerances by far.
double ExpectedMono(int64_t frame, int channels) {
  double sum = 0.0;
  for (int channel = 0; channel < channels; ++channel) sum += ChannelSample(frame, channel);
  return sum / channels;
}

struct DecodeCase {
  const char* Name;
  int Format;
  int Channels;
  bool ListChunk;
  // The largest difference allowed from the exact mix: the encoding's
  // rounding, or what a lossy codec may change.
  double Tolerance;
};

class DecodeVariants : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(DecodeVariants, DecodesToTheMixOfItsChannels) {
  const DecodeCase& variant = GetParam();
  TempDir folder;
  RecordingShape shape;
  shape.Format = variant.Format;
  shape.Channels = variant.Channels;
  shape.Rate = 22050;
  // A tenth of a second. The count is checked exactly below, so a lossy codec must not leave its
  // encoder's padding in the result either.
  shape.Frames = 2205;
  shape.ListChunk = variant.ListChunk;
  // The name has no extension, so it gives the decoder no hint of the format.
  const std::string path = folder / "input";
  if (!testsupport::WriteAudioFile(path, shape, ChannelSample)) {
    GTEST_SKIP() << "this libsndfile writes no " << variant.Name;
  }

  const DecodedAudio audio = DecodeAudio(path);
  EXPECT_EQ(audio.Rate, 22050);
  EXPECT_EQ(audio.Channels, variant.Channels);
  ASSERT_EQ(audio.Mono.size(), 2205u);
  double worst = 0.0;
  for (int64_t frame = 0; frame < shape.Frames; ++frame) {
    worst = std::max(worst, std::fabs(audio.Mono[static_cast<std::size_t>(frame)] -
                                      ExpectedMono(frame, variant.Channels)));
  }
  EXPECT_LE(worst, variant.Tolerance);
}

// libsndfile writes with full scale at 127 (32767) and reads with it at 128
// (32768), and rounds on the way: two steps cover both.
constexpr double Step8 = 2.0 / 128;
constexpr double Step16 = 2.0 / 32768;

// The rows for 24 bits and more allow 1e-6: two steps of 24 bits are 2 / 8388608, about 2.4e-7,
// which leaves some room for float rounding. Each row's name becomes part of the test's name, so
// it must be unique and hold no spaces or dashes.
INSTANTIATE_TEST_SUITE_P(
    Formats, DecodeVariants,
    ::testing::Values(
        DecodeCase{"Wave8", SF_FORMAT_WAV | SF_FORMAT_PCM_U8, 1, false, Step8},
        DecodeCase{"Wave16", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, false, Step16},
        DecodeCase{"Wave24", SF_FORMAT_WAV | SF_FORMAT_PCM_24, 1, false, 1e-6},
        DecodeCase{"Wave32", SF_FORMAT_WAV | SF_FORMAT_PCM_32, 1, false, 1e-6},
        DecodeCase{"WaveFloat", SF_FORMAT_WAV | SF_FORMAT_FLOAT, 1, false, 1e-6},
        DecodeCase{"WaveExtensible", SF_FORMAT_WAVEX | SF_FORMAT_PCM_16, 1, false, Step16},
        DecodeCase{"WaveListChunkFirst", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, true, Step16},
        DecodeCase{"WaveStereo", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2, false, Step16},
        DecodeCase{"WaveSixChannels", SF_FORMAT_WAVEX | SF_FORMAT_PCM_24, 6, false, 1e-6},
        DecodeCase{"Aiff", SF_FORMAT_AIFF | SF_FORMAT_PCM_16, 2, false, Step16},
        DecodeCase{"Flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 2, false, Step16},
        DecodeCase{"OggVorbis", SF_FORMAT_OGG | SF_FORMAT_VORBIS, 2, false, 0.05},
        DecodeCase{"Mp3", SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III, 1, false, 0.1}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(DecodeAudio, AListChunkStandsAheadOfTheData) {
  // What the converter refuses: the data chunk no longer at offset 36.
  TempDir folder;
  RecordingShape shape;
  shape.Format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
  shape.ListChunk = true;
  ASSERT_TRUE(testsupport::WriteAudioFile(folder / "list.wav", shape, ChannelSample));
  const std::string bytes = testsupport::ReadFileBytes(folder / "list.wav");
  EXPECT_NE(bytes.find("LIST"), std::string::npos);
  EXPECT_LT(bytes.find("LIST"), bytes.find("data"));
}

TEST(DecodeAudio, ReadsOnlyThePartAskedFor) {
  TempDir folder;
  RecordingShape shape;
  shape.Format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
  shape.Rate = 1000;
  shape.Frames = 3000;
  // On a ramp the value tells the frame, so the first and last samples show exactly where a part
  // begins and ends.
  ASSERT_TRUE(testsupport::WriteAudioFile(folder / "ramp.wav", shape,
                                          [](int64_t frame, int) { return frame / 4000.0; }));
  // Start and length are in seconds: 1.0 and 0.5 at 1,000 Hz pick frames 1000 to 1499.
  const DecodedAudio part = DecodeAudioPart(folder / "ramp.wav", 1.0, 0.5);
  ASSERT_EQ(part.Mono.size(), 500u);
  EXPECT_FLOAT_EQ(part.Mono.front(), 1000 / 4000.0f);
  EXPECT_FLOAT_EQ(part.Mono.back(), 1499 / 4000.0f);
  // A negative length reads to the end, here frames 2500 to 2999.
  EXPECT_EQ(DecodeAudioPart(folder / "ramp.wav", 2.5, -1.0).Mono.size(), 500u);
  // A start right at the end gives an empty part, not an error.
  EXPECT_TRUE(DecodeAudioPart(folder / "ramp.wav", 3.0, 1.0).Mono.empty());
}

TEST(DecodeAudio, NamesTheFileAndLibsndfilesReason) {
  TempDir folder;
  testsupport::WriteFileBytes(folder / "notes.txt", "Just some text, no sound at all.\n");
  try {
    DecodeAudio(folder / "notes.txt");
    FAIL() << "a text file was decoded";
  } catch (const AudioError& error) {
    const std::string text = error.what();
    // Searching backwards from position 0 can match only at the very start, so this tests for a
    // prefix. The size check after it makes sure that a reason follows the colon.
    EXPECT_EQ(text.rfind("Cannot read " + folder / "notes.txt" + ": ", 0), 0u) << text;
    EXPECT_GT(text.size(), ("Cannot read " + folder / "notes.txt" + ": ").size());
  }
}

}  // namespace
}  // namespace brasslark
