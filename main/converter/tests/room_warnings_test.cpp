// What a Convert press tells about room: the "Room: " line it begins with,
// the warning when a sample is cut to what its output keeps, and the warning
// when a sample is too quiet for the conversion's levels.
//
// The figures are worked out by hand. A program's image is the width's code
// (102 bytes at 8 bits, 110 at 4 bits, with the load address) and one volume
// and one colour byte per value; with the 16 values of SixteenLevelConversion
// it is 134 bytes at 8 bits and 142 at 4 bits. A program's file bytes lie at
// $0FFF and up and must end below $FD00 on the Plus/4 (60,673 bytes) and below
// $4000 on the C16 (12,289 bytes), the end marker's byte included. Speed $80
// plays 886,723.5 / 128 = 6,927.5 values a second, which rounds to 6,928 Hz.

#include <gtest/gtest.h>

#include <filesystem>

#include <string>
#include <vector>

#include "main/converter/ConvertCommand.h"
#include "main/converter/ConvertOptions.h"
#include "main/converter/OutputRoom.h"
#include "main/core/LogSink.h"
#include "support/ConvertHarness.h"
#include "support/SampleFiles.h"

namespace brasslark {
namespace {

using testsupport::ConstantSamples;
using testsupport::NoiseSamples;
using testsupport::SineSamples;

struct RoomCase {
  const char* Name;
  OutputKind Kind;
  StorageWidth Width;
  TargetMachine Machine;
  SpeedSource Speed;
  std::string SpeedText;
  std::string Input;  // the input file's bytes
  std::vector<std::string> Lines;  // the Room line, then the input's lines that this issue adds
};

void PrintTo(const RoomCase& testCase, std::ostream* out) { *out << testCase.Name; }

// 20 seconds at speed $80.
const std::size_t TwentySeconds = 138560;

// A loud sine: at 4 bits its pairs of neighbouring values leave the end
// marker free, which noise would not.
std::string Tone(std::size_t count) { return SineSamples(count, 50.0, 120); }

const char* const PlusFourEightBitRoom =
    "Room: a Plus/4 program at 8 bits holds 60,538 samples, 8.74 seconds at speed $80 (6,928 Hz).";

std::vector<RoomCase> RoomCases() {
  testsupport::WaveHeader at8000;
  at8000.SampleRate = 8000;
  return {
      // 60,673 - 134 - 1 = 60,538 bytes of data, one sample each.
      {"ProgramOnThePlus4", OutputKind::Program, StorageWidth::Bits8, TargetMachine::Plus4,
       SpeedSource::SpeedText, "$80", NoiseSamples(TwentySeconds),
       {PlusFourEightBitRoom,
        "Warning: a Plus/4 program at 8 bits holds 8.74 of the sample's 20.00 seconds (60,538 of 138,560 samples) "
        "at speed $80 (6,928 Hz); "
        "the rest is cut. More fits at a narrower width or at a slower speed."}},
      // 12,289 - 142 - 1 = 12,146 bytes of data, two samples each; 16 values
      // need 4 bits.
      {"ProgramOnTheC16", OutputKind::Program, StorageWidth::Bits4, TargetMachine::C16,
       SpeedSource::SpeedText, "128", Tone(TwentySeconds),
       {"Room: a C16 program at 4 bits holds 24,292 samples, 3.51 seconds at speed $80 (6,928 Hz).",
        "Warning: a C16 program at 4 bits holds 3.51 of the sample's 20.00 seconds (24,292 of 138,560 samples) at "
        "speed $80 (6,928 Hz); "
        "the rest is cut. More fits at a narrower width (with a conversion of fewer values), at a slower speed "
        "or on the Plus/4."}},
      // 8,000 Hz asks for speed $6F, which plays at 7,988 Hz; 12,289 - 134 -
      // 1 = 12,154 samples.
      {"ProgramAtTheSamplesOwnRate", OutputKind::Program, StorageWidth::Bits8, TargetMachine::C16,
       SpeedSource::SampleRate, "$80", testsupport::WaveFile(NoiseSamples(20000), at8000),
       {"Room: a C16 program at 8 bits holds 12,154 samples (the seconds follow each sample's own rate).",
        "Warning: a C16 program at 8 bits holds 1.52 of the sample's 2.50 seconds (12,154 of 20,000 samples) at "
        "speed $6F (7,988 Hz); "
        "the rest is cut. More fits at a narrower width, at a slower speed or on the Plus/4."}},
      // More than 121,344 samples fit a program at 4 bits on the Plus/4:
      // 60,673 - 142 - 1 = 60,530 bytes.
      {"ProgramBeyondTheDataCap", OutputKind::Program, StorageWidth::Bits4, TargetMachine::Plus4,
       SpeedSource::SpeedText, "$80", Tone(121060),
       {"Room: a Plus/4 program at 4 bits holds 121,060 samples, 17.47 seconds at speed $80 (6,928 Hz)."}},
      // An odd last sample is left out at 4 bits anyway: nothing is cut.
      {"ProgramOneOddSampleBeyond", OutputKind::Program, StorageWidth::Bits4, TargetMachine::Plus4,
       SpeedSource::SpeedText, "$80", Tone(121061),
       {"Room: a Plus/4 program at 4 bits holds 121,060 samples, 17.47 seconds at speed $80 (6,928 Hz)."}},
      {"ProgramTwoSamplesBeyond", OutputKind::Program, StorageWidth::Bits4, TargetMachine::Plus4,
       SpeedSource::SpeedText, "$80", Tone(121062),
       {"Room: a Plus/4 program at 4 bits holds 121,060 samples, 17.47 seconds at speed $80 (6,928 Hz).",
        "Warning: a Plus/4 program at 4 bits holds 17.47 of the sample's 17.47 seconds (121,060 of 121,062 "
        "samples) at speed $80 (6,928 Hz); "
        "the rest is cut. More fits at a narrower width (with a conversion of fewer values) or at a slower "
        "speed."}},
      {"ProgramThatFits", OutputKind::Program, StorageWidth::Bits8, TargetMachine::Plus4,
       SpeedSource::SpeedText, "$80", NoiseSamples(60538), {PlusFourEightBitRoom}},
      // The data keeps its cap: 121,344 samples, 17,216 dropped.
      {"DataBeyondTheCap", OutputKind::Data, StorageWidth::Bits8, TargetMachine::C16, SpeedSource::SpeedText,
       "$80", NoiseSamples(TwentySeconds),
       {"Room: packed data holds 121,344 samples, 17.52 seconds at speed $80 (6,928 Hz).",
        "File too long, data reduced to 121,344 bytes.",
        "Warning: the output keeps the first 121,344 samples (17.52 seconds) and drops the other 17,216 (2.48 "
        "seconds) at speed $80 (6,928 Hz)."}},
      {"SourceAtTheCap", OutputKind::Source, StorageWidth::Bits8, TargetMachine::Plus4, SpeedSource::SpeedText,
       "$80", NoiseSamples(121344),
       {"Room: source text holds 121,344 samples, 17.52 seconds at speed $80 (6,928 Hz)."}},
  };
}

class RoomTest : public testing::TestWithParam<RoomCase> {
 protected:
  // The lines of one press that are not the designed ones of a file.
  static std::vector<std::string> AddedLines(const std::vector<std::string>& lines) {
    std::vector<std::string> added;
    for (const std::string& line : lines) {
      if (line.starts_with("Room: ") || line.starts_with("Warning: ") || line.starts_with("File too long")) {
        added.push_back(line);
      }
    }
    return added;
  }
};

TEST_P(RoomTest, PressTellsTheRoomAndTheCut) {
  const RoomCase& testCase = GetParam();
  const testsupport::TempDir dir;
  testsupport::WriteFileBytes(dir / "in.raw", testCase.Input);
  ConvertOptions options;
  const std::string inputText = dir / "in.raw";
  std::filesystem::create_directory(dir / "out");
  options.DestText = dir / "out/";
  options.Kind = testCase.Kind;
  options.BitsPerSample = testCase.Width;
  options.Machine = testCase.Machine;
  options.Speed = testCase.Speed;
  options.SpeedText = testCase.SpeedText;
  const ConversionState conversions =
      testsupport::CurrentConversionState(testsupport::SixteenLevelConversion(), testsupport::TopNibbleValueMap());
  const std::vector<std::string> lines = testsupport::RunConvert(inputText, options, conversions);
  EXPECT_EQ(lines.front().substr(0, 6), "Room: ");
  EXPECT_EQ(AddedLines(lines), testCase.Lines);
}

INSTANTIATE_TEST_SUITE_P(Presses, RoomTest, testing::ValuesIn(RoomCases()),
                         [](const testing::TestParamInfo<RoomCase>& info) { return std::string(info.param.Name); });

TEST(OutputRoomTest, WhatIsKeptIsWhatTheOutputHolds) {
  const TConversion conversion = testsupport::SixteenLevelConversion();
  ConvertOptions options;
  options.BitsPerSample = StorageWidth::Bits4;
  for (const OutputKind kind : {OutputKind::Data, OutputKind::Source}) {
    options.Kind = kind;
    EXPECT_EQ(SamplesKept(options.Kind, options.BitsPerSample, options.Machine, conversion), 121344);
  }
  options.Kind = OutputKind::Program;
  EXPECT_EQ(SamplesKept(options.Kind, options.BitsPerSample, options.Machine, conversion), 121060);
  options.Machine = TargetMachine::C16;
  EXPECT_EQ(SamplesKept(options.Kind, options.BitsPerSample, options.Machine, conversion), 24292);
  // Tables that leave no room for data keep nothing.
  TConversion huge = conversion;
  for (int item = 0; item < 12300; ++item) huge.PlayerTable += ",0";
  EXPECT_EQ(SamplesKept(options.Kind, options.BitsPerSample, options.Machine, huge), 0);
}

// --- too quiet --------------------------------------------------------------

struct QuietCase {
  const char* Name;
  std::string Input;
  std::vector<std::string> Warnings;
};

void PrintTo(const QuietCase& testCase, std::ostream* out) { *out << testCase.Name; }

std::string QuietWarning(int used) {
  return "Warning: the samples use " + std::to_string(used) +
         " of the conversion's 16 levels, so the sound plays faint and coarse; convert the recording it was made "
         "from instead, whose loudest peak is brought to full scale on the way.";
}

// A signed recording near silence: bytes 0 to 6 and 250 to 255.
std::string SignedWhisper() {
  std::string samples;
  for (int i = 0; i < 1000; ++i) samples += static_cast<char>(i % 2 ? i % 7 : 256 - 1 - i % 6);
  return samples;
}

// The bytes 0 to 15 over and over: all of them the one value 0.
std::string SixteenByteCycle() {
  std::string samples;
  for (int i = 0; i < 320; ++i) samples += static_cast<char>(i % 16);
  return samples;
}

class QuietTest : public testing::TestWithParam<QuietCase> {};

TEST_P(QuietTest, WarnsWhenASampleUsesLessThanAQuarterOfTheLevels) {
  const testsupport::TempDir dir;
  testsupport::WriteFileBytes(dir / "in.raw", GetParam().Input);
  ConvertOptions options;
  const std::string inputText = dir / "in.raw";
  std::filesystem::create_directory(dir / "out");
  options.DestText = dir / "out/";
  options.Kind = OutputKind::Data;
  const ConversionState conversions =
      testsupport::CurrentConversionState(testsupport::SixteenLevelConversion(), testsupport::TopNibbleValueMap());
  CollectingLogSink sink;
  RunConvertCommand(inputText, options, conversions, sink);
  EXPECT_EQ(sink.LinesOf(LineKind::Warning), GetParam().Warnings);
}

// Each value of TopNibbleValueMap is 16 sample bytes wide: a sine of
// amplitude a around 128 spans the values (128 - a) / 16 to (128 + a) / 16.
INSTANTIATE_TEST_SUITE_P(
    Inputs, QuietTest,
    testing::Values(QuietCase{"FullScale", SineSamples(1000, 32.0, 127), {}},
                    QuietCase{"TwoLevels", SineSamples(1000, 32.0, 12), {QuietWarning(2)}},      // 116..140
                    QuietCase{"ThreeLevels", SineSamples(1000, 32.0, 16), {QuietWarning(3)}},    // 112..144
                    QuietCase{"AQuarterOfTheLevels", SineSamples(1000, 32.0, 20), {}},           // 108..148
                    QuietCase{"OneLevel", SixteenByteCycle(), {QuietWarning(1)}},                // 0..15
                    QuietCase{"ConstantHoldsNoSoundToRaise", ConstantSamples(1000, 0x80), {}},
                    QuietCase{"SignedReadAsUnsignedSpansEverything", SignedWhisper(), {}},
                    QuietCase{"SignedWhisperAsTracker", testsupport::ImpulseSampleFile(SignedWhisper()),
                              {QuietWarning(2)}},  // flipped: 122..134
                    // Longer recordings are looked at a stretch at a time.
                    QuietCase{"QuietThroughout", SineSamples(30000, 32.0, 12), {QuietWarning(2)}},
                    QuietCase{"LoudOnlyAtTheEnd", SineSamples(30000, 32.0, 12) + SineSamples(100, 32.0, 127), {}},
                    QuietCase{"TwoQuietStretches", ConstantSamples(9000, 0x70) + ConstantSamples(9000, 0x90),
                              {QuietWarning(3)}},  // values 7 and 9
                    QuietCase{"StretchesSpanningAQuarter", ConstantSamples(9000, 0x70) + ConstantSamples(9000, 0xA0),
                              {}}),  // values 7 and 10
    [](const testing::TestParamInfo<QuietCase>& info) { return std::string(info.param.Name); });

}  // namespace
}  // namespace brasslark
