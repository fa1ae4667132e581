// Any recording becomes a program in one command: decoded, mixed to mono,
// resampled to the speed's rate and brought to full scale on the way. What
// the program plays is measured with the quality tool (build/brasslark_snr)
// against the recording as prepared, beside the bound: the same recording
// with every sample on the conversion's nearest level.

#include "main/cli/Cli.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <numbers>
#include <sndfile.h>
#include <sstream>
#include <string>
#include <vector>

#include "main/audio/AudioDecoder.h"
#include "support/AudioFiles.h"
#include "support/CliRun.h"
#include "support/OtherSoundFiles.h"
#include "support/SampleFiles.h"
#include "support/ShellCommand.h"

namespace brasslark {
namespace {

using testsupport::CliRun;
using testsupport::RecordingShape;
using testsupport::RunCliCaptured;
using testsupport::TempDir;

const std::string Definitions = BRASSLARK_SOURCE_DIR "/convert.ini";

// A chord that swells and fades, each channel a little apart, so that the
// mix-down counts: a second of it, at the given peak.
testsupport::SampleFunction Chord(double rate, double peak) {
  return [=](int64_t frame, int channel) {
    const double t = static_cast<double>(frame) / rate;
    const double envelope = std::sin(std::numbers::pi * std::min(t, 1.0));
    double sum = 0.0;
    for (const double frequency : {220.0, 277.2, 329.6, 880.0}) {
      sum += std::sin(2.0 * std::numbers::pi * frequency * t + 0.3 * channel);
    }
    return peak * envelope * sum / 4.0;
  };
}

struct Measured {
  double Preview = 0.0;  // the player's band, dB
  double Bound = 0.0;
};

// The preview against the recording as prepared, and the bound, for
// conversion 1 at speed $80.
Measured MeasureAgainstTheBound(const std::string& recording, const std::string& preview) {
  const std::string text = testsupport::ShellOutput(
      testsupport::ShellCommandLine({BRASSLARK_SNR_PATH, recording, "$80", Definitions, "1", preview}));
  std::istringstream lines(text);
  std::string name;
  double full = 0.0;
  Measured measured;
  EXPECT_TRUE(lines >> name >> full >> measured.Preview) << text;
  EXPECT_TRUE(lines >> name >> full >> measured.Bound) << text;
  EXPECT_EQ(name, "bound") << text;
  return measured;
}

// The program's preview, converted with conversion 1 (13 levels at 4 bits)
// in one command; empty when a command fails.
std::string ConvertAndPreview(const TempDir& folder, const std::string& input, const std::string& program,
                              const std::vector<std::string>& options = {}) {
  std::vector<std::string> arguments = {"-q", "--ini", Definitions, "-c", "1", "-d", folder / ""};
  arguments.insert(arguments.end(), options.begin(), options.end());
  arguments.push_back(input);
  const CliRun converted = RunCliCaptured(arguments);
  EXPECT_EQ(converted.Code, 0) << converted.Err;
  EXPECT_EQ(converted.Err, "");
  if (converted.Code != 0) return {};
  const std::string heard = folder / (program + "-heard.wav");
  const CliRun previewed = RunCliCaptured({"preview", "-q", folder / program, "-o", heard});
  EXPECT_EQ(previewed.Code, 0) << previewed.Err;
  return previewed.Code == 0 ? heard : std::string();
}

struct RecordingCase {
  const char* Name;
  int Format;
  int Channels;
  int Rate;
  bool ListChunk = false;
  bool Id3Tag = false;
};

class OneStep : public ::testing::TestWithParam<RecordingCase> {};

TEST_P(OneStep, ConvertsAsWellAsTheLevelsAllow) {
  const RecordingCase& recording = GetParam();
  TempDir folder;
  const RecordingShape shape{.Format = recording.Format,
                             .Channels = recording.Channels,
                             .Rate = recording.Rate,
                             .Frames = recording.Rate,
                             .ListChunk = recording.ListChunk};
  const std::string input = folder / "tune.in";
  ASSERT_TRUE(testsupport::WriteAudioFile(input, shape, Chord(recording.Rate, 0.5)));
  if (recording.Id3Tag) testsupport::WriteFileBytes(input, testsupport::Id3Tag() + testsupport::ReadFileBytes(input));

  // Brought to full scale, it lands at the bound; at the level that
  // measures best (the default), nowhere below it.
  const std::string normalised = ConvertAndPreview(folder, input, "tune.prg", {"--normalize"});
  ASSERT_FALSE(normalised.empty());
  const Measured measured = MeasureAgainstTheBound(input, normalised);
  EXPECT_NEAR(measured.Preview, measured.Bound, 0.5);
  // A chord on 13 levels plays far above noise.
  EXPECT_GT(measured.Bound, 5.0);
  const std::string heard = ConvertAndPreview(folder, input, "tune.prg");
  ASSERT_FALSE(heard.empty());
  EXPECT_GT(MeasureAgainstTheBound(input, heard).Preview, measured.Bound - 0.5);
}

INSTANTIATE_TEST_SUITE_P(
    Recordings, OneStep,
    ::testing::Values(RecordingCase{"Wave8BitStereo", SF_FORMAT_WAV | SF_FORMAT_PCM_U8, 2, 22050},
                      RecordingCase{"Wave16BitStereo", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2, 44100},
                      RecordingCase{"Wave24Bit", SF_FORMAT_WAV | SF_FORMAT_PCM_24, 1, 48000},
                      RecordingCase{"Wave32Bit", SF_FORMAT_WAV | SF_FORMAT_PCM_32, 2, 32000},
                      RecordingCase{"WaveFloat", SF_FORMAT_WAV | SF_FORMAT_FLOAT, 2, 44100},
                      RecordingCase{"WaveSixChannels", SF_FORMAT_WAVEX | SF_FORMAT_PCM_16, 6, 48000},
                      RecordingCase{"Wave8kHz", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 8000},
                      RecordingCase{"Wave96kHz", SF_FORMAT_WAV | SF_FORMAT_PCM_24, 2, 96000},
                      RecordingCase{"WaveListChunk", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2, 44100, true},
                      RecordingCase{"WaveExtensible", SF_FORMAT_WAVEX | SF_FORMAT_PCM_16, 2, 44100},
                      RecordingCase{"Flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 2, 44100},
                      RecordingCase{"OggVorbis", SF_FORMAT_OGG | SF_FORMAT_VORBIS, 2, 44100},
                      RecordingCase{"Aiff", SF_FORMAT_AIFF | SF_FORMAT_PCM_16, 2, 44100},
                      RecordingCase{"Mp3", SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III, 2, 44100},
                      RecordingCase{"Mp3WithId3Tag", SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III, 2, 44100, false,
                                    true}),
    [](const auto& info) { return std::string(info.param.Name); });

double RmsDb(const std::string& path) {
  const DecodedAudio audio = DecodeAudio(path);
  const double rms = testsupport::RmsOf(audio.Mono, 0, audio.Mono.size());
  return 20.0 * std::log10(rms);
}

TEST(OneStep, AQuietRecordingPlaysAsLoudAsANormalOne) {
  TempDir folder;
  RecordingShape shape;
  shape.Format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
  shape.Channels = 2;
  shape.Frames = shape.Rate;
  ASSERT_TRUE(testsupport::WriteAudioFile(folder / "normal.wav", shape, Chord(shape.Rate, 0.9)));
  ASSERT_TRUE(testsupport::WriteAudioFile(folder / "quiet.wav", shape, Chord(shape.Rate, 0.9 / 31.6)));  // -30 dB

  const std::string normal = ConvertAndPreview(folder, folder / "normal.wav", "normal.prg");
  const std::string quiet = ConvertAndPreview(folder, folder / "quiet.wav", "quiet.prg");
  ASSERT_FALSE(normal.empty());
  ASSERT_FALSE(quiet.empty());
  EXPECT_NEAR(RmsDb(quiet), RmsDb(normal), 0.5);
  EXPECT_NEAR(MeasureAgainstTheBound(folder / "quiet.wav", quiet).Preview,
              MeasureAgainstTheBound(folder / "normal.wav", normal).Preview, 0.5);

  // At its own level it is what the warning says: faint, on a few levels.
  const CliRun kept = RunCliCaptured({"--ini", Definitions, "-c", "1", "--no-normalize", "-d", folder / "kept-",
                                      folder / "quiet.wav"});
  EXPECT_EQ(kept.Code, 0) << kept.Err;
  EXPECT_NE(kept.Out.find("\nPrepared: Wave, 16-bit, 44,100 Hz, 2 channels, to 6,928 Hz mono, level kept.\n"),
            std::string::npos)
      << kept.Out;
  EXPECT_NE(kept.Out.find(" levels, so the sound plays faint and coarse; convert it without --gain or "
                          "--no-normalize, so that its loudest peak is brought to full scale.\n"),
            std::string::npos)
      << kept.Out;
}

}  // namespace
}  // namespace brasslark
