/*
 * Builds delta player images from made-up state tables and reads them back byte by byte at the
 * addresses DeltaLayoutFor computes. BuildDeltaPlayerImage and DeltaLayoutFor get the same state
 * count and data length, so the two must agree on where each table lies. A second test asks how
 * much data fits under a program limit and checks that the layout then leaves no gap.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "main/player/DeltaPlayerImage.h"
#include "main/player/PlayerImage.h"

namespace brasslark {
namespace {

// Gives neighbouring states different sound bytes and successors, so a shifted table shows. With
// 52 states there are 13 levels, state 50 leads to 50, 51, 0 and 1, and the start is 51, not 0.
DeltaTable TableOf(int states) {
  DeltaTable table;
  table.LevelCount = (states + 3) / 4;
  for (int s = 0; s < states; ++s) {
    table.SoundControl.push_back(static_cast<uint8_t>(0x90 + s % 9));
    table.LevelIndex.push_back(static_cast<uint8_t>(s / 4));
    table.Next.push_back({static_cast<uint8_t>(s), static_cast<uint8_t>((s + 1) % states),
                          static_cast<uint8_t>((s + 2) % states), static_cast<uint8_t>((s + 3) % states)});
  }
  table.Start = static_cast<uint8_t>(states - 1);
  return table;
}

uint8_t At(const std::vector<uint8_t>& image, uint32_t address) { return image.at(address - FileOffsetBase); }

struct LayoutCase {
  int states;
  std::size_t dataBytes;
};

class DeltaImageLayout : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(DeltaImageLayout, PutsTheSettingsAndTablesWhereItsCodeReadsThem) {
  const LayoutCase c = GetParam();
  const DeltaTable table = TableOf(c.states);
  DeltaPlayerSettings settings;
  settings.Table = &table;
  settings.SpeedByte = 0x6F;
  settings.FlashColor = 5;
  settings.DataBytes = c.dataBytes;
  const std::vector<uint8_t> image = BuildDeltaPlayerImage(settings);
  const DeltaLayout layout = DeltaLayoutFor(c.states, c.dataBytes);

  EXPECT_EQ(image.size(), layout.Data - FileOffsetBase);
  // The end is fixed to a page boundary and the start moves instead: 300 bytes start at low byte
  // $D4, since 512 - 300 = 212.
  EXPECT_EQ(layout.DataEnd % 256, 0u);
  EXPECT_EQ(layout.DataEnd - layout.Data, c.dataBytes);
  EXPECT_GE(layout.Data, layout.TablesEnd);
  EXPECT_LT(layout.Data, layout.TablesEnd + 256u);
  EXPECT_EQ(At(image, SpeedByteAddress), 0x6F);
  EXPECT_EQ(At(image, DeltaDataLowAddress), layout.Data & 0xFF);
  EXPECT_EQ(At(image, DeltaDataHighAddress), layout.Data >> 8);
  EXPECT_EQ(At(image, DeltaStartAddress), table.Start);
  // No table read crosses a page: the successors fill one page of their own.
  EXPECT_EQ(layout.NextTable % 256, 0u);
  EXPECT_LE(layout.SoundControlTable % 256 + c.states, 256u);
  EXPECT_LE(layout.ColorTable % 256 + c.states, 256u);
  for (int s = 0; s < c.states; ++s) {
    EXPECT_EQ(At(image, layout.SoundControlTable + s), table.SoundControl[s]);
    // The high nibble runs from 0 to at most 6: state 51 of 52 has level 12, and 7 * 12 / 13 = 6
    // gives $65.
    EXPECT_EQ(At(image, layout.ColorTable + s), ((7 * (s / 4)) / table.LevelCount) * 16 | 5);
    for (int code = 0; code < 4; ++code) {
      // Each code has a block of 64 bytes, so 64 states end exactly at offset 255.
      EXPECT_EQ(At(image, layout.NextTable + 64u * code + s), table.Next[s][code]);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(TablesAndData, DeltaImageLayout,
                         ::testing::Values(LayoutCase{52, 1}, LayoutCase{52, 300}, LayoutCase{36, 256},
                                           LayoutCase{16, 1000}, LayoutCase{4, 2}, LayoutCase{64, 5}));

TEST(DeltaDataRoomTest, FillsTheMachineUpToItsLimit) {
  for (const uint32_t limit : {Plus4ProgramLimit, C16ProgramLimit}) {
    const std::size_t room = DeltaDataRoom(52, limit);
    const DeltaLayout layout = DeltaLayoutFor(52, room);
    EXPECT_EQ(layout.DataEnd, limit);
    EXPECT_EQ(layout.Data, layout.TablesEnd);
  }
}

}  // namespace
}  // namespace brasslark
