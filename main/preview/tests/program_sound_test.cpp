// What Play plays: the program a Convert press would write for the first
// input, rendered exactly as the preview command renders that program's
// file; and the picture of it, input and output over one time axis.

#include "main/preview/ProgramSound.h"
#include "main/preview/SoundPicture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

#include "main/converter/ConvertCommand.h"
#include "main/core/WorkStopped.h"
#include "main/preview/Preview.h"
#include "main/preview/PreviewRenderer.h"
#include "support/ConvertHarness.h"
#include "support/SampleFiles.h"

namespace brasslark {
namespace {

using namespace testsupport;

// The samples of a 16-bit mono WAVE file behind its 44-byte header.
std::vector<int16_t> WaveSamples(const std::string& bytes) {
  std::vector<int16_t> samples;
  for (std::size_t at = 44; at + 1 < bytes.size(); at += 2) {
    samples.push_back(static_cast<int16_t>(static_cast<uint8_t>(bytes[at]) | (static_cast<uint8_t>(bytes[at + 1]) << 8)));
  }
  return samples;
}

struct SoundCase {
  const char* name;
  int conversion;  // 1-based, in the shipped convert.ini
  StorageWidth width;
  OutputKind kind;  // the output kind the window shows
  TargetMachine machine;
  SpeedSource speed;
  const char* speedText;
  int flashColor;
};

class ProgramSoundTest : public testing::TestWithParam<SoundCase> {};

// Whatever the output kind, the sound is that of the program a press with the
// same settings writes, as the preview command renders its file.
TEST_P(ProgramSoundTest, IsThePreviewOfTheProgramConvertWrites) {
  const SoundCase& c = GetParam();
  const ConversionState state = ShippedConversionState(c.conversion);
  TempDir dir;
  // Two inputs of a pattern; the first in name order plays.
  WaveHeader header;
  header.SampleRate = 11025;
  WriteFileBytes(dir / "a-tone.wav", WaveFile(SineSamples(30001, 41.0, 110), header));
  WriteFileBytes(dir / "b-noise.wav", WaveFile(NoiseSamples(5000)));
  ConvertOptions options;
  const std::string inputText = dir / "*.wav";
  options.DestText = dir / "out-";
  options.Kind = c.kind;
  options.OneFile = c.kind == OutputKind::Data;
  options.BitsPerSample = c.width;
  options.Machine = c.machine;
  options.Speed = c.speed;
  options.SpeedText = c.speedText;
  options.FlashColor = c.flashColor;

  CollectingLogSink log;
  const std::optional<ProgramSound> sound = RenderProgramSound(inputText, options, state, log);
  ASSERT_TRUE(sound.has_value());
  EXPECT_EQ(sound->InputPath, dir / "a-tone.wav");
  EXPECT_EQ(FolderEntries(dir.Path()), (std::vector<std::string>{"a-tone.wav", "b-noise.wav"}));

  ConvertOptions programOptions = options;
  programOptions.Kind = OutputKind::Program;
  programOptions.OneFile = false;
  RunConvert(dir / "a-tone.wav", programOptions, state);
  PreviewOptions preview;
  preview.InputPath = dir / "out-a-tone.prg";
  preview.OutputPath = dir / "preview.wav";
  CollectingLogSink previewLog;
  RunPreview(preview, previewLog);
  EXPECT_EQ(sound->Output, WaveSamples(ReadFileBytes(dir / "preview.wav")));

  // The preview's "Program: " line and warnings follow the conversion's lines.
  const auto programLine = std::find_if(previewLog.lines.begin(), previewLog.lines.end(),
                                        [](const std::string& line) { return line.starts_with("Program: "); });
  ASSERT_NE(programLine, previewLog.lines.end());
  EXPECT_NE(std::find(log.lines.begin(), log.lines.end(), *programLine), log.lines.end());
  // Every sample packed plays as a value of its own (a last partial group
  // adds values of its own, and the end marker one more period).
  EXPECT_GE(sound->ValueStarts.size(), sound->Prepared.size() + 2);
}

INSTANTIATE_TEST_SUITE_P(
    Settings, ProgramSoundTest,
    testing::Values(SoundCase{"FourBitProgram", 1, StorageWidth::Bits4, OutputKind::Program, TargetMachine::Plus4,
                              SpeedSource::SpeedText, "128", 5},
                    SoundCase{"OneBitDataPlaysItsProgram", 4, StorageWidth::Bits1, OutputKind::Data,
                              TargetMachine::Plus4, SpeedSource::SpeedText, "$50", 2},
                    SoundCase{"TwoBitSourcePlaysItsProgram", 3, StorageWidth::Bits2, OutputKind::Source,
                              TargetMachine::Plus4, SpeedSource::SampleRate, "128", 5},
                    SoundCase{"EightBitAtTheSamplesRate", 5, StorageWidth::Bits8, OutputKind::Program,
                              TargetMachine::Plus4, SpeedSource::SampleRate, "128", 0},
                    SoundCase{"C16ProgramIsCut", 1, StorageWidth::Bits4, OutputKind::Program, TargetMachine::C16,
                              SpeedSource::SpeedText, "$C0", 5}),
    [](const testing::TestParamInfo<SoundCase>& info) { return std::string(info.param.name); });

// Asks for a stop when the line it waits for is logged: the work is then
// under way, its program converted, its render still to come.
class StopOnLine : public LogSink {
 public:
  StopOnLine(std::stop_source& stop, std::string prefix) : stop_(stop), prefix_(std::move(prefix)) {}
  void Write(LineKind, const std::string& line) override {
    if (line.starts_with(prefix_)) stop_.request_stop();
  }
  void ShowMessage(const std::string&) override {}

