#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "main/player/DeltaTable.h"
#include "main/player/PlayerImage.h"
#include "main/player/PlayerOptions.h"

namespace brasslark {

// What the delta player program is built from, for one converted file.
struct DeltaPlayerSettings {
  const DeltaTable* Table = nullptr;
  uint8_t SpeedByte = DefaultSpeed;
  int FlashColor = DefaultFlashColor;  // 0..15
  std::size_t DataBytes = 0;           // the packed codes behind the image, at least 1
};

// Where the delta player's parts lie once loaded. The code is the same for
// every file; its tables follow it, the successor table on a page of its own
// so that no read of it crosses a page (which would cost the loop a cycle),
// the level and colour tables where they fit without crossing either. The
// data ends on a page boundary, so that the loop needs to look for the end
// only when its pointer turns a page: a short sample's data begins a little
// after the tables (the image fills the gap with zeros), a full one right
// behind them.
struct DeltaLayout {
  uint16_t SoundControlTable;  // a byte per state
  uint16_t ColorTable;         // a byte per state
  uint16_t NextTable;          // code × 64 + state
  uint16_t TablesEnd;          // the first address after the tables
  uint16_t Data;               // the first data byte
  uint32_t DataEnd;            // the first address after the data, on a page boundary
};
DeltaLayout DeltaLayoutFor(int states, std::size_t dataBytes);

// The operands a reader of a program finds the file's settings in. The
// speed byte lies where the other players keep it (SpeedByteAddress).
inline constexpr uint16_t DeltaDataLowAddress = 0x1022;   // LDY #<data
inline constexpr uint16_t DeltaDataHighAddress = 0x1024;  // LDX #>data
inline constexpr uint16_t DeltaStartAddress = 0x1028;     // LDA #start state
// The code's length does not depend on the file.
inline constexpr uint16_t DeltaCodeEnd = 0x10CC;

// The most data bytes a program with a table of states holds below limit.
std::size_t DeltaDataRoom(int states, uint32_t limit);

// The program image: load address, the BASIC start line, the delta player,
// its tables and the gap before the data. The packed codes follow it, with
// nothing behind them: the loop stops at the data's end, not at a marker.
std::vector<uint8_t> BuildDeltaPlayerImage(const DeltaPlayerSettings& settings);

}  // namespace brasslark
