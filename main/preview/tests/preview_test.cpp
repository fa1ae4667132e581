#include "main/preview/PlayedValues.h"
#include "main/preview/PreviewRenderer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "main/player/PlayerImage.h"
#include "main/player/ReplaySpeed.h"
#include "support/CaseNames.h"
#include "support/PlayerPrograms.h"

namespace brasslark {
namespace {

using testsupport::Conversion;
using testsupport::ProgramFile;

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
  ASSERT_EQ(run.Values.size(), static_cast<std::size_t>(3 * SamplesPerByte(shape.Width) + 1));
  EXPECT_TRUE(run.Values.back().Restart);
  // The second data byte's first value is 1 at every width: its table byte.
  EXPECT_EQ(run.Values[static_cast<std::size_t>(SamplesPerByte(shape.Width))].SoundControl, 0x91);
}

INSTANTIATE_TEST_SUITE_P(Widths, ProgramRecognition,
                         ::testing::Values(RecognitionCase{StorageWidth::Bits1, 2, 0x80},
                                           RecognitionCase{StorageWidth::Bits2, 4, 0x40},
                                           RecognitionCase{StorageWidth::Bits4, 13, 0x50},
                                           RecognitionCase{StorageWidth::Bits4, 9, 0xFF},
                                           RecognitionCase{StorageWidth::Bits8, 21, 0x80},
                                           RecognitionCase{StorageWidth::Bits8, 256, 0x2B}),
                         [](const auto& info) {
                           return "Bits" + std::to_string(BitsOf(info.param.Width)) + "Values" +
                                  std::to_string(info.param.ValueCount);
                         });

TEST(ProgramRecognition, RefusesAnyOtherProgram) {
  const TConversion conversion = Conversion(9, "$B0,$B1,$B2,$B3,$B4,$B5,$B6,$B7,$B8");
  const std::string good = ProgramFile(StorageWidth::Bits4, conversion, 0x80, {0x10, 0x32}, 0xFF);
  RecognizedProgram program;
  ASSERT_TRUE(RecognizeProgram(FileData(good), program));

  std::string otherJump = good;
  otherJump[otherJump.size() - 2 * 9 - 3 - 2] ^= 0x01;  // the closing JMP's low byte
  std::string otherBasic = good;
  otherBasic[7] = '5';  // SYS 5110
  std::string otherData = good;
  otherData[33] ^= 0x01;  // a data address no value count explains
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
  for (int n = 0; n < 64 * slots; ++n) run.Values.push_back({0x90, false, n % slots});
  const std::vector<int64_t> starts = ValueStartCycles(run, 2);
  ASSERT_EQ(starts.size(), run.Values.size() * 2 + 1);

  const int64_t period = 2 * int64_t{timing.Speed == 0 ? 65536 : timing.Speed};
  const std::vector<int>& cycles = PlayerSlotCycles(timing.Width);
  const int slowest = *std::max_element(cycles.begin(), cycles.end());
  // Once settled, a slow loop plays at its own pace; a fast one at the timer's.
  const int64_t span = starts[starts.size() - 1] - starts[starts.size() - 1 - 8 * slots];
  if (slowest <= period) {
    EXPECT_EQ(span, 8 * slots * period);
  } else {
    int64_t loopCycles = 0;
    for (const int slot : cycles) loopCycles += slot;
    EXPECT_GE(span, 8 * loopCycles);
    EXPECT_LE(span, 8 * slots * std::max<int64_t>(slowest, period) + period);
  }
}

INSTANTIATE_TEST_SUITE_P(Speeds, ValueTiming,
                         ::testing::Values(TimingCase{StorageWidth::Bits4, 0x80}, TimingCase{StorageWidth::Bits1, 0x21},
                                           TimingCase{StorageWidth::Bits8, 0x40}, TimingCase{StorageWidth::Bits8, 0x14},
                                           TimingCase{StorageWidth::Bits4, 0x10}, TimingCase{StorageWidth::Bits2, 0x00}),
                         [](const auto& info) {
                           return "Bits" + std::to_string(BitsOf(info.param.Width)) + "Speed" +
                                  testsupport::HexName(info.param.Speed);
                         });

}  // namespace
}  // namespace brasslark
