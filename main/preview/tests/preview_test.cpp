/*
 * Tests the preview from the level model up to the command line: the levels of single control
 * bytes, the recognition of programs, the cycle timing of values, and the WAVE files that the
 * command writes. ProgramFile builds its inputs with the same BuildPlayerImage that recognition
 * compares against, so a damaged copy differs from a good file in a known place. The command tests
 * play long runs of constant level, so that both the held levels and the moments of change can be
 * measured in the samples.
 */
#include "main/preview/PlayedValues.h"
#include "main/preview/PreviewRenderer.h"
#include "main/player/TedLevel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "main/cli/Cli.h"
#include "main/core/LogSink.h"
#include "main/player/PlayerImage.h"
#include "main/player/ReplaySpeed.h"
#include "support/CliRun.h"
#include "support/SampleFiles.h"

namespace brasslark {
namespace {

using testsupport::PathExists;
using testsupport::ReadFileBytes;
using testsupport::TempDir;

struct LevelCase {
  uint8_t SoundControl;
  int Bits;
  // Empty when the byte has no defined level at this width; the test then expects an empty result,
  // which is not the same as level 0.
  std::optional<double> Level;
};

class TedLevels : public ::testing::TestWithParam<LevelCase> {};

TEST_P(TedLevels, FollowTheOutputModel) {
  EXPECT_EQ(TedOutputLevel(GetParam().SoundControl, static_cast<StorageWidth>(GetParam().Bits)), GetParam().Level)
      << std::hex << int{GetParam().SoundControl};
}

// In $B5 the D/A bit is set and both voices are on at volume 5, giving 5 + 5 = 10. In $37 at 8
// bits, voice 2 adds 7 and voice 1 half of that, giving 10.5.
INSTANTIATE_TEST_SUITE_P(
    SoundControlBytes, TedLevels,
    ::testing::Values(
        // D/A mode: volume (9..15 as 8) times the enabled voices, at any width.
        LevelCase{0x90, 4, 0.0}, LevelCase{0x95, 4, 5.0}, LevelCase{0x98, 1, 8.0},
        LevelCase{0x9F, 2, 8.0}, LevelCase{0xB5, 4, 10.0}, LevelCase{0xB8, 8, 16.0},
        LevelCase{0xA3, 8, 3.0}, LevelCase{0x88, 4, 0.0},
        // Locked voices at 8 bits: voice 2 in full, voice 1 at half.
        LevelCase{0x11, 8, 0.5}, LevelCase{0x13, 8, 1.5}, LevelCase{0x17, 8, 3.5},
        LevelCase{0x33, 8, 4.5}, LevelCase{0x37, 8, 10.5}, LevelCase{0x28, 8, 8.0},
        // Without frequencies set up there is no defined level.
        LevelCase{0x11, 4, std::nullopt}, LevelCase{0x33, 1, std::nullopt},
        LevelCase{0x05, 2, 0.0}));

// A program as the converter writes it: image, data, end marker.
std::string ProgramFile(StorageWidth width, const TConversion& conversion, uint8_t speed,
                        const std::vector<uint8_t>& data, uint8_t eofByte) {
  PlayerSettings settings;
  settings.BitsPerSample = width;
  settings.Conversion = &conversion;
  settings.SpeedByte = speed;
  // The marker goes into the code here and behind the data below. The two must agree, and data
  // must not contain the byte, or ProgramRun would stop too early or not at all.
  settings.EofByte = eofByte;
  settings.FlashColor = 14;
  CollectingLogSink unused;
  const std::vector<uint8_t> image = BuildPlayerImage(settings, unused);
  std::string file(image.begin(), image.end());
  file.append(data.begin(), data.end());
  file.push_back(static_cast<char>(eofByte));
  return file;
}

// The table needs one entry for each of valueCount values, as recognition derives the data address
// from the count.
TConversion Conversion(int valueCount, const std::string& table) {
  TConversion conversion;
  conversion.Name = "test";
  conversion.ValueCount = valueCount;
  conversion.PlayerTable = table;
  return conversion;
}

std::vector<uint8_t> FileData(const std::string& file) { return {file.begin(), file.end()}; }

struct RecognitionCase {
  StorageWidth Width;
  int ValueCount;
  uint8_t Speed;
};

class ProgramRecognition : public ::testing::TestWithParam<RecognitionCase> {};

TEST_P(ProgramRecognition, ReadsWidthSpeedMarkerAndTables) {
  const RecognitionCase& shape = GetParam();
  std::string table;
  // The remainder keeps the volume digit within 0..8: value 1 gets $91, value 8 gets $98 and value
  // 9 starts again at $90.
  for (int value = 0; value < shape.ValueCount; ++value) table += "$9" + std::to_string(value % 9) + ",";
  const TConversion conversion = Conversion(shape.ValueCount, table);
  const std::vector<uint8_t> file =
      FileData(ProgramFile(shape.Width, conversion, shape.Speed, {0x00, 0x01, 0x22}, 0xEE));

  RecognizedProgram program;
  ASSERT_TRUE(RecognizeProgram(file, program));
  EXPECT_EQ(program.Width, shape.Width);
  EXPECT_EQ(program.ValueCount, shape.ValueCount);
  EXPECT_EQ(program.SpeedByte, shape.Speed);
  EXPECT_EQ(program.EofByte, 0xEE);
  EXPECT_EQ(program.Layout.Data, PlayerLayoutFor(shape.Width, shape.ValueCount).Data);

  const PlayerRun run = ProgramRun(file, program, "test.prg");
  // Three data bytes and one restart: 3 * 8 + 1 = 25 entries at 1 bit, 3 * 1 + 1 = 4 at 8 bits.
  ASSERT_EQ(run.Values.size(), static_cast<std::size_t>(3 * SamplesPerByte(shape.Width) + 1));
  EXPECT_TRUE(run.Values.back().Restart);
  // The second data byte's first value is 1 at every width: its table byte.
  EXPECT_EQ(run.Values[static_cast<std::size_t>(SamplesPerByte(shape.Width))].SoundControl, 0x91);
}

// The 4-bit rows have 13 and 9 values, fewer than the 16 that four bits can tell apart, so the
// count must come from the data address and not from the width. The last row has 256, the largest
// count MatchesWidth accepts.
INSTANTIATE_TEST_SUITE_P(Widths, ProgramRecognition,
                         ::testing::Values(RecognitionCase{StorageWidth::Bits1, 2, 0x80},
                                           RecognitionCase{StorageWidth::Bits2, 4, 0x40},
                                           RecognitionCase{StorageWidth::Bits4, 13, 0x50},
                                           RecognitionCase{StorageWidth::Bits4, 9, 0xFF},
                                           RecognitionCase{StorageWidth::Bits8, 21, 0x80},
                                           RecognitionCase{StorageWidth::Bits8, 256, 0x2B}));

TEST(ProgramRecognition, RefusesAnyOtherProgram) {
  const TConversion conversion = Conversion(9, "$B0,$B1,$B2,$B3,$B4,$B5,$B6,$B7,$B8");
  const std::string good = ProgramFile(StorageWidth::Bits4, conversion, 0x80, {0x10, 0x32}, 0xFF);
  RecognizedProgram program;
  // The undamaged file has to pass first, so that each refusal below is due to the change made to
  // its copy.
  ASSERT_TRUE(RecognizeProgram(FileData(good), program));

  std::string otherJump = good;
  // Counted back from the end: 3 bytes of data and marker, two tables of 9, then the low and high
  // byte of the jump's address.
  otherJump[otherJump.size() - 2 * 9 - 3 - 2] ^= 0x01;  // the closing JMP's low byte
  std::string otherBasic = good;
  otherBasic[7] = '5';  // SYS 5110
  std::string otherData = good;
  // Flipping the lowest bit turns the distance from the first table to the data from 18 into an
  // odd number, which cannot be two tables of equal length.
  otherData[33] ^= 0x01;  // a data address no value count explains
  // The short BASIC program contains zero bytes, so its string is given its length of 14; without
  // it the string would end after four bytes.
  for (const std::string& foreign :
       {otherJump, otherBasic, otherData, good.substr(0, 60), std::string("\x01\x10\x0B\x10\x00\x00\x99\x22HI\x22\x00\x00\x00", 14),
        std::string(300, '\xEA')}) {
    EXPECT_FALSE(RecognizeProgram(FileData(foreign), program));
  }
}

struct TimingCase {
  StorageWidth Width;
  uint8_t Speed;
};

class ValueTiming : public ::testing::TestWithParam<TimingCase> {};

TEST_P(ValueTiming, EachValueLastsATimerPeriodOrItsSlotsPath) {
  const TimingCase& timing = GetParam();
  PlayerRun run;
  run.Width = timing.Width;
  run.SpeedByte = timing.Speed;
  const int slots = SamplesPerByte(timing.Width);
  // Slots count up within each data byte as AppendValues numbers them, for 64 bytes of data.
  for (int n = 0; n < 64 * slots; ++n) run.Values.push_back({0x90, false, n % slots});
  const std::vector<int64_t> starts = ValueStartCycles(run, 2);
  ASSERT_EQ(starts.size(), run.Values.size() * 2 + 1);

  // A speed byte of 0 stands for 65,536 timer clocks. With two CPU cycles to a clock, $80 gives a
  // period of 256 cycles and $00 one of 131,072.
  const int64_t period = 2 * int64_t{timing.Speed == 0 ? 65536 : timing.Speed};
  const std::vector<int>& cycles = PlayerSlotCycles(timing.Width);
  const int slowest = *std::max_element(cycles.begin(), cycles.end());
  // Once settled, a slow loop plays at its own pace; a fast one at the timer's.
  const int64_t span = starts[starts.size() - 1] - starts[starts.size() - 1 - 8 * slots];
  if (slowest <= period) {
    EXPECT_EQ(span, 8 * slots * period);
  } else {
    // With a path longer than the period, the exact span depends on how the loop falls against the
    // timer, so it is only bounded: at least the sum of the paths, at most the slowest path for
    // every value plus one period.
    int64_t loopCycles = 0;
    for (const int slot : cycles) loopCycles += slot;
    EXPECT_GE(span, 8 * loopCycles);
    EXPECT_LE(span, 8 * slots * std::max<int64_t>(slowest, period) + period);
  }
}

INSTANTIATE_TEST_SUITE_P(Speeds, ValueTiming,
                         ::testing::Values(TimingCase{StorageWidth::Bits4, 0x80}, TimingCase{StorageWidth::Bits1, 0x21},
                                           TimingCase{StorageWidth::Bits8, 0x40}, TimingCase{StorageWidth::Bits8, 0x14},
                                           TimingCase{StorageWidth::Bits4, 0x10}, TimingCase{StorageWidth::Bits2, 0x00}));

using testsupport::CliRun;
using testsupport::RunCliCaptured;

// Reads the samples of a WAVE file whose header takes 44 bytes, with the data tag at 36.
std::vector<int16_t> PreviewSamples(const std::string& path) {
  const std::string bytes = ReadFileBytes(path);
  EXPECT_EQ(bytes.substr(0, 4), "RIFF");
  EXPECT_EQ(bytes.substr(36, 4), "data");
  std::vector<int16_t> samples;
  for (std::size_t at = 44; at + 1 < bytes.size(); at += 2) {
    // Samples are stored low byte first, so $34 $12 is $1234. Each char goes through uint8_t
    // because a negative one would otherwise spread its sign over the high byte.
    samples.push_back(static_cast<int16_t>(static_cast<uint8_t>(bytes[at]) |
                                           (static_cast<uint8_t>(bytes[at + 1]) << 8)));
  }
  return samples;
}

// The nine even levels of both voices, 1,400 values of each of five levels.
constexpr int RunValues = 1400;
// Neighbours differ by at least 2, so each change is a step large enough to locate, and the order
// has steps both up and down.
const int RunLevels[] = {0, 8, 4, 2, 6};

// Both halves of a byte hold the same value, so 700 bytes make 1,400 values. The largest byte is
// $88, which keeps the data clear of the $FF marker.
std::vector<uint8_t> LevelRuns() {
  std::vector<uint8_t> data;
  for (const int value : RunLevels) data.insert(data.end(), RunValues / 2, static_cast<uint8_t>(value | value << 4));
  return data;
}

// Table entry v is $B0 + v, both voices at volume v, so its level is 2v of 16. Value 0 comes out
// near -29,490, value 4 at 0 and value 8 near 29,490.
double ExpectedSample(int value) { return ((2.0 * value) / 16.0 * 2.0 - 1.0) * 0.9 * 32767.0; }

TEST(Preview, PlaysTheVolumeTableLevelsForTheirTime) {
  TempDir folder;
  const TConversion evenLevels = Conversion(9, "$B0,$B1,$B2,$B3,$B4,$B5,$B6,$B7,$B8");
  testsupport::WriteFileBytes(folder / "levels.prg", ProgramFile(StorageWidth::Bits4, evenLevels, 0x80, LevelRuns(), 0xFF));

  const CliRun run = RunCliCaptured({"preview", folder / "levels.prg", "--loops", "2", "-o", folder / "levels.wav"});
  ASSERT_EQ(run.Code, 0) << run.Err;
  // Five runs of 1,400 make 7,000 values; the end marker is left out of the count.
  EXPECT_NE(run.Out.find("Program: 4-bit player, 9 values, speed $80 (6,928 Hz), end marker $FF, "
                         "7,000 values to play\n"),
            std::string::npos) << run.Out;
  const std::vector<int16_t> samples = PreviewSamples(folder / "levels.wav");
  // The header's sample rate field: $AC44 is 44,100, low byte first. The explicit length keeps the
  // two zero bytes in the string.
  EXPECT_EQ(ReadFileBytes(folder / "levels.wav").substr(24, 4), std::string("\x44\xAC\x00\x00", 4));

  // Each value lasts 128 timer clocks, the end marker one more period: two
  // passes of 7,001 periods.
  const double secondsPerValue = 2.0 * 128 / PalCpuClock;
  // About 6.366 output samples per value, so the two passes come to some 89,135 samples.
  const double samplesPerValue = secondsPerValue * PreviewRate;
  EXPECT_NEAR(static_cast<double>(samples.size()), 2 * 7001 * samplesPerValue, 1.0);

  for (int pass = 0; pass < 2; ++pass) {
    for (int level = 0; level < 5; ++level) {
      // The second pass starts 7,001 values in, not 7,000, because the marker's period lies
      // between the passes.
      const double from = (pass * 7001 + level * RunValues) * samplesPerValue;
      const double to = from + RunValues * samplesPerValue;
      // The middle of each run holds its level exactly.
      for (auto at = static_cast<std::size_t>(from + 50); at < static_cast<std::size_t>(to - 50); ++at) {
        // The 50 samples skipped at either end keep the smoothing and ringing around a step out of
        // the comparison.
        ASSERT_NEAR(samples[at], ExpectedSample(RunLevels[level]), 40.0) << "pass " << pass << " run " << level;
      }
      // The step to the next level lies where the value changes, within a
      // sample.
      if (level < 4) {
        // The fifth run has no such check: the marker's period holds its level past the end of the
        // run.
        const double middle = (ExpectedSample(RunLevels[level]) + ExpectedSample(RunLevels[level + 1])) / 2;
        // The search starts 20 samples early, still on the old level's side. The product below
        // stays positive until the signal reaches the halfway mark, whether the step goes up or
        // down.
        auto at = static_cast<std::size_t>(to - 20);
        while ((samples[at] - middle) * (ExpectedSample(RunLevels[level]) - middle) > 0) ++at;
        EXPECT_NEAR(static_cast<double>(at), to, 1.5) << "pass " << pass << " run " << level;
      }
    }
  }
}

TEST(Preview, ADataFilePlaysWithTheNamedConversion) {
  TempDir folder;
  // Name, a list of numbers and the player table, one per line; -c 1 selects this entry.
  testsupport::WriteFileBytes(folder / "convert.ini",
                              "Even levels\r\n16;32;32;32;32;32;32;32;16\r\n$B0,$B1,$B2,$B3,$B4,$B5,$B6,$B7,$B8\r\n");
  const std::vector<uint8_t> data = LevelRuns();
  testsupport::WriteFileBytes(folder / "levels.raw", std::string(data.begin(), data.end()));

  const CliRun run = RunCliCaptured({"preview", folder / "levels.raw", "-c", "1", "-b", "4", "-s", "$80", "--ini",
                                 folder / "convert.ini", "-o", folder / "levels.wav"});
  ASSERT_EQ(run.Code, 0) << run.Err;
  EXPECT_NE(run.Out.find("Data: \"Even levels\", 4 bits per value, speed $80 (6,928 Hz), 7,000 values to play\n"),
            std::string::npos) << run.Out;
  const std::vector<int16_t> samples = PreviewSamples(folder / "levels.wav");
  const double samplesPerValue = 2.0 * 128 / PalCpuClock * PreviewRate;
  // A data file has no end marker, so the length is 7,000 values exactly, without the extra period
  // a program has.
  EXPECT_NEAR(static_cast<double>(samples.size()), 7000 * samplesPerValue, 1.0);
  // One and a half runs in is the middle of the second run, which holds value 8.
  EXPECT_NEAR(samples[static_cast<std::size_t>(1.5 * RunValues * samplesPerValue)], ExpectedSample(8), 40.0);
}

TEST(Preview, RefusesWhatItCannotPlay) {
  TempDir folder;
  const TConversion evenLevels = Conversion(9, "$B0,$B1,$B2,$B3,$B4,$B5,$B6,$B7,$B8");
  std::string program = ProgramFile(StorageWidth::Bits4, evenLevels, 0x80, {0x10, 0x32}, 0xFF);
  std::string foreign = program;
  foreign[21] = 0x00;  // LDY #$00 at $1014 becomes BRK
  // Dropping the last byte removes the marker. Neither $10 nor $32 equals $FF, so the walk reaches
  // the end of the file.
  std::string endless = program.substr(0, program.size() - 1);
  testsupport::WriteFileBytes(folder / "foreign.prg", foreign);
  testsupport::WriteFileBytes(folder / "endless.prg", endless);
  testsupport::WriteFileBytes(folder / "song.prg", program);

  // The first three cases name out.wav, which must not exist afterwards; the last names its own
  // input, which must keep its bytes.
  const struct {
    std::vector<std::string> Arguments;
    std::string Error;
  } cases[] = {
      {{folder / "foreign.prg", "-o", folder / "out.wav"},
       folder / "foreign.prg" + " is not a program this tool wrote, so its player is unknown; a packed data "
                                "file previews with -c N.\n"},
      {{folder / "endless.prg", "-o", folder / "out.wav"},
       folder / "endless.prg" + " holds no end marker behind its data: the player would play on through memory.\n"},
      {{folder / "missing.prg", "-o", folder / "out.wav"}, "File not found: " + folder / "missing.prg" + "\n"},
      {{folder / "song.prg", "-o", folder / "song.prg"},
       "Cannot write " + folder / "song.prg" + ": it is the input file " + folder / "song.prg" +
           "; name another output.\n"},
  };
  for (const auto& refused : cases) {
    std::vector<std::string> arguments = {"preview"};
    arguments.insert(arguments.end(), refused.Arguments.begin(), refused.Arguments.end());
    const CliRun run = RunCliCaptured(arguments);
    EXPECT_EQ(run.Code, 1);
    EXPECT_EQ(run.Err, refused.Error);
  }
  EXPECT_FALSE(PathExists(folder / "out.wav"));
  EXPECT_EQ(ReadFileBytes(folder / "song.prg"), program);
}

}  // namespace
}  // namespace brasslark
