// The level a recording is converted at by default: chosen for the
// conversion by measuring, it never plays worse than the peak brought to full
// scale, as the preview of the program shows in its figures; noise alone is
// not raised into full-scale hiss, and a quiet copy plays as loud as the
// loud one.

#include "main/cli/Cli.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>
#include <sndfile.h>
#include <string>
#include <vector>

#include "main/audio/AudioDecoder.h"
#include "main/core/Files.h"
#include "main/core/LogSink.h"
#include "main/player/ReplaySpeed.h"
#include "main/preview/Preview.h"
#include "main/preview/PreviewFigures.h"
#include "support/AudioFiles.h"
#include "support/CliRun.h"
#include "support/SampleFiles.h"

namespace brasslark {
namespace {

using testsupport::CliRun;
using testsupport::RecordingShape;
using testsupport::RunCliCaptured;
using testsupport::SampleFunction;
using testsupport::TempDir;

const std::string Definitions = BRASSLARK_SOURCE_DIR "/convert.ini";
constexpr double Rate = 44100.0;
constexpr double Pi = std::numbers::pi;

double Envelope(double t, double attack, double decay) { return std::min(1.0, t / attack) * std::exp(-t * decay); }

// Two seconds of each, made in code.
struct Material {
  const char* Name;
  SampleFunction Sound;
};

// A buzz through two formants in syllables, with pauses between the words.
double Speech(int64_t frame, int) {
  const double t = static_cast<double>(frame) / Rate;
  const double syllable = std::fmod(t, 0.25);
  const bool pause = std::fmod(t, 1.0) > 0.75;
  if (pause) return 0.0;
  const double pitch = 120.0 + 20.0 * std::sin(2 * Pi * 1.3 * t);
  double sum = 0.0;
  for (int h = 1; h < 30; ++h) {
    const double f = pitch * h;
    const double formants = 1.0 / (1.0 + std::pow((f - 700.0) / 150.0, 2)) + 0.6 / (1.0 + std::pow((f - 1800.0) / 250.0, 2));
    sum += formants * std::sin(2 * Pi * f * t);
  }
  return 0.2 * sum * std::sin(Pi * syllable / 0.25);
}

double Chord(int64_t frame, int channel) {
  const double t = static_cast<double>(frame) / Rate;
  const double struck = std::fmod(t, 1.0);
  double sum = 0.0;
  for (const double f : {130.8, 164.8, 196.0, 261.6}) {
    for (int h = 1; h < 5; ++h) sum += std::sin(2 * Pi * f * h * t + 0.2 * channel) * std::exp(-struck * (1.5 + h)) / h;
  }
  return 0.25 * sum;
}

double DrumsWithBass(int64_t frame, int) {
  static const std::vector<double> noise = [] {
    std::mt19937 generator(3);
    std::uniform_real_distribution<double> uniform(-1.0, 1.0);
    std::vector<double> values(static_cast<std::size_t>(2 * Rate) + 1);
    for (double& value : values) value = uniform(generator);
    return values;
  }();
  const double t = static_cast<double>(frame) / Rate;
  const double beat = std::fmod(t, 0.5);
  const double kick = std::sin(2 * Pi * (50 * beat + 2 * (1 - std::exp(-beat * 30)))) * std::exp(-beat * 9);
  const double snare = std::fmod(t, 1.0) >= 0.5 ? 0.4 * noise[static_cast<std::size_t>(frame) % noise.size()] *
                                                       std::exp(-beat * 20)
                                                 : 0.0;
  const double bass = 0.4 * std::sin(2 * Pi * 82.4 * t) * Envelope(beat, 0.01, 3.0);
  return 0.6 * (kick + snare + bass);
}

double Melody(int64_t frame, int) {
  const double t = static_cast<double>(frame) / Rate;
  const double f = std::fmod(t, 1.0) < 0.5 ? 220.0 : 261.6;
  const double phase = 2 * Pi * f * t + 0.02 * f / 5.5 * std::sin(2 * Pi * 5.5 * t);
  return 0.4 * (std::sin(phase) + 0.5 * std::sin(2 * phase) + 0.3 * std::sin(3 * phase));
}

std::string WriteMaterial(const TempDir& folder, const std::string& name, const SampleFunction& sound, double scale = 1.0) {
  RecordingShape shape;
  shape.Format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
  shape.Channels = 2;
  shape.Rate = static_cast<int>(Rate);
  shape.Frames = 2 * shape.Rate;
  const std::string path = folder / (name + ".wav");
  EXPECT_TRUE(testsupport::WriteAudioFile(path, shape, [&](int64_t frame, int channel) {
    return scale * sound(frame, channel);
  }));
  return path;
}

// The program for input with conversion 1 (13 levels at 4 bits), its log, and
// the figures of its preview against the input.
struct Converted {
  CliRun Run;
  PreviewFigures Figures;
  double PreviewRmsDb = 0.0;
};

Converted ConvertAndMeasure(const TempDir& folder, const std::string& input, const std::string& prefix,
                            const std::vector<std::string>& options = {}) {
  std::vector<std::string> arguments = {"--ini", Definitions, "-c", "1", "-d", folder / prefix};
  arguments.insert(arguments.end(), options.begin(), options.end());
  arguments.push_back(input);
  Converted converted{RunCliCaptured(arguments), {}, 0.0};
  EXPECT_EQ(converted.Run.Code, 0) << converted.Run.Err;
  const std::string name = input.substr(input.rfind('/') + 1);
  const std::string program = folder / (prefix + name.substr(0, name.rfind('.')) + ".prg");
  DiscardingLogSink sink;
  PreviewOptions preview;
  preview.InputPath = program;
  const RenderedPreview rendered = PreviewSound(preview, sink);
  const DecodedAudio source = DecodeAudio(input);
  InputFile file(program);
  std::vector<uint8_t> bytes(static_cast<std::size_t>(file.Size()));
  file.ReadAt(0, bytes);
  const PlayerRun run = ProgramPlayerRun(bytes, program, sink);
  converted.Figures = MeasurePreview(source.Mono, source.Rate, rendered.Samples, PlayedRate(run.SpeedByte, run.Width),
                                     TrueValueRate(run.SpeedByte, run.Width));
  std::vector<float> heard;
  for (const int16_t sample : rendered.Samples) heard.push_back(static_cast<float>(sample) / 32768.0f);
  double mean = 0.0;
  for (const float sample : heard) mean += sample;
  mean /= static_cast<double>(heard.size());
  for (float& sample : heard) sample -= static_cast<float>(mean);
  converted.PreviewRmsDb = 20.0 * std::log10(testsupport::RmsOf(heard, 0, heard.size()));
  return converted;
}

class LevelChoice : public ::testing::TestWithParam<Material> {};

TEST_P(LevelChoice, NeverPlaysWorseThanThePeakAtFullScale) {
  TempDir folder;
  const std::string input = WriteMaterial(folder, GetParam().Name, GetParam().Sound);
  const Converted peak = ConvertAndMeasure(folder, input, "peak-", {"--normalize"});
  const Converted chosen = ConvertAndMeasure(folder, input, "chosen-");
  // The measure the choice is made by stands in for these figures; what it
  // cannot see of the preview's resampling is far below a tenth of a dB.
  EXPECT_GE(chosen.Figures.Band3k, peak.Figures.Band3k - 0.1) << chosen.Run.Out;
  EXPECT_GE(chosen.Figures.Band5k, peak.Figures.Band5k - 0.1) << chosen.Run.Out;
  EXPECT_GE(chosen.Figures.AWeighted, peak.Figures.AWeighted - 0.1) << chosen.Run.Out;
  EXPECT_NE(chosen.Run.Out.find(" % of samples clipped.\n"), std::string::npos) << chosen.Run.Out;
}

INSTANTIATE_TEST_SUITE_P(Materials, LevelChoice,
                         ::testing::Values(Material{"Speech", Speech}, Material{"Chord", Chord},
                                           Material{"DrumsWithBass", DrumsWithBass}, Material{"Melody", Melody},
                                           Material{"Sine", testsupport::Sine(440, Rate, 0.5)}),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(LevelChoice, AQuietCopyPlaysAsLoudAsTheNormalOne) {
  TempDir folder;
  const Converted normal = ConvertAndMeasure(folder, WriteMaterial(folder, "normal", Speech), "");
  const Converted quiet = ConvertAndMeasure(folder, WriteMaterial(folder, "quiet", Speech, 0.01), "");  // -40 dB
  EXPECT_NEAR(quiet.PreviewRmsDb, normal.PreviewRmsDb, 1.5) << normal.Run.Out << quiet.Run.Out;
  EXPECT_EQ(quiet.Run.Out.find("Warning: "), std::string::npos) << quiet.Run.Out;
}

// Dither alone, as a 16-bit recording of silence holds it: -1, 0 or +1.
double DitherAlone(int64_t frame, int) {
  static std::mt19937 generator(9);
  static std::uniform_real_distribution<double> uniform(-0.5, 0.5);
  (void)frame;
  return (uniform(generator) + uniform(generator)) / 32768.0;
}

TEST(LevelChoice, NoiseAloneIsRaisedNoFurtherThanSixtyDecibels) {
  TempDir folder;
  const std::string input = WriteMaterial(folder, "empty", DitherAlone);
  const CliRun run = RunCliCaptured({"--ini", Definitions, "-c", "1", "-d", folder / "", input});
  EXPECT_EQ(run.Code, 0) << run.Err;
  EXPECT_NE(run.Out.find("\nPrepared: Wave, 16-bit, 44,100 Hz, 2 channels, to 6,928 Hz mono, raised 60.0 dB, "),
            std::string::npos)
      << run.Out;
  EXPECT_NE(run.Out.find("\nWarning: the recording is near silent: its loudest peak lies within 4 steps of 16 bits "
                         "of its own noise floor, so it holds little but noise; it is raised 60.0 dB, not the "),
            std::string::npos)
      << run.Out;
  // The warning says why it is faint; no second one tells to raise it.
  EXPECT_EQ(run.Out.find("plays faint and coarse"), std::string::npos) << run.Out;

  // Brought to full scale as asked, it is what it always was.
  const CliRun asked = RunCliCaptured({"--ini", Definitions, "-c", "1", "--normalize", "-d", folder / "n-", input});
  EXPECT_EQ(asked.Out.find("near silent"), std::string::npos) << asked.Out;
}

TEST(LevelChoice, PeakNormalisingAsAskedIsPreparingAndConvertingInTwoSteps) {
  // --normalize is the peak brought to full scale less the dither's step, as
  // prepare does it: the one-step program and the two-step one are the same
  // bytes.
  TempDir folder;
  const std::string input = WriteMaterial(folder, "chord", Chord);
  const CliRun one = RunCliCaptured({"-q", "--ini", Definitions, "-c", "1", "--normalize", "-d", folder / "one-", input});
  EXPECT_EQ(one.Code, 0) << one.Err;
  const CliRun prepared = RunCliCaptured({"prepare", "-q", input, "-o", folder / "prepared.wav"});
  EXPECT_EQ(prepared.Code, 0) << prepared.Err;
  const CliRun two = RunCliCaptured({"-q", "--ini", Definitions, "-c", "1", "-r", "-d", folder / "two-", folder / "prepared.wav"});
  EXPECT_EQ(two.Code, 0) << two.Err;
  EXPECT_EQ(testsupport::ReadFileBytes(folder / "one-chord.prg"), testsupport::ReadFileBytes(folder / "two-prepared.prg"));
}

}  // namespace
}  // namespace brasslark
