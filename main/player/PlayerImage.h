#pragma once

#include <cstdint>
#include <vector>

#include "main/conversions/Conversion.h"
#include "main/core/LogSink.h"

namespace brasslark {

// What the Plus/4 player program is built from, for one converted file.
struct PlayerSettings {
  int BitsPerSample = 8;          // 1, 2, 4 or 8
  const TConversion* Conversion;  // the current conversion: ValueCount, PlayerTable
  uint8_t EofByte = 255;
  uint8_t SpeedByte = 0x80;
  int FlashColor = 5;             // 0..15
};

// The program image: load address, BASIC start line, end marker, the player
// for the width, the volume and colour tables. Written ahead of the data.
// Logs a "Warning: " line when the conversion's tables cannot play right.
std::vector<uint8_t> BuildPlayerImage(const PlayerSettings& settings, LogSink& sink);

}  // namespace brasslark
