#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "main/player/LoopTiming.h"
#include "main/player/PlayerImage.h"
#include "main/player/ReplaySpeed.h"

namespace brasslark {
namespace {

// 6502 cycles by hand, from one slot's STA $FF09 to the next one's:
//   STA $FF09 4, LDA ($C0),Y 5, [slot 0: CMP $100D 4, BEQ not taken 2],
//   LSR A 2 each, AND # 2 (all but the last slot), TAX 2,
//   LDA T,X 4, STA $FF11 4, LDA C,X 4, STA $FF19 4 (one more for each table
//   read that crosses a page), then LDA #$08 2, BIT $FF09 4, BEQ not taken 2.
// The last slot adds the closing step with the carry: INC $C0 5, BNE not
// taken 2, INC $C1 5, JMP 3; at 8 bits the voice set-up adds 28 more.
struct TimingCase {
  int bits;
  std::vector<int> cycles;
  int minimumSpeed;
};

void PrintTo(const TimingCase& c, std::ostream* os) { *os << c.bits << " bits"; }

class LoopTiming : public testing::TestWithParam<TimingCase> {};

TEST_P(LoopTiming, CountsEverySlotsSlowestPathFromTheCode) {
  EXPECT_EQ(PlayerSlotCycles(static_cast<StorageWidth>(GetParam().bits)), GetParam().cycles);
  EXPECT_EQ(MinimumSpeed(static_cast<StorageWidth>(GetParam().bits)), GetParam().minimumSpeed);
}

INSTANTIATE_TEST_SUITE_P(
    Widths, LoopTiming,
    testing::Values(
        // Slot 0 (43) tests the end marker; slots 1-6 shift 1-6 times; slot 7
        // shifts 7 times without a mask and closes: 9 + 14 + 2 + 16 + 15 + 8.
        TimingCase{1, {43, 39, 41, 43, 45, 47, 49, 64}, 32},
        TimingCase{2, {43, 41, 45, 62}, 31},
        TimingCase{4, {43, 58}, 29},
        // Both table reads cross a page for the high values: 44 + 2 + 15 + 28 - 3 = 86.
        TimingCase{8, {86}, 43}),
    [](const auto& info) { return "Bits" + std::to_string(info.param.bits); });

TEST(LoopTiming, SmallTablesAtEightBitsCrossNoPage) {
  TConversion nine;
  nine.ValueCount = 9;
  nine.PlayerTable = "0,0,0,0,0,0,0,0,0";
  PlayerSettings settings;
  settings.Conversion = &nine;
  CollectingLogSink sink;
  EXPECT_EQ(SlotCycles(BuildPlayerImage(settings, sink), 8), std::vector<int>{84});
}

TEST(PlayedRate, IsTheTimersRateWhileTheLoopKeepsUp) {
  for (int bits : {1, 2, 4, 8}) {
    const int minimum = MinimumSpeed(static_cast<StorageWidth>(bits));
    for (int speed : {minimum, minimum + 1, 128, 255}) {
      EXPECT_EQ(PlayedRate(static_cast<uint8_t>(speed), static_cast<StorageWidth>(bits)), RateForSpeed(speed))
          << bits << " bits, speed " << speed;
    }
  }
}

TEST(PlayedRate, FollowsTheLoopWhenTheTimerIsFaster) {
  // Every slot is slower than 40 cycles: the loop sets the pace alone.
  EXPECT_EQ(PlayedRate(20, StorageWidth::Bits8), 20621);  // 1,773,447 / 86
  EXPECT_EQ(PlayedRate(20, StorageWidth::Bits4), 35118);  // 1,773,447 / ((43 + 58) / 2)
  EXPECT_EQ(PlayedRate(1, StorageWidth::Bits1), 38241);   // 1,773,447 / (371 / 8)
  // A speed of 0 makes the timer count 65,536 clocks.
  EXPECT_EQ(PlayedRate(0, StorageWidth::Bits4), 14);
}

}  // namespace
}  // namespace brasslark