 private:
  std::stop_source& stop_;
  std::string prefix_;
};

// A render that is no longer wanted ends with WorkStopped, whether the stop
// came before it began or while it works; with no stop it gives its sound.
TEST(ProgramSound, AStopEndsTheRender) {
  const ConversionState state = ShippedConversionState(1);
  TempDir dir;
  WriteFileBytes(dir / "tone.raw", SineSamples(60000, 41.0, 110));
  ConvertOptions options;
  const std::string inputText = dir / "tone.raw";
  options.BitsPerSample = StorageWidth::Bits4;

  std::stop_source before;
  before.request_stop();
  CollectingLogSink log;
  EXPECT_THROW(RenderProgramSound(inputText, options, state, log, before.get_token()), WorkStopped);

  std::stop_source during;
  StopOnLine stopWhenRecognised(during, "Program: ");
  EXPECT_THROW(RenderProgramSound(inputText, options, state, stopWhenRecognised, during.get_token()), WorkStopped);
  EXPECT_TRUE(during.stop_requested());

  std::stop_source never;
  EXPECT_TRUE(RenderProgramSound(inputText, options, state, log, never.get_token()).has_value());
}

TEST(ProgramSound, NothingPlaysWithoutAnInput) {
  const ConversionState state = ShippedConversionState(1);
  TempDir dir;
  ConvertOptions options;
  CollectingLogSink log;

  EXPECT_FALSE(RenderProgramSound(dir / "*.wav", options, state, log).has_value());
  EXPECT_FALSE(RenderProgramSound(dir / "kick.wav", options, state, log).has_value());

  EXPECT_EQ(log.lines, (std::vector<std::string>{"Warning: no file matches " + (dir / "*.wav") + ".",
                                                 "Warning: " + (dir / "kick.wav") + " does not exist."}));
}

// A sound shaped by hand: an output of 100 samples at the lowest level, then
// 100 at the highest; the input's first sample plays for the first half, its
// second for the second.
ProgramSound StepSound() {
  ProgramSound sound;
  sound.Output.assign(100, static_cast<int16_t>(std::lround(-PreviewHeadroom * 32768)));
  sound.Output.resize(200, static_cast<int16_t>(std::lround(PreviewHeadroom * 32767)));
  sound.Prepared = {0, 255};
  const auto cyclesOf = [](int outputSamples) {
    return static_cast<int64_t>(outputSamples * PalCpuClock / PreviewRate);
  };
  sound.ValueStarts = {0, cyclesOf(100), cyclesOf(200)};
  return sound;
}

struct ColumnCase {
  const char* name;
  int columns;
  int column;
  LevelRange input;
  LevelRange output;
};

class SoundPictureColumns : public testing::TestWithParam<ColumnCase> {};

TEST_P(SoundPictureColumns, ShowTheLevelsOfTheirTime) {
  const ColumnCase& c = GetParam();
  const SoundPicture picture = PictureOf(StepSound(), c.columns);
  ASSERT_EQ(picture.Input.size(), static_cast<std::size_t>(c.columns));
  ASSERT_EQ(picture.Output.size(), static_cast<std::size_t>(c.columns));
  EXPECT_DOUBLE_EQ(picture.Seconds, 200.0 / PreviewRate);
  const auto column = static_cast<std::size_t>(c.column);
  EXPECT_NEAR(picture.Input[column].Low, c.input.Low, 1e-9);
  EXPECT_NEAR(picture.Input[column].High, c.input.High, 1e-9);
  EXPECT_NEAR(picture.Output[column].Low, c.output.Low, 1e-4);
  EXPECT_NEAR(picture.Output[column].High, c.output.High, 1e-4);
}

constexpr double Top = 127.0 / 128.0;

INSTANTIATE_TEST_SUITE_P(
    StepSound, SoundPictureColumns,
    testing::Values(ColumnCase{"FirstOfTen", 10, 0, {-1, -1}, {-1, -1}},
                    ColumnCase{"FifthOfTen", 10, 4, {-1, -1}, {-1, -1}},
                    ColumnCase{"SixthOfTen", 10, 5, {Top, Top}, {1, 1}},
                    ColumnCase{"LastOfTen", 10, 9, {Top, Top}, {1, 1}},
                    // A column across the step shows both levels.
                    ColumnCase{"MiddleOfThree", 3, 1, {-1, Top}, {-1, 1}},
                    // More columns than samples: every column still shows one.
                    ColumnCase{"LastOfFiveHundred", 500, 499, {Top, Top}, {1, 1}},
                    ColumnCase{"FirstOfFiveHundred", 500, 0, {-1, -1}, {-1, -1}}),
    [](const testing::TestParamInfo<ColumnCase>& info) { return std::string(info.param.name); });

TEST(SoundPicture, NoOutputNoColumns) {
  EXPECT_TRUE(PictureOf(ProgramSound{}, 100).Output.empty());
  EXPECT_TRUE(PictureOf(StepSound(), 0).Input.empty());
}

}  // namespace
}  // namespace brasslark
